#include "VelorinEngine/VleIF.h"

#include "VelorinEngine/VleManager.h"

namespace velorinengine {

namespace {
VleIF* s_instance = nullptr;
}

VleIF* VleIF::getInstance()
{
    if (!s_instance) {
        s_instance = new VleIF();
    }
    return s_instance;
}

void VleIF::deleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

VleIF::VleIF() = default;
VleIF::~VleIF() = default;

template <typename T, typename Fill>
const T* VleIF::lookup(Cache<T>& cache, int no, Fill fill)
{
    if (no < 1) {
        return nullptr;
    }
    if (!cache) {
        cache = std::make_unique<std::map<int, std::unique_ptr<T>>>();
    }
    auto found = cache->find(no);
    if (found != cache->end()) {
        return found->second.get();
    }
    auto record = std::make_unique<T>();
    (VleManager::getInstance()->*fill)(no, record.get());
    const T* result = record.get();
    cache->emplace(no, std::move(record));
    return result;
}

const SSettingInfo* VleIF::getSettingInfo()
{
    if (!m_setting) {
        m_setting = std::make_unique<SSettingInfo>();
        VleManager::getInstance()->getDataSetting(m_setting.get());
    }
    return m_setting.get();
}

const SStageInfo* VleIF::getStageInfo(int no)
{
    return lookup(m_stage, no, &VleManager::getDataStage);
}
const SQuestInfo* VleIF::getQuestInfo(int no)
{
    return lookup(m_quest, no, &VleManager::getDataQuest);
}
const SHeroInfo* VleIF::getHeroInfo(int no)
{
    return lookup(m_hero, no, &VleManager::getDataHero);
}
const SEnemyInfo* VleIF::getEnemyInfo(int no)
{
    return lookup(m_enemy, no, &VleManager::getDataEnemy);
}
const SPeopleInfo* VleIF::getPeopleInfo(int no)
{
    return lookup(m_people, no, &VleManager::getDataPeople);
}
const SWeaponInfo* VleIF::getWeaponInfo(int no)
{
    return lookup(m_weapon, no, &VleManager::getDataWeapon);
}
const SArmorInfo* VleIF::getArmorInfo(int no)
{
    return lookup(m_armor, no, &VleManager::getDataArmor);
}
const SConsumInfo* VleIF::getConsumInfo(int no)
{
    return lookup(m_consum, no, &VleManager::getDataConsum);
}
const SMaterialInfo* VleIF::getMaterialInfo(int no)
{
    return lookup(m_material, no, &VleManager::getDataMaterial);
}
const SSkillInfo* VleIF::getHeroSkillInfo(int no)
{
    return lookup(m_heroSkill, no, &VleManager::getDataHeroSkill);
}
const SSkillInfo* VleIF::getEnemySkillInfo(int no)
{
    return lookup(m_enemySkill, no, &VleManager::getDataEnemySkill);
}
const SSpAtkInfo* VleIF::getSpAtkInfo(int no)
{
    return lookup(m_spAtk, no, &VleManager::getDataSpAtk);
}
const SLevelUpInfo* VleIF::getLevelUpInfo(int no)
{
    return lookup(m_levelUp, no, &VleManager::getDataLevelUp);
}
const SRecipeLevelInfo* VleIF::getWeaponRecipeLevelInfo(int no)
{
    return lookup(m_recipeWeapon, no, &VleManager::getDataRecipeWeapon);
}
const SRecipeLevelInfo* VleIF::getArmorRecipeLevelInfo(int no)
{
    return lookup(m_recipeArmor, no, &VleManager::getDataRecipeArmor);
}
const SCreditInfo* VleIF::getCreditInfo(int no)
{
    return lookup(m_credit, no, &VleManager::getDataCredit);
}
const SShopInfo* VleIF::getShopInfo(int no)
{
    return lookup(m_shop, no, &VleManager::getDataShop);
}
const STownInfo* VleIF::getTownInfo(int no)
{
    return lookup(m_town, no, &VleManager::getDataTown);
}

const SEffectInfo* VleIF::getEffectInfo(int no)
{
    // getDataEffect is overloaded (record and placement), so name the record form.
    void (VleManager::*fill)(int, SEffectInfo*) = &VleManager::getDataEffect;
    return lookup(m_effect, no, fill);
}

void VleIF::cacheClear()
{
    m_setting.reset();
    m_stage.reset();
    m_quest.reset();
    m_hero.reset();
    m_enemy.reset();
    m_people.reset();
    m_weapon.reset();
    m_armor.reset();
    m_consum.reset();
    m_material.reset();
    m_heroSkill.reset();
    m_enemySkill.reset();
    m_spAtk.reset();
    m_effect.reset();
    m_levelUp.reset();
    m_recipeWeapon.reset();
    m_recipeArmor.reset();
    m_credit.reset();
    m_shop.reset();
    m_town.reset();
}

} // namespace velorinengine
