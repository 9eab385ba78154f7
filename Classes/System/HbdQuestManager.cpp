#include "System/HbdQuestManager.h"

#include "System/Battle/HbdBattleHost.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/Enemy/HbdEnemy.h"
#include "System/Character/HbdHero.h"
#include "System/HbdItem.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestHost.h"
#include "System/HbdSound.h"
#include "System/HbdTreasureBox.h"
#include "System/Skill/HbdHeroSkill.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Util.h"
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
QuestManager* s_instance = nullptr;

// An item the player may choose under the start banner.
bool isStartItem(const SConsumInfo* info, int count)
{
    return info != nullptr && count != 0 && (info->itemType == ConsumStart || info->itemType == ConsumPhase);
}

template <class T>
void releaseAll(std::vector<T*>& list)
{
    for (T* node : list) {
        node->release();
    }
    list.clear();
}

} // namespace

engine::Node* QuestManager::placeBanner(engine::Node* layer, const char* picture, int z, int tag)
{
    if (layer == nullptr) {
        return nullptr;
    }
    const SSwfLayout record{picture, 0.0f, 463.95f, static_cast<float>(z), 1.0f, 1.0f, tag};
    FlashConvert::getInstance()->addSwfLayout(&record, 1, layer);
    engine::Node* banner = layer->getChildByTag(tag);
    if (banner != nullptr) {
        banner->setPositionX(banner->getPositionX() + 640.0f);
    }
    return banner;
}

engine::Node* QuestManager::makeCountLabel(int count)
{
    const std::string text = std::to_string(count);
    engine::Label* label = engine::Label::createWithBMFont("shop_num.fnt", text);
    return label != nullptr ? label : engine::Label::createWithSystemFont(text, "MTLmr3m", 24.0f);
}

engine::Node* QuestManager::addParticle(engine::Node* parent, const char* file, const engine::Vec2& at, int z, int tag)
{
    if (parent == nullptr) {
        return nullptr;
    }
    engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file);
    if (particle == nullptr) {
        return nullptr;
    }
    particle->setAutoRemoveOnFinish(true);
    particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    particle->setPosition(at);
    parent->addChild(particle, z, tag);
    return particle;
}

QuestHost& QuestManager::host() const
{
    static QuestHost silent;
    return m_pHost != nullptr ? *m_pHost : silent;
}

QuestManager* QuestManager::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new QuestManager();
    }
    return s_instance;
}

void QuestManager::deleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

QuestManager::QuestManager()
{
    m_Guards.fill(true);
    m_ConditionCounts = {{kRevivalItem, 0}, {kRecoverItem, 0}, {kAbnormalItem, 0}};
}

QuestManager::~QuestManager()
{
    clearQuestManager();
    if (m_pGameLayer != nullptr) {
        m_pGameLayer->release();
    }
}

void QuestManager::setHost(QuestHost* host)
{
    m_pHost = host;
}

void QuestManager::allInitialize()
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
    m_SetItems.clear();
    m_Skills.fill(nullptr);
    m_IsSkillInterrupted = false;
    m_Guards.fill(true);
    m_IsShowItemButtons = false;
    m_ItemButtonCount = 0;
    m_IsUseItemRevival = m_IsUseItemRecover = m_IsUseItemAbnormal = false;
    m_ConditionCounts = {{kRevivalItem, 0}, {kRecoverItem, 0}, {kAbnormalItem, 0}};
    m_UseItemQueue.clear();
    m_IsShowUseItemIcon = false;
    m_ItemIconSts = 0;
    m_OfferedItem = nullptr;
    m_RevivalFrames = m_RecoverFrames = 0;
    m_IsRevivalIconShown = m_IsRecoverIconShown = false;
    m_IsClearNotified = 0;
    m_SpAtkEndCount = 0;
    m_EnemyTagIndex = 0;
    m_TreasureTotal = 0;
    m_DropTotal = 0;
}

