/*
 * Supplies rows for tutorial steps, the clear count of stage 1 and the debug quest number. Actions
 * that can't be carried out with the number typed return kRefusedSe and change nothing; the others
 * return kDoneSe.
 */
#include "Debug/HbdLayerDebugQuest.h"

#include "System/HbdPlaydata.h"
#include "VelorinEngine/VleIF.h"

#include <algorithm>

namespace velorin {
namespace {

constexpr int kTutorialCount = 13;
constexpr int kDoneSe = 1;
constexpr int kRefusedSe = 5;

// Gives 0 when stage 1 has no record, so callers need no null check.
int firstStageQuests()
{
    const auto* stage = velorinengine::VleIF::getInstance()->getStageInfo(1);
    return stage != nullptr ? static_cast<int>(stage->quests.size()) : 0;
}

} // namespace

std::vector<LayerDebugCheat::Row> LayerDebugQuest::makeRows()
{
    Playdata* pd = Playdata::getInstance();
    return {
        {status([] { return std::string("チュートリアル"); })},
        {button("ZERO",
                [pd] {
                    pd->clearTutorial();
                    return kDoneSe;
                }),
         button("MAX",
                [pd] {
                    for (int i = 1; i <= kTutorialCount; ++i)
                        pd->compTutorial(i);
                    return kDoneSe;
                }),
         button("ADD",
                [this, pd] {
                    // Completes steps 1 to n, capped at the last one: 5 completes 1 to 5, and 20
                    // completes all 13. Nothing is cleared first, and 0 or less is refused.
                    const int n = std::min(m_No, kTutorialCount);
                    if (n <= 0)
                        return kRefusedSe;
                    for (int i = 1; i <= n; ++i)
                        pd->compTutorial(i);
                    return kDoneSe;
                })},
        {status([pd] { return "クリア済みクエストNo：" + std::to_string(pd->getQuestClearNum(1)); })},
        {button("ZERO",
                [pd] {
                    pd->setClearQuest(1, 0);
                    return kDoneSe;
                }),
         button("MAX",
                [pd] {
                    pd->setClearQuest(1, firstStageQuests());
                    return kDoneSe;
                }),
         button("ADD",
                [this, pd] {
                    const int quests = firstStageQuests();
                    // A number outside 0 to quests stands for all quests. With 10 quests, 4 gives
                    // 4, while 12 and -1 give 10. A typed 0 is refused below, as is any number
                    // when the stage has no quests.
                    const int count = m_No >= 0 && m_No <= quests ? m_No : quests;
                    if (count <= 0)
                        return kRefusedSe;
                    pd->setClearQuest(1, count);
                    return kDoneSe;
                })},
        {status([pd] { return "強制遷移クエストNo：" + std::to_string(pd->getDebugQuest()); })},
        {button("SET",
                [this, pd] {
                    pd->setDebugQuest(m_No);
                    return kDoneSe;
                })},
    };
}

} // namespace velorin
