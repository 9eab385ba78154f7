/*
 * Drives a battle frame by frame and keeps count of the figures on its field. init resets the run,
 * after which update picks the stage by m_Status and the stages step through m_SubStep; banner and
 * walk-in actions move that step on from their callbacks. A battle frame fights first, then counts
 * distance, updates skills and spawns, and the common part handles drops and boxes. The figure
 * lists hold one reference for each entry, given back when a list is released. The guards,
 * numbered by the battle's rules, switch single parts of the frame on and off.
 */
#include "System/Battle/HbdBattleCore.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/Enemy/HbdEnemy.h"
#include "System/Character/HbdHero.h"
#include "System/HbdItem.h"
#include "System/HbdPlaydataQuest.h"
#include "System/HbdPlaydataRecords.h"
#include "System/HbdQuestHost.h"
#include "System/HbdSound.h"
#include "System/HbdTreasureBox.h"
#include "System/Skill/HbdHeroSkill.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Util.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"

#include "System/HbdConsum.h"
#include "Utility/kputil/FlashConvert.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Sprite.h"

#include <algorithm>

using namespace velorinengine;

namespace {
// Gives back only the list's own references; a node that still has a parent stays on the field.
template <class T>
void releaseAll(std::vector<T*>& list)
{
    for (T* node : list)
        node->release();
    list.clear();
}

} // namespace

engine::Node* BattleCore::placeBanner(engine::Node* layer, const char* picture, int z, int tag)
{
    if (layer == nullptr)
        return nullptr;
    const SSwfLayout record{picture, 0.0f, 463.95f, static_cast<float>(z), 1.0f, 1.0f, tag};
    FlashConvert::getInstance()->addSwfLayout(&record, 1, layer);
    // The layout call hands back no node, so the banner is looked up by its tag, which must
    // therefore not be in use by another child of the layer.
    engine::Node* banner = layer->getChildByTag(tag);
    if (banner != nullptr)
        banner->setPositionX(banner->getPositionX() + 640.0f);
    return banner;
}

engine::Node* BattleCore::makeCountLabel(int count)
{
    const std::string text = std::to_string(count);
    engine::Label* label = engine::Label::createWithBMFont("shop_num.fnt", text);
    return label != nullptr ? label : engine::Label::createWithSystemFont(text, "MTLmr3m", 24.0f);
}

engine::Node* BattleCore::addParticle(engine::Node* parent, const char* file, const engine::Vec2& at, int z, int tag)
{
    if (parent == nullptr)
        return nullptr;
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
    if (particle == nullptr)
        return nullptr;
    particle->setAutoRemoveOnFinish(true);
    particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    particle->setPosition(at);
    parent->addChild(particle, z, tag);
    return particle;
}

// Without a screen the silent host answers, so callers need no null check.
QuestHost& BattleCore::host() const
{
    return m_PHost != nullptr ? *m_PHost : *m_SilentHost;
}

// The rules are kept by reference and must outlive the battle.
BattleCore::BattleCore(const BattleRules& rules, BattleServices* services)
    : m_Rules(rules), m_PServices(services), m_SilentHost(std::make_unique<QuestHost>())
{
    m_SilentHost->setPlayed(this);
    resetGuards();
}

BattleCore::~BattleCore()
{
    // Overrides of clear in a derived battle are out of reach here, since that part is already
    // destroyed; such a class must let go of its own things in its own destructor.
    BattleCore::clear();
    if (m_pGameLayer != nullptr)
        m_pGameLayer->release();
}

BattleServices& BattleCore::services() const
{
    return m_PServices != nullptr ? *m_PServices : BattleServices::current();
}

void BattleCore::setHost(QuestHost* host)
{
    // The old host is unlinked before the new one is linked, so setting the same host again still
    // leaves it linked.
    if (m_PHost != nullptr)
        m_PHost->setPlayed(nullptr);
    m_PHost = host;
    if (host != nullptr)
        host->setPlayed(this);
}