void QuestManager::initQuestManager(EQuestManagerMode mode, int questId, engine::Node* scene)
{
    allInitialize();
    m_Mode = mode;
    setState(QuestStsStart);
    m_QuestId = questId;
    if (scene != nullptr) {
        setGameLayer(scene);
    }
    m_Timer.reset();
    Sound::getInstance()->stopBgm();
    m_Skills.fill(nullptr);
    BattleHost::current().addSpGauge(-BattleHost::current().getSpGauge());
    m_BossSts = BossStsWalking;
    setEnableGuardFlag(GuardTouch, false);
    setEnableGuardFlag(GuardRotate, false);
    m_Perfect = true;
}

void QuestManager::clearQuestManager()
{
    for (engine::Node* node : m_ExtraNodes) {
        node->removeFromParent();
    }
    releaseAll(m_ExtraNodes);
    clearHeros();
    releaseAll(m_Enemies);
    releaseAll(m_RemovedEnemies);
    releaseAll(m_DeadEnemies);
    releaseAll(m_SettledEnemies);
    releaseAll(m_DropConsums);
    releaseAll(m_DropMaterials);
    releaseAll(m_TreasureBoxes);
    releaseAll(m_SkillEffectNodes);
    for (auto& [key, enemy] : m_SpAtkTargets) {
        enemy->release();
    }
    m_SpAtkTargets.clear();
    m_SetItems.clear();
    m_ConditionCounts.clear();
    m_CenterNode = nullptr;
}

std::string QuestManager::checkQuestPlayable(int questId)
{
    const SQuestInfo* quest = VleIF::getInstance()->getQuestInfo(questId);
    if (quest == nullptr || quest->no == 0) {
        return "quest " + std::to_string(questId) + " has no record";
    }
    auto phase = quest->phases.find(1);
    if (phase == quest->phases.end()) {
        return "quest " + std::to_string(questId) + " has no phase 1";
    }
    const SPhaseData& data = phase->second;
    if (data.boss.no < 1) {
        return "phase 1 of quest " + std::to_string(questId) + " has no boss";
    }
    auto known = [](int no) {
        const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(no);
        return info != nullptr && info->no == no;
    };
    if (!known(data.boss.no)) {
        return "boss enemy " + std::to_string(data.boss.no) + " has no record";
    }
    for (const SPhaseEnemyNormal& normal : data.normals) {
        if (!known(normal.no)) {
            return "enemy " + std::to_string(normal.no) + " has no record";
        }
    }
    return "";
}

void QuestManager::setState(EQuestSts status)
{
    m_Status = status;
    m_SubStep = 0;
}

const SQuestInfo* QuestManager::getSQuestInfo() const
{
    return VleIF::getInstance()->getQuestInfo(m_QuestId);
}

const SPhaseData* QuestManager::getPhase() const
{
    const SQuestInfo* quest = getSQuestInfo();
    if (quest == nullptr) {
        return nullptr;
    }
    auto it = quest->phases.find(m_PhaseNo);
    return it != quest->phases.end() ? &it->second : nullptr;
}

// --- party ---

void QuestManager::setHero(int index, Hero* hero)
{
    if (hero == nullptr || index < 0 || index > static_cast<int>(m_pHeroes.size()) || index >= 4) {
        return;
    }
    hero->retain();
    m_pHeroes.insert(m_pHeroes.begin() + index, hero);
    m_Skills[static_cast<size_t>(index)] = hero->getSkill();
    const SSkillInfo* skill = hero->getSkill() != nullptr ? hero->getSkill()->getSkillInfo() : nullptr;
    KPLOG("HeroIndex:%d   スキルは「%s」\n", index,
          skill != nullptr ? Localization::getInstance()->getString(skill->name).c_str() : "");
}

Hero* QuestManager::getHero(int index) const
{
    return index >= 0 && index < static_cast<int>(m_pHeroes.size()) ? m_pHeroes[static_cast<size_t>(index)] : nullptr;
}

void QuestManager::clearHeros()
{
    releaseAll(m_pHeroes);
}

