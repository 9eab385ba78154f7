/*
 * Caches master data between the game and VleManager. Each numbered getter passes its own cache
 * and the matching VleManager parser to lookup, which returns the stored record or creates, fills
 * and stores a new one. Settings have no number and are held as a single record. There is no
 * locking around the instance or the caches.
 */
#include "VelorinEngine/VleIF.h"

#include "VelorinEngine/VleManager.h"

namespace velorinengine {

namespace {
VleIF* s_instance = nullptr;
}

VleIF* VleIF::getInstance()
{
    if (!s_instance)
        s_instance = new VleIF();
    return s_instance;
}

void VleIF::deleteInstance()
{
    // Frees the caches too, so record pointers handed out earlier dangle. Clearing the pointer
    // afterwards lets the next getInstance build a new object.
    delete s_instance;
    s_instance = nullptr;
}

VleIF::VleIF() = default;
VleIF::~VleIF() = default;

// fill is a pointer to a VleManager member taking the number and the record. The first
// getHeroInfo(7) runs getDataHero(7, record); the second finds key 7 and returns the same pointer
// without reading.
template <typename T, typename Fill>
const T* VleIF::lookup(Cache<T>& cache, int no, Fill fill)
{
    if (no < 1)
        return nullptr;
    // The map itself is made on first use, because cacheClear drops whole maps and leaves null
    // behind.
    if (!cache)
        cache = std::make_unique<std::map<int, std::unique_ptr<T>>>();
    auto found = cache->find(no);
    if (found != cache->end())
        return found->second.get();
    // The record is stored whatever the parser managed to fill in, so a missing document is not
    // tried again on each request.
    auto record = std::make_unique<T>();
    (VleManager::getInstance()->*fill)(no, record.get());
    // Taken before the move, which empties record; the object stays at the same address once the
    // map owns it.
    const T* result = record.get();
    cache->emplace(no, std::move(record));
    return result;
}

const SSettingInfo* VleIF::getSettingInfo()
{
    if (!m_Setting) {
        m_Setting = std::make_unique<SSettingInfo>();
        VleManager::getInstance()->getDataSetting(m_Setting.get());
    }
    return m_Setting.get();
}

const SStageInfo* VleIF::getStageInfo(int no)
{
    return lookup(m_Stage, no, &VleManager::getDataStage);
}
const SQuestInfo* VleIF::getQuestInfo(int no)
{
    return lookup(m_Quest, no, &VleManager::getDataQuest);
}
const SHeroInfo* VleIF::getHeroInfo(int no)
{
    return lookup(m_Hero, no, &VleManager::getDataHero);
}
const SEnemyInfo* VleIF::getEnemyInfo(int no)
{
    return lookup(m_Enemy, no, &VleManager::getDataEnemy);
}
const SPeopleInfo* VleIF::getPeopleInfo(int no)
{
    return lookup(m_People, no, &VleManager::getDataPeople);
}
const SWeaponInfo* VleIF::getWeaponInfo(int no)
{
    return lookup(m_Weapon, no, &VleManager::getDataWeapon);
}
const SArmorInfo* VleIF::getArmorInfo(int no)
{
    return lookup(m_Armor, no, &VleManager::getDataArmor);
}
const SConsumInfo* VleIF::getConsumInfo(int no)
{
    return lookup(m_Consum, no, &VleManager::getDataConsum);
}
const SMaterialInfo* VleIF::getMaterialInfo(int no)
{
    return lookup(m_Material, no, &VleManager::getDataMaterial);
}
// Hero and enemy skills share a record type but not a cache: in one map, hero skill 5 and enemy
// skill 5 would collide on the same key.
const SSkillInfo* VleIF::getHeroSkillInfo(int no)
{
    return lookup(m_HeroSkill, no, &VleManager::getDataHeroSkill);
}
const SSkillInfo* VleIF::getEnemySkillInfo(int no)
{
    return lookup(m_EnemySkill, no, &VleManager::getDataEnemySkill);
}
const SSpAtkInfo* VleIF::getSpAtkInfo(int no)
{
    return lookup(m_SpAtk, no, &VleManager::getDataSpAtk);
}
const SLevelUpInfo* VleIF::getLevelUpInfo(int no)
{
    return lookup(m_LevelUp, no, &VleManager::getDataLevelUp);
}
const SRecipeLevelInfo* VleIF::getWeaponRecipeLevelInfo(int no)
{
    return lookup(m_RecipeWeapon, no, &VleManager::getDataRecipeWeapon);
}
const SRecipeLevelInfo* VleIF::getArmorRecipeLevelInfo(int no)
{
    return lookup(m_RecipeArmor, no, &VleManager::getDataRecipeArmor);
}
const SCreditInfo* VleIF::getCreditInfo(int no)
{
    return lookup(m_Credit, no, &VleManager::getDataCredit);
}
const SShopInfo* VleIF::getShopInfo(int no)
{
    return lookup(m_Shop, no, &VleManager::getDataShop);
}
const STownInfo* VleIF::getTownInfo(int no)
{
    return lookup(m_Town, no, &VleManager::getDataTown);
}

const SEffectInfo* VleIF::getEffectInfo(int no)
{
    // getDataEffect is overloaded (record and placement), so name the record form.
    void (VleManager::*fill)(int, SEffectInfo*) = &VleManager::getDataEffect;
    return lookup(m_Effect, no, fill);
}

// Each cache member needs its own reset here; a new one left out would go on serving old records.
// Pointers obtained before the call must be fetched again.
void VleIF::cacheClear()
{
    m_Setting.reset();
    m_Stage.reset();
    m_Quest.reset();
    m_Hero.reset();
    m_Enemy.reset();
    m_People.reset();
    m_Weapon.reset();
    m_Armor.reset();
    m_Consum.reset();
    m_Material.reset();
    m_HeroSkill.reset();
    m_EnemySkill.reset();
    m_SpAtk.reset();
    m_Effect.reset();
    m_LevelUp.reset();
    m_RecipeWeapon.reset();
    m_RecipeArmor.reset();
    m_Credit.reset();
    m_Shop.reset();
    m_Town.reset();
}

} // namespace velorinengine