void BattleCore::allInitialize()
{
    m_Mode = QuestModeNone;
    m_Status = QuestStsIdle;
    m_SubStep = 0;
    mActionCountOfEnemy = 0;
    m_HeroAttackCount = 0;
    m_EncountTime = 0.0f;
    m_pSkillUser = nullptr;
    m_HeroAttackPointCount = 1;
    m_PhaseNo = 1;
    m_MapMoveSpeed = 0.0f;
    m_SpDistance = m_MoveDistance = m_TreasureDistance = 0.0f;
    m_DeadHeroCount = 0;
    m_BossSts = BossStsNone;
    m_UseHeroSkillEffectSts = 0;
    clearHeros();
    releaseAll(m_Enemies);
    releaseAll(m_RemovedEnemies);
    releaseAll(m_DeadEnemies);
    releaseAll(m_DropConsums);
    releaseAll(m_DropMaterials);
    releaseAll(m_TreasureBoxes);
    // These are plain pointers to the heroes' skills without a reference of their own, so they
    // must go when the party goes.
    m_Skills.fill(nullptr);
    m_IsSkillInterrupted = false;
    resetGuards();
    m_IsClearNotified = 0;
    m_SpAtkEndCount = 0;
    m_EnemyTagIndex = 0;
    m_TreasureTotal = 0;
    m_DropTotal = 0;
}

void BattleCore::init(EQuestManagerMode mode, int questId, engine::Node* scene)
{
    // Has to come first, as it puts mode, status and boss state back to none. It also releases the
    // party, so heroes must be set after init, not before.
    allInitialize();
    m_Mode = mode;
    setState(QuestStsStart);
    m_QuestId = questId;
    if (scene != nullptr)
        setGameLayer(scene);
    m_Timer.reset();
    services().stopBgm();
    m_Skills.fill(nullptr);
    // The gauge can only be added to, so adding its negative value empties it.
    services().addSpGauge(-services().getSpGauge());
    m_BossSts = BossStsWalking;
    // Touch and the down gesture stay off during the start stage, unless the rules give them
    // number 0, which cannot be switched.
    setGuard(EBattleGuard::Touch, false);
    setGuard(EBattleGuard::DownGesture, false);
    m_Perfect = true;
}

void BattleCore::clear()
{
    releaseFieldObjects();
    clearHeros();
}

void BattleCore::releaseFieldObjects()
{
    // These nodes are taken off the field as well; the lists below only lose their references.
    for (engine::Node* node : m_ExtraNodes)
        node->removeFromParent();
    releaseAll(m_ExtraNodes);
    releaseAll(m_Enemies);
    releaseAll(m_RemovedEnemies);
    releaseAll(m_DeadEnemies);
    releaseAll(m_SettledEnemies);
    releaseAll(m_DropConsums);
    releaseAll(m_DropMaterials);
    releaseAll(m_TreasureBoxes);
    releaseAll(m_SkillEffectNodes);
    // The table holds a reference besides the one an enemy list may hold for the same enemy, so
    // both must be released.
    for (auto& [key, target] : m_SpAtkTargets)
        target.enemy->release();
    m_SpAtkTargets.clear();
    m_CenterNode = nullptr;
}

// Returns the first reason found, checking quest, phase 1, boss and then the normal enemies; later
// phases are not looked at.
std::string BattleCore::checkQuestPlayable(int questId)
{
    const SQuestInfo* quest = VleIF::getInstance()->getQuestInfo(questId);
    if (quest == nullptr || quest->no == 0)
        return "quest " + std::to_string(questId) + " has no record";
    auto phase = quest->phases.find(1);
    if (phase == quest->phases.end())
        return "quest " + std::to_string(questId) + " has no phase 1";
    const SPhaseData& data = phase->second;
    if (data.boss.no < 1)
        return "phase 1 of quest " + std::to_string(questId) + " has no boss";
    // A record counts only when it carries the number asked for, so a blank record returned for an
    // unknown number is refused.
    auto known = [](int no) {
        const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(no);
        return info != nullptr && info->no == no;
    };
    if (!known(data.boss.no))
        return "boss enemy " + std::to_string(data.boss.no) + " has no record";
    for (const SPhaseEnemyNormal& normal : data.normals)
        if (!known(normal.no))
            return "enemy " + std::to_string(normal.no) + " has no record";
    return "";
}

// Every change of stage restarts at sub step 0; a sub step meant for the new stage must be set
// after this call.
void BattleCore::setState(EQuestSts status)
{
    m_Status = status;
    m_SubStep = 0;
}

const SQuestInfo* BattleCore::getSQuestInfo() const
{
    return VleIF::getInstance()->getQuestInfo(m_QuestId);
}

const SPhaseData* BattleCore::getPhase() const
{
    const SQuestInfo* quest = getSQuestInfo();
    if (quest == nullptr)
        return nullptr;
    auto it = quest->phases.find(m_PhaseNo);
    return it != quest->phases.end() ? &it->second : nullptr;
}

// --- party ---