int QuestManager::getDeadHeroNum() const
{
    return static_cast<int>(std::count_if(m_pHeroes.begin(), m_pHeroes.end(), [](Hero* h) { return h->isDead(); }));
}

bool QuestManager::isGameOver() const
{
    return std::all_of(m_pHeroes.begin(), m_pHeroes.end(), [](Hero* h) { return h->isDead(); });
}

void QuestManager::setEnemy(Enemy* enemy)
{
    if (enemy != nullptr) {
        enemy->retain();
        m_Enemies.push_back(enemy);
    }
}

void QuestManager::clearEnemies()
{
    releaseAll(m_Enemies);
}

void QuestManager::setTopLayer(engine::Node* layer)
{
    if (layer != nullptr) {
        m_pTopLayer = layer;
    }
}

void QuestManager::setGameLayer(engine::Node* scene)
{
    if (scene != nullptr) {
        scene->retain();
    }
    if (m_pGameLayer != nullptr) {
        m_pGameLayer->release();
    }
    m_pGameLayer = scene;
}

int QuestManager::getMoveMeter(float pixels)
{
    const float meters = pixels / 64.0f;
    return meters >= 999.0f ? 999 : static_cast<int>(meters);
}

void QuestManager::updateMapDistance()
{
    m_SpDistance += m_MapMoveSpeed;
    if (getMoveMeter(m_MoveDistance) <= 998) {
        m_MoveDistance += m_MapMoveSpeed;
    }
    m_TreasureDistance += m_MapMoveSpeed;
}

void QuestManager::saveDistance()
{
    Playdata::getInstance()->setQuestDistance(static_cast<float>(getMoveMeter(m_MoveDistance)));
}

void QuestManager::setEnableGuardFlag(EQuestGuardType type, bool on)
{
    if (type >= GuardTouch && type <= GuardTreasure) {
        m_Guards[static_cast<size_t>(type)] = on;
    }
}

bool QuestManager::getEnableGuardFlag(EQuestGuardType type) const
{
    return type >= GuardTouch && type <= GuardTreasure && m_Guards[static_cast<size_t>(type)];
}

void QuestManager::setHeroStatus(Hero* hero, EHeroStatus status)
{
    if (hero != nullptr) {
        hero->setStatus(status);
    }
}

void QuestManager::setHeroStatusAll(EHeroStatus status)
{
    for (Hero* hero : m_pHeroes) {
        hero->setStatus(status);
    }
}

void QuestManager::setEnemyStatus(Enemy* enemy, EEnemyStatus status)
{
    if (enemy != nullptr) {
        enemy->setState(status);
    }
}

void QuestManager::setEnemyStatusAll(EEnemyStatus status)
{
    for (Enemy* enemy : m_Enemies) {
        enemy->setState(status);
    }
}

void QuestManager::clearEnemy(Enemy* enemy)
{
    if (enemy != nullptr) {
        engine::Director::getInstance()->getActionManager()->pauseTarget(enemy);
    }
}

void QuestManager::playSeQuestBossCb()
{
    if (const SPhaseData* phase = getPhase()) {
        Sound::getInstance()->playBgm(static_cast<ESoundBgm>(phase->boss.bgmNo));
    }
}

void QuestManager::addSpGain(float value)
{
    if (!getEnableGuardFlag(GuardSpGain)) {
        return;
    }
    int gain = static_cast<int>(value);
    if (Playdata::getInstance()->getConsumItemAction(ConsumActionSp2)) {
        gain *= 2;
    }
    BattleHost::current().addSpGauge(static_cast<float>(gain));
}

// --- the frame ---

void QuestManager::updateQuestManager()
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
    default: break;
    }
    updateCommon();
}

