/*
 * Looks up the next equipment on a hero's recipe line, prices it from the master record and tests
 * the price against what the player holds. A cost without a next equipment keeps its defaults, so
 * sendable() and affordable() both answer false for it.
 */
#include "System/SynthesisCost.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "VelorinEngine/VleIF.h"

#include <algorithm>

std::map<int, int> SSynthesisCost::materialMap() const
{
    return {materials.begin(), materials.end()};
}

bool SSynthesisCost::affordable(const Playdata& playdata) const
{
    // sendable() goes first: a negative gold cast to unsigned would become a huge number.
    if (!sendable() || playdata.getValGold() < static_cast<unsigned>(gold))
        return false;
    return std::all_of(materials.begin(), materials.end(), [&playdata](const auto& entry) {
        return playdata.getValItemMaterial(entry.first) >= entry.second;
    });
}

SSynthesisCost synthesisCostOf(const SPlaydataHero& hero, int kind)
{
    SSynthesisCost cost;
    int position = -1;
    const int next = Playdata::getInstance()->getNextSynthItemNo(kind, hero.trnHeroId, &position);
    if (next < 1 || (kind != SynthItemWeapon && kind != SynthItemArmor))
        return cost;
    auto* master = velorinengine::VleIF::getInstance();
    const velorinengine::SSynthesisInfo& synthesis =
        kind == SynthItemWeapon ? master->getWeaponInfo(next)->synthesis : master->getArmorInfo(next)->synthesis;
    const velorinengine::SHeroInfo* heroInfo = master->getHeroInfo(hero.heroId);
    cost.nextItemNo = next;
    cost.position = position;
    // A hero without a master record is priced at rare 0.
    cost.gold = CmUtil::getItemSynthCost(synthesis.gold, heroInfo != nullptr ? heroInfo->rare : 0, hero.lv, position);
    for (const auto& material : synthesis.materials) {
        // The first entry of a number wins: 8 x1, 8 x3, 5 x2 gives 8 x1, 5 x2.
        const bool listed = std::any_of(cost.materials.begin(), cost.materials.end(),
                                        [&material](const auto& entry) { return entry.first == material.no; });
        if (material.no > 0 && material.num > 0 && !listed)
            cost.materials.emplace_back(material.no, material.num);
    }
    return cost;
}
