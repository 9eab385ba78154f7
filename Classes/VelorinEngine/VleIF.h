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

    std::unique_ptr<SSettingInfo> m_Setting;
    Cache<SStageInfo> m_Stage;
    Cache<SQuestInfo> m_Quest;
    Cache<SHeroInfo> m_Hero;
    Cache<SEnemyInfo> m_Enemy;
    Cache<SPeopleInfo> m_People;
    Cache<SWeaponInfo> m_Weapon;
    Cache<SArmorInfo> m_Armor;
    Cache<SConsumInfo> m_Consum;
    Cache<SMaterialInfo> m_Material;
    Cache<SSkillInfo> m_HeroSkill;
    Cache<SSkillInfo> m_EnemySkill;
    Cache<SSpAtkInfo> m_SpAtk;
    Cache<SEffectInfo> m_Effect;
    Cache<SLevelUpInfo> m_LevelUp;
    Cache<SRecipeLevelInfo> m_RecipeWeapon;
    Cache<SRecipeLevelInfo> m_RecipeArmor;
    Cache<SCreditInfo> m_Credit;
    Cache<SShopInfo> m_Shop;
    Cache<STownInfo> m_Town;
};

} // namespace velorinengine