void QuestManager::updateStart()
{
    switch (m_SubStep) {
    case 0: {
        if (const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest()) {
            for (const auto& [no, count] : quest->useItemConsum) {
                if (isStartItem(VleIF::getInstance()->getConsumInfo(no), count)) {
                    m_IsShowItemButtons = true;
                    ++m_ItemButtonCount;
                }
            }
        }
        m_SubStep = 1;
        break;
    }
    case 1: {
        m_SubStep = 2;
        engine::Node* banner = placeBanner(m_pGameLayer, "quest_messtitl_start", 6000, kStartBannerTag);
        auto slide = [] { return engine::MoveBy::create(0.5f, engine::Vec2(-640.0f, 0.0f)); };
        auto step = [this](int next) { return engine::CallFunc::create([this, next] { m_SubStep = next; }); };
        if (banner == nullptr) {
            m_SubStep = 3;
            break;
        }
        BattleHost::current().playSe(static_cast<ESoundSe>(8));
        if (!m_IsShowItemButtons) {
            banner->runAction(engine::Sequence::create(slide(), engine::DelayTime::create(2.0f), slide(), step(3)));
        } else if (Playdata::getInstance()->isCompTutorial(kItemTutorialStep)) {
            banner->runAction(engine::Sequence::create(slide(), engine::DelayTime::create(3.0f), slide(), step(3)));
        } else {
            Playdata::getInstance()->compTutorial(kItemTutorialStep);
            Playdata::getInstance()->runQuestTutorial();
            banner->runAction(engine::Sequence::create(slide(), engine::DelayTime::create(1.5f), step(6)));
        }
        if (m_IsShowItemButtons) {
            addItemButtons(banner);
        }
        break;
    }
    case 3:
        m_SubStep = 4;
        startHeroesWalkIn();
        break;
    case 5:
        for (Hero* hero : m_pHeroes) {
            hero->setIsSquad(true);
        }
        playNormalBgm();
        setEnableGuardFlag(GuardTouch, true);
        setEnableGuardFlag(GuardRotate, true);
        setState(QuestStsBattle);
        break;
    case 6:
        m_SubStep = 7;
        host().showItemTutorial([this] { itemTutorialCb(); });
        break;
    default: break;
    }
}

// One button per usable item under the banner, in the order of the recorded consumables; they
// leave with the banner.
void QuestManager::addItemButtons(engine::Node* banner)
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    if (quest == nullptr) {
        return;
    }
    const engine::Size size = banner->getContentSize();
    const int slot = static_cast<int>(size.width / static_cast<float>(m_ItemButtonCount + 1));
    int n = 0;
    for (const auto& [no, count] : quest->useItemConsum) {
        const SConsumInfo* info = VleIF::getInstance()->getConsumInfo(no);
        if (!isStartItem(info, count)) {
            continue;
        }
        ++n;
        engine::Button* button = engine::Button::create("quest_item_button_off.png", "quest_item_button_on.png", "",
                                                        engine::TextureResType::PLIST);
        button->setPressedActionEnabled(true);
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setPosition(static_cast<float>(n * slot), -(size.height + 50.0f));
        const int itemNo = no;
        button->addTouchEventListener([this, button, itemNo](engine::Ref*, engine::Widget::TouchEventType type) {
            KPLOG("touchButton = %d   event = %d\n", itemNo, static_cast<int>(type));
            if (type == engine::Widget::TouchEventType::ENDED) {
                touchConsumItemCb(button, itemNo);
            }
        });
        const engine::Size buttonSize = button->getContentSize();
        if (Consum* picture = Consum::create(*info)) {
            picture->setUpdateZorder(false);
            picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            picture->setPosition(buttonSize.width * 0.5f, buttonSize.height * 0.5f + 20.0f);
            button->addChild(picture, 0, kItemPictureTag);
        }
        if (engine::Node* label = makeCountLabel(count)) {
            label->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            label->setPosition(buttonSize.width * 0.5f, 7.0f);
            button->addChild(label, 1, kCountLabelTag);
        }
        banner->addChild(button);
    }
}

