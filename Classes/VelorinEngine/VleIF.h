#pragma once

#include "VelorinEngine/VleCharInfo.h"
#include "VelorinEngine/VleItemInfo.h"
#include "VelorinEngine/VleQuestInfo.h"
#include "VelorinEngine/VleSkillInfo.h"
#include "VelorinEngine/VleWorldInfo.h"

#include <map>
#include <memory>

namespace velorinengine {

// The one place the game gets master data: each record is read on its first request and kept
// until cacheClear. Records are handed out as pointers into the cache, valid until cacheClear or
// deleteInstance; a missing or unreadable record is still a record (number 0), null only for
// numbers below 1. Main thread only.
class VleIF {
public:
    static VleIF* getInstance();
    static void deleteInstance();

    const SSettingInfo* getSettingInfo();
    const SStageInfo* getStageInfo(int no);
    const SQuestInfo* getQuestInfo(int no);
    const SHeroInfo* getHeroInfo(int no);
    const SEnemyInfo* getEnemyInfo(int no);
    const SPeopleInfo* getPeopleInfo(int no);
    const SWeaponInfo* getWeaponInfo(int no);
    const SArmorInfo* getArmorInfo(int no);
    const SConsumInfo* getConsumInfo(int no);
    const SMaterialInfo* getMaterialInfo(int no);
    const SSkillInfo* getHeroSkillInfo(int no);
    const SSkillInfo* getEnemySkillInfo(int no);
    const SSpAtkInfo* getSpAtkInfo(int no);
    const SEffectInfo* getEffectInfo(int no);
    const SLevelUpInfo* getLevelUpInfo(int no);
    const SRecipeLevelInfo* getWeaponRecipeLevelInfo(int no);
    const SRecipeLevelInfo* getArmorRecipeLevelInfo(int no);
    const SCreditInfo* getCreditInfo(int no);
    const SShopInfo* getShopInfo(int no);
    const STownInfo* getTownInfo(int no);

    // Frees every record; the next request reads anew from the current files.
    void cacheClear();

    VleIF(const VleIF&) = delete;
    VleIF& operator=(const VleIF&) = delete;
    ~VleIF();

private:
    VleIF();

    template <typename T>
    using Cache = std::unique_ptr<std::map<int, std::unique_ptr<T>>>;

    template <typename T, typename Fill>
    const T* lookup(Cache<T>& cache, int no, Fill fill);

    std::unique_ptr<SSettingInfo> m_setting;
    Cache<SStageInfo> m_stage;
    Cache<SQuestInfo> m_quest;
    Cache<SHeroInfo> m_hero;
    Cache<SEnemyInfo> m_enemy;
    Cache<SPeopleInfo> m_people;
    Cache<SWeaponInfo> m_weapon;
    Cache<SArmorInfo> m_armor;
    Cache<SConsumInfo> m_consum;
    Cache<SMaterialInfo> m_material;
    Cache<SSkillInfo> m_heroSkill;
    Cache<SSkillInfo> m_enemySkill;
    Cache<SSpAtkInfo> m_spAtk;
    Cache<SEffectInfo> m_effect;
    Cache<SLevelUpInfo> m_levelUp;
    Cache<SRecipeLevelInfo> m_recipeWeapon;
    Cache<SRecipeLevelInfo> m_recipeArmor;
    Cache<SCreditInfo> m_credit;
    Cache<SShopInfo> m_shop;
    Cache<STownInfo> m_town;
};

} // namespace velorinengine