void BattleCore::setHero(int index, Hero* hero)
{
    // Heroes must be set without gaps: with two in the party, index 2 appends and index 3 is
    // refused. The party ends at four, the size of m_Skills.
    if (hero == nullptr || index < 0 || index > static_cast<int>(m_pHeroes.size()) || index >= 4)
        return;
    hero->retain();
    m_pHeroes.insert(m_pHeroes.begin() + index, hero);
    m_Skills[static_cast<size_t>(index)] = hero->getSkill();
    const SSkillInfo* skill = hero->getSkill() != nullptr ? hero->getSkill()->getSkillInfo() : nullptr;
    KPLOG("HeroIndex:%d   スキルは「%s」\n", index,
          skill != nullptr ? Localization::getInstance()->getString(skill->name).c_str() : "");
}

Hero* BattleCore::getHero(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pHeroes.size()) ? m_pHeroes[static_cast<size_t>(index)] : nullptr;
}

void BattleCore::clearHeros()
{
    releaseAll(m_pHeroes);
}

// Asks the heroes themselves, unlike m_DeadHeroCount, which is a count kept separately.
int BattleCore::getDeadHeroNum() const
{
    return static_cast<int>(std::count_if(
        m_pHeroes.begin(), m_pHeroes.end(), [](Hero* h) { return h->isDead(); }));
}

// An empty party also counts as game over, because all_of is true for an empty range.
bool BattleCore::isGameOver() const
{
    return std::all_of(
        m_pHeroes.begin(), m_pHeroes.end(), [](Hero* h) { return h->isDead(); });
}

void BattleCore::setEnemy(Enemy* enemy)
{
    if (enemy != nullptr) {
        enemy->retain();
        m_Enemies.push_back(enemy);
    }
}

void BattleCore::clearEnemies()
{
    releaseAll(m_Enemies);
}

void BattleCore::setTopLayer(engine::Node* layer)
{
    if (layer != nullptr)
        m_pTopLayer = layer;
}

void BattleCore::setGameLayer(engine::Node* scene)
{
    // The new layer is retained before the old one is released, so passing the current layer again
    // cannot destroy it.
    if (scene != nullptr)
        scene->retain();
    if (m_pGameLayer != nullptr)
        m_pGameLayer->release();
    m_pGameLayer = scene;
}

// 64 pixels make a metre and fractions are cut: 100 pixels give 1, 640 give 10. From 63936 pixels
// on the result stays at 999.
int BattleCore::getMoveMeter(float pixels)
{
    const float meters = pixels / 64.0f;
    return meters >= 999.0f ? 999 : static_cast<int>(meters);
}

void BattleCore::updateMapDistance()
{
    m_SpDistance += m_MapMoveSpeed;
    // The travelled distance stops growing once it reads 999 metres; the SP and treasure distances
    // have no such cap.
    if (getMoveMeter(m_MoveDistance) <= 998)
        m_MoveDistance += m_MapMoveSpeed;
    m_TreasureDistance += m_MapMoveSpeed;
}

void BattleCore::saveDistance()
{
    services().setQuestDistance(static_cast<float>(getMoveMeter(m_MoveDistance)));
}

// A switch with number 0 is on from the start whatever the rules say, and setGuardNumber never
// turns it off.
void BattleCore::resetGuards()
{
    for (size_t i = 0; i < m_Guards.size(); ++i)
        m_Guards[i] = m_Rules.guardNumbers[i] == 0 || m_Rules.guardsStartOn;
}

void BattleCore::setGuard(EBattleGuard guard, bool on)
{
    setGuardNumber(m_Rules.guardNumbers[static_cast<size_t>(guard)], on);
}

void BattleCore::setGuardNumber(int number, bool on)
{
    if (number == 0)
        return; // a switch without a number stays on
    for (size_t i = 0; i < m_Guards.size(); ++i)
        if (m_Rules.guardNumbers[i] == number)
            m_Guards[i] = on;
}

// Switches sharing a number start alike and are set together, so the first match speaks for the
// rest. Number 0 gives false although its switches are on.
bool BattleCore::getGuardNumber(int number) const
{
    for (size_t i = 0; i < m_Guards.size(); ++i)
        if (number != 0 && m_Rules.guardNumbers[i] == number)
            return m_Guards[i];
    return false;
}

void BattleCore::setHeroStatus(Hero* hero, EHeroStatus status)
{
    if (hero != nullptr)
        hero->setStatus(status);
}

void BattleCore::setHeroStatusAll(EHeroStatus status)
{
    for (Hero* hero : m_pHeroes)
        hero->setStatus(status);
}

void BattleCore::setEnemyStatus(Enemy* enemy, EEnemyStatus status)
{
    if (enemy != nullptr)
        enemy->setState(status);
}

void BattleCore::setEnemyStatusAll(EEnemyStatus status)
{
    for (Enemy* enemy : m_Enemies)
        enemy->setState(status);
}