void QuestManager::touchConsumItemCb(engine::Node* button, int itemNo)
{
    touchConsumItem(itemNo);
    const bool chosen = std::find(m_SetItems.begin(), m_SetItems.end(), itemNo) != m_SetItems.end();
    const int count = Playdata::getInstance()->getValQuestUseItemConsum(itemNo);
    if (auto* label = dynamic_cast<engine::Label*>(button->getChildByTag(kCountLabelTag))) {
        label->setString(std::to_string(chosen ? count - 1 : count));
    }
    button->setColor(chosen ? engine::Color3B::YELLOW : engine::Color3B::WHITE);
    if (auto* widget = dynamic_cast<engine::Button*>(button)) {
        widget->loadTextureNormal(chosen ? "quest_item_button_on.png" : "quest_item_button_off.png",
                                  engine::TextureResType::PLIST);
    }
}

void QuestManager::itemTutorialCb()
{
    // A second tap while the popup closes does nothing.
    if (m_IsItemTutorial) {
        return;
    }
    m_IsItemTutorial = true;
    host().closeItemTutorial([this] {
        m_IsItemTutorial = false;
        engine::Node* banner = m_pGameLayer != nullptr ? m_pGameLayer->getChildByTag(kStartBannerTag) : nullptr;
        if (banner == nullptr) {
            m_SubStep = 3;
            return;
        }
        banner->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f),
                                                   engine::MoveBy::create(0.5f, engine::Vec2(-640.0f, 0.0f)),
                                                   engine::CallFunc::create([this] { m_SubStep = 3; })));
    });
    BattleHost::current().playSe(static_cast<ESoundSe>(1));
}

void QuestManager::startHeroesWalkIn()
{
    for (size_t i = 0; i < m_pHeroes.size(); ++i) {
        Hero* hero = m_pHeroes[i];
        const engine::Vec2 start(kHeroStartX, kHeroStartY - 64.0f * static_cast<float>(hero->getLine() - 1));
        const bool last = i + 1 == m_pHeroes.size();
        // The walk-in is the move alone; the squad's own following starts when it ends.
        hero->setIsSquad(false);
        hero->runAction(engine::Sequence::create(engine::MoveTo::create(1.0f, start),
                                                 engine::CallFunc::create([this, hero, start, last] {
                                                     hero->setMovePoint(start);
                                                     if (last) {
                                                         m_SubStep = 5;
                                                     }
                                                 })));
    }
    if (m_pHeroes.empty()) {
        m_SubStep = 5;
    }
    applySetItems();
}

void QuestManager::applySetItems()
{
    struct Mark {
        int action;
        const char* picture;
        float x;
        int tag;
    };
    static constexpr Mark kMarks[] = {{ConsumActionSp2, "quest_setitem_01", 8, 2500007},
                                      {ConsumActionCoin2, "quest_setitem_02", 68, 2500009},
                                      {ConsumActionExp2, "quest_setitem_03", 128, 2500008}};
    std::vector<int> items = m_SetItems;
    std::sort(items.begin(), items.end());
    Playdata* playdata = Playdata::getInstance();
    for (int no : items) {
        const SConsumInfo* info = VleIF::getInstance()->getConsumInfo(no);
        if (info == nullptr) {
            continue;
        }
        for (const Mark& mark : kMarks) {
            if (info->action != mark.action) {
                continue;
            }
            playdata->setConsumItemAction(mark.action, true);
            playdata->addValQuestUseItemConsum(no, -1);
            if (m_pGameLayer != nullptr) {
                const SSwfLayout record{mark.picture, mark.x, 248.0f, 6000.0f, 1.0f, 1.0f, mark.tag};
                FlashConvert::getInstance()->addSwfLayout(&record, 1, m_pGameLayer);
            }
        }
    }
}

void QuestManager::touchConsumItem(int itemNo)
{
    auto it = std::find(m_SetItems.begin(), m_SetItems.end(), itemNo);
    if (it != m_SetItems.end()) {
        m_SetItems.erase(it);
    } else {
        m_SetItems.push_back(itemNo);
    }
}

