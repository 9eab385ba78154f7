/*
 * Gives the rules one access point to master data. current picks the installed source or, without
 * one, a cache-backed source that forwards each query to the engine's singletons. Heroes,
 * materials, stages and quests pass through numbered, which turns an empty record into null.
 */
#include "System/MasterLookup.h"

#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

namespace {

using namespace velorinengine;

// The cache hands out an empty record (number 0) when a record's archive is missing; the rules
// treat that as no record at all.
template <typename T>
const T* numbered(const T* record)
{
    return record != nullptr && record->no != 0 ? record : nullptr;
}

class CacheLookup final : public MasterLookup {
public:
    const SSettingInfo* settings() override { return VleIF::getInstance()->getSettingInfo(); }
    const SHeroInfo* hero(int no) override { return numbered(VleIF::getInstance()->getHeroInfo(no)); }
    // Level-up and recipe records are handed on just as the cache returns them, without the number
    // check.
    const SLevelUpInfo* levelUp(int no) override { return VleIF::getInstance()->getLevelUpInfo(no); }
    const SRecipeLevelInfo* weaponRecipe(int no) override { return VleIF::getInstance()->getWeaponRecipeLevelInfo(no); }
    const SRecipeLevelInfo* armorRecipe(int no) override { return VleIF::getInstance()->getArmorRecipeLevelInfo(no); }
    const SMaterialInfo* material(int no) override { return numbered(VleIF::getInstance()->getMaterialInfo(no)); }
    const SStageInfo* stage(int no) override { return numbered(VleIF::getInstance()->getStageInfo(no)); }
    const SQuestInfo* quest(int no) override { return numbered(VleIF::getInstance()->getQuestInfo(no)); }
    int heroStatusMax(int kind, const SHeroInfo& hero, int level, int weaponNo, int armorNo) override
    {
        return VleManager::getInstance()->getMax(kind, &hero, level, weaponNo, armorNo);
    }
};

MasterLookup* installed = nullptr;

} // namespace

MasterLookup& MasterLookup::current()
{
    static CacheLookup cache;
    // The choice is made on each call, so an install takes effect at the next current();
    // references fetched earlier still point to the former source.
    return installed != nullptr ? *installed : cache;
}

void MasterLookup::install(MasterLookup* source)
{
    installed = source;
}