// Only pauses the enemy's running actions; it stays on the field and in its list.
void BattleCore::clearEnemy(Enemy* enemy)
{
    if (enemy != nullptr)
        engine::Director::getInstance()->getActionManager()->pauseTarget(enemy);
}

void BattleCore::playSeQuestBossCb()
{
    if (const SPhaseData* phase = getPhase())
        services().playBgm(static_cast<ESoundBgm>(phase->boss.bgmNo));
}

void BattleCore::addSpGain(float value)
{
    if (!getGuard(EBattleGuard::SpGain))
        return;
    // The fraction is cut before doubling, so 2.7 with the item on gives 4, not 5.
    int gain = static_cast<int>(value);
    if (services().isItemActionOn(ConsumActionSp2))
        gain *= 2;
    services().addSpGauge(static_cast<float>(gain));
}

// --- the frame ---

void BattleCore::update()
{
    switch (m_Status) {
    case QuestStsStart: updateStart(); break;
    case QuestStsBattle:
        updateBattle();
        if (m_Status == QuestStsWarp && m_SubStep == 0 && m_BossSts == BossStsGone) {
            // The frame that saw the boss gone does nothing else, not even the common part.
            return;
        }
        break;
    case QuestStsWarp: updateWarp(); break;
    // Idle, clear and game over have no step of their own, yet drops and boxes are still handled
    // below.
    default: break;
    }
    updateCommon();
}

// Steps 0 and 1 count the items and show the banner, 3 starts the walk-in and 5 opens the battle.
// Steps 2 and 4 wait for an action's callback; meanwhile the default branch calls the item hook
// each frame.
void BattleCore::updateStart()
{
    switch (m_SubStep) {
    case 0:
        countStartItems();
        m_SubStep = 1;
        if (m_Rules.startItems)
            break;
        [[fallthrough]];
    case 1: {
        m_SubStep = 2;
        engine::Node* banner = placeBanner(m_pGameLayer, "quest_messtitl_start", 6000, kStartBannerTag);
        // With no banner there is no callback to leave step 2, so the walk-in is started directly.
        if (banner == nullptr) {
            m_SubStep = 3;
            break;
        }
        services().playSe(SoundSeBanner);
        // A battle that takes the banner over must move the sub step on to 3 itself, or the start
        // never ends.
        if (!runStartItemBanner(banner)) {
            // Each call makes a new action, as the sequence needs two separate ones. The banner
            // goes from 640 to 0, rests two seconds and leaves to -640, three seconds in all.
            auto slide = [] { return engine::MoveBy::create(0.5f, engine::Vec2(-640.0f, 0.0f)); };
            banner->runAction(engine::Sequence::create(slide(), engine::DelayTime::create(2.0f), slide(),
                                                       engine::CallFunc::create([this] { m_SubStep = 3; })));
        }
        break;
    }
    case 3:
        // Set before the call, because an empty party moves the step to 5 at once and a later 4
        // would overwrite that and wait forever.
        m_SubStep = 4;
        startHeroesWalkIn();
        break;
    case 5:
        for (Hero* hero : m_pHeroes)
            hero->setIsSquad(true);
        playNormalBgm();
        if (m_Rules.walkInOpensTouch) {
            setGuard(EBattleGuard::Touch, true);
            setGuard(EBattleGuard::DownGesture, true);
        }
        setState(QuestStsBattle);
        break;
    default: updateStartItemStep(); break;
    }
}

void BattleCore::startHeroesWalkIn()
{
    for (size_t i = 0; i < m_pHeroes.size(); ++i) {
        Hero* hero = m_pHeroes[i];
        const engine::Vec2 start(kHeroStartX, kHeroStartY - 64.0f * static_cast<float>(hero->getLine() - 1));
        // All moves take the same second, so the last hero's arrival stands for the whole party's.
        const bool last = i + 1 == m_pHeroes.size();
        // The walk-in is the move alone; the squad's own following starts when it ends.
        hero->setIsSquad(false);
        hero->runAction(engine::Sequence::create(engine::MoveTo::create(1.0f, start),
                                                 engine::CallFunc::create([this, hero, start, last] {
                                                     hero->setMovePoint(start);
                                                     if (last)
                                                         m_SubStep = 5;
                                                 })));
    }
    if (m_pHeroes.empty())
        m_SubStep = 5;
    applySetItems();
}