void QuestManager::updateBattle()
{
    m_SubStep = 0;
    if (m_BossSts == BossStsGone) {
        setEnableGuardFlag(GuardRotate, false);
        setState(QuestStsWarp);
        return;
    }
    bool critical = false;
    for (Enemy* enemy : m_Enemies) {
        critical = critical || enemy->getCriticalEffect();
        enemy->setCriticalEffect(false);
    }
    if (critical) {
        host().flashScreen(engine::Color3B::WHITE, 2, 0.05f, 0.0f);
    }
    procBattle();
    if (getEnableGuardFlag(GuardDistance)) {
        updateMapDistance();
    }
    spGainByDistance();
    deadHeroToEnd();
    Playdata* playdata = Playdata::getInstance();
    for (Hero* hero : m_pHeroes) {
        if (const SPlaydataHero* quest = BattleHost::current().questHero(hero->getHeroData().heroNo - 1)) {
            playdata->setDeadHero(quest->trnHeroId, hero->isDead());
        }
    }
    updateHeroSkills();
    if (m_BossSts != BossStsGone) {
        placeEnemy(createEnemy(m_MapMoveSpeed, m_pGameLayer));
    }
    if (getEnableGuardFlag(GuardTreasure) && m_BossSts != BossStsGone) {
        if (TreasureBox* box = createTreasureBox(); box != nullptr && m_pGameLayer != nullptr) {
            m_pGameLayer->addChild(box, 100);
        }
    }
    procConsumItem_AType();
}

void QuestManager::spGainByDistance()
{
    if (!getEnableGuardFlag(GuardSpGain)) {
        m_SpDistance = 0.0f;
        return;
    }
    const SSettingInfo* setting = VleIF::getInstance()->getSettingInfo();
    if (setting != nullptr && static_cast<float>(getMoveMeter(m_SpDistance)) >= setting->spDistance) {
        addSpGain(setting->addSpDistance);
        m_SpDistance = 0.0f;
    }
}

void QuestManager::updateHeroSkills()
{
    const int living = static_cast<int>(m_pHeroes.size()) - m_DeadHeroCount;
    for (Hero* hero : m_pHeroes) {
        hero->setLastLine(living);
        if (getEnableGuardFlag(GuardSkill)) {
            if (!hero->getIsSkillFire() && hero->getLine() == 1) {
                hero->clearSkillCount();
            }
            hero->setIsSkillFire(true);
        } else {
            if (hero->getSkill() != nullptr && hero->getSkill()->isUseSkill()) {
                hero->getSkill()->stopSkill(false, false);
            }
            hero->setIsSkillFire(false);
        }
    }
}

void QuestManager::placeEnemy(Enemy* enemy)
{
    if (enemy == nullptr) {
        return;
    }
    enemy->setTagIndex(m_EnemyTagIndex++);
    if (m_pGameLayer != nullptr) {
        m_pGameLayer->addChild(enemy, 3);
    }
    enemy->move();
    setEnemy(enemy);
    engine::Node* window = engine::Node::create();
    if (m_pGameLayer != nullptr) {
        m_pGameLayer->addChild(window, 5999);
    }
    enemy->setEnemyDataSkillWinNode(window);
    enemy->setSkillWindowNode(window);
    setSpAtkTarget(enemy, SpAtkTargetSpawned);
    if (QuestUtility::isMimic(enemy->getSEnemyParameter()->reactions) != nullptr) {
        enemy->setHpBarVisible(false);
    }
}

void QuestManager::updateCommon()
{
    for (Item* drop : createDropItem(m_MapMoveSpeed)) {
        if (m_pGameLayer != nullptr) {
            m_pGameLayer->addChild(drop, Util::getInstance()->getUniqueNumToPlus() + 5003);
        }
    }
    if (Item* drop = getDropConsumItem()) {
        drop->removeFromParent();
        drop->release();
    }
    if (Item* drop = getDropMaterialItem()) {
        drop->removeFromParent();
        drop->release();
    }
    if (!m_TreasureBoxes.empty()) {
        getTreasureBox();
    }
}
