/*
 * Supplies the rows for the monster book. Each lambda reads m_No when it runs, so a number typed
 * later counts for both the label and ADD.
 */
#include "Debug/HbdLayerDebugEnemy.h"

#include "System/HbdPlaydata.h"
#include "VelorinEngine/VleIF.h"

namespace velorin {

std::vector<LayerDebugCheat::Row> LayerDebugEnemy::makeRows()
{
    Playdata* pd = Playdata::getInstance();
    return {
        {status([this, pd] { return "モンスター図鑑No：" + std::to_string(pd->isGetEnemy(m_No) ? 1 : 0); })},
        {button("MAX",
                [pd] {
                    const auto* settings = velorinengine::VleIF::getInstance()->getSettingInfo();
                    for (int i = 1; i <= settings->bossMaxNo; ++i)
                        pd->getEnemy(i);
                    // The second number range starts at 1001: with enemyMaxNo 200 it runs from
                    // 1001 to 1200.
                    for (int i = 1001; i <= 1000 + settings->enemyMaxNo; ++i)
                        pd->getEnemy(i);
                    return 7;
                }),
         button("ADD",
                [this, pd] {
                    pd->getEnemy(m_No);
                    return 7;
                })},
    };
}

} // namespace velorin