void BattleCore::updateBattle()
{
    m_SubStep = 0;
    // Tested at the start of the frame: a boss that goes during this frame's fight leads to the
    // warp stage in the next one. The same test further down keeps new enemies and boxes from
    // appearing in between.
    if (isBattleOver()) {
        setGuard(EBattleGuard::DownGesture, false);
        setState(QuestStsWarp);
        return;
    }
    bool critical = false;
    // The marks are gathered and cleared together, so several critical hits in one frame give a
    // single flash.
    for (Enemy* enemy : m_Enemies) {
        critical = critical || enemy->getCriticalEffect();
        enemy->setCriticalEffect(false);
    }
    if (critical)
        host().flashScreen(engine::Color3B::WHITE, 2, 0.05f, 0.0f);
    procBattle();
    if (getGuard(EBattleGuard::Distance))
        updateMapDistance();
    spGainByDistance();
    deadHeroToEnd();
    BattleServices& figures = services();
    // heroNo counts from 1, the lookup from 0. The death mark is written every frame, so it also
    // goes back to false when a hero lives again.
    for (Hero* hero : m_pHeroes)
        if (const SPlaydataHero* quest = figures.questHero(hero->getHeroData().heroNo - 1))
            figures.setDeadHero(quest->trnHeroId, hero->isDead());
    updateHeroSkills();
    if (!isBattleOver())
        registerEnemy(createEnemy(m_MapMoveSpeed, m_pGameLayer), true);
    if (getGuard(EBattleGuard::Treasure) && !isBattleOver()) {
        if (TreasureBox* box = createTreasureBox(); box != nullptr && m_pGameLayer != nullptr)
            m_pGameLayer->addChild(box, 100);
    }
    updateBattleItems();
}

void BattleCore::spGainByDistance()
{
    if (!getGuard(EBattleGuard::SpGain)) {
        // Distance walked while SP gain is off is thrown away rather than paid out once it is on
        // again.
        m_SpDistance = 0.0f;
        return;
    }
    const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo();
    // Compares whole metres, and the rest is lost on the reset: with a setting of 10 and 7 pixels
    // a frame, the gain comes at frame 92 (644 pixels) and 4 pixels are dropped.
    if (setting != nullptr && static_cast<float>(getMoveMeter(m_SpDistance)) >= setting->spDistance) {
        addSpGain(setting->addSpDistance);
        m_SpDistance = 0.0f;
    }
}

void BattleCore::updateHeroSkills()
{
    const int living = static_cast<int>(m_pHeroes.size()) - m_DeadHeroCount;
    for (Hero* hero : m_pHeroes) {
        hero->setLastLine(living);
        if (getGuard(EBattleGuard::HeroSkills)) {
            // Must be read before the flag is set below: the front hero's count is cleared only in
            // the frame in which skills become allowed again.
            if (!hero->getIsSkillFire() && hero->getLine() == 1)
                hero->clearSkillCount();
            hero->setIsSkillFire(true);
        } else {
            if (hero->getSkill() != nullptr && hero->getSkill()->isUseSkill())
                hero->getSkill()->stopSkill(false, false);
            hero->setIsSkillFire(false);
        }
    }
}

// Accepts null, since a frame may bring no new enemy. The window node is a child of the layer at z
// 5999, not of the enemy at z 3, so whoever removes the enemy must take care of the window too.
void BattleCore::registerEnemy(Enemy* enemy, bool spawned)
{
    if (enemy == nullptr)
        return;
    if (spawned)
        enemy->setTagIndex(m_EnemyTagIndex++);
    if (m_pGameLayer != nullptr)
        m_pGameLayer->addChild(enemy, 3);
    enemy->move();
    setEnemy(enemy);
    engine::Node* window = engine::Node::create();
    if (m_pGameLayer != nullptr)
        m_pGameLayer->addChild(window, 5999);
    enemy->setEnemyDataSkillWinNode(window);
    enemy->setSkillWindowNode(window);
    setSpAtkTarget(enemy, SpAtkTargetSpawned);
    if (QuestUtility::isMimic(enemy->getSEnemyParameter()->reactions) != nullptr)
        enemy->setHpBarVisible(false);
}

void BattleCore::updateCommon()
{
    for (Item* drop : createDropItem(m_MapMoveSpeed))
        if (m_pGameLayer != nullptr)
            m_pGameLayer->addChild(drop, Util::getInstance()->getUniqueNumToPlus() + 5003);
    // At most one consumable and one material are picked up per frame. The drop arrives with the
    // list's reference, which keeps it alive through the removal and is given back after it.
    if (Item* drop = getDropConsumItem()) {
        drop->removeFromParent();
        drop->release();
    }
    if (Item* drop = getDropMaterialItem()) {
        drop->removeFromParent();
        drop->release();
    }
    if (!m_TreasureBoxes.empty())
        getTreasureBox();
}
