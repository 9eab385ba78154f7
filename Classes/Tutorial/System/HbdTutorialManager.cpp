/*
 * Puts the tutorial's rules on top of BattleCore through one shared instance, made on first
 * request. A run starts with initTutorialManager, advances by updateTutorialManager once per frame
 * and ends with clearTutorialManager, while the instance lives on until deleteInstance. Status
 * calls translate between the core's states and the tutorial's numbers. Pictures placed on the
 * field are children of the game layer and are looked up by tag each time, so they are gone as
 * soon as the layer is.
 */
#include "Tutorial/System/HbdTutorialManager.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Character/Enemy/HbdEnemyT.h"
#include "System/Character/HbdHero.h"
#include "System/HbdQuestHost.h"
#include "System/HbdSound.h"
#include "System/HbdWarp.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Sprite.h"

using namespace velorinengine;

namespace {
TutorialManager* g_instance = nullptr;
}

TutorialManager* TutorialManager::getInstance()
{
    if (g_instance == nullptr)
        g_instance = new TutorialManager();
    return g_instance;
}

void TutorialManager::deleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

bool TutorialManager::hasInstance()
{
    return g_instance != nullptr;
}

TutorialManager::TutorialManager() : BattleCore(kTutorialBattle) {}

TutorialManager::~TutorialManager() = default;

void TutorialManager::allInitialize()
{
    BattleCore::allInitialize();
    m_StartWithoutBanner = false;
    m_SwipeHintCount = 0;
}

void TutorialManager::initTutorialManager(EQuestManagerMode mode, int questId, engine::Node* scene, bool noBanner)
{
    init(mode, questId, scene);
    // Set after init, because a reset through allInitialize clears this flag.
    m_StartWithoutBanner = noBanner;
    m_EnemyLock = questId == 2;
}

void TutorialManager::clearTutorialManager()
{
    // The scene deletes its map and its nodes after this: nothing of either may be kept.
    releaseFieldObjects();
    setGameLayer(nullptr);
    setMap(nullptr);
}

void TutorialManager::updateTutorialManager()
{
    update();
}

void TutorialManager::update()
{
    // Replaces the whole start state: this frame moves to battle and runs only the common part,
    // and the core's own battle update begins with the next frame.
    if (BattleCore::getStatus() == QuestStsStart && m_StartWithoutBanner) {
        m_StartWithoutBanner = false;
        BattleCore::setState(QuestStsBattle);
        updateCommon();
        return;
    }
    if (BattleCore::getStatus() == QuestStsClear)
        stopTreasureMove();
    BattleCore::update();
}

ETutorialSts TutorialManager::getStatus() const
{
    // Several core states share one number: warping still reads as battle, and states without a
    // case read as idle.
    switch (BattleCore::getStatus()) {
    case QuestStsStart: return m_StartWithoutBanner ? TutorialStsStartNoBanner : TutorialStsStart;
    case QuestStsBattle:
    case QuestStsWarp: return TutorialStsBattle;
    case QuestStsClear: return TutorialStsTreasureStop;
    case QuestStsGameOver: return TutorialStsGameOver;
    default: return TutorialStsIdle;
    }
}

void TutorialManager::setStatus(ETutorialSts status)
{
    // Read before setState, which restarts it, and put back afterwards: a counter at 40 is still
    // 40 under the new status.
    const int counter = getSubStep();
    setState(status);
    m_SubStep = counter;
}

void TutorialManager::setState(ETutorialSts status)
{
    switch (status) {
    case TutorialStsIdle: BattleCore::setState(QuestStsIdle); break;
    case TutorialStsStart:
    case TutorialStsStartNoBanner:
        BattleCore::setState(QuestStsStart);
        // Written on a plain start as well, so a skip left over from an earlier request does not
        // carry over.
        m_StartWithoutBanner = status == TutorialStsStartNoBanner;
        break;
    case TutorialStsBattle: BattleCore::setState(QuestStsBattle); break;
    case TutorialStsTreasureStop: BattleCore::setState(QuestStsClear); break;
    case TutorialStsGameOver: BattleCore::setState(QuestStsGameOver); break;
    }
}

void TutorialManager::setEnableGuardFlag(ETutorialGuardType type, bool on)
{
    if (type >= 1 && type <= kGuardCount)
        setGuardNumber(type, on);
}

bool TutorialManager::getEnableGuardFlag(ETutorialGuardType type) const
{
    return type >= 1 && type <= kGuardCount && getGuardNumber(type);
}

// --- the party ---

void TutorialManager::setHeroesDirection(ECharDirection direction)
{
    for (Hero* hero : m_pHeroes)
        hero->setCharDirection(direction);
}

void TutorialManager::movePosToHero(const engine::Vec2& position)
{
    if (Hero* front = getHero(0))
        front->setMovePoint(engine::Vec2(position.x, kHeroStartY));
}

void TutorialManager::damageDying()
{
    for (Hero* hero : m_pHeroes) {
        SDamageData damage;
        damage.noPushBack = true;
        damage.kind = 2;
        // A loss is a negative value: with 120 hit points this gives -119 and leaves 1, and with 1
        // hit point it gives 0.
        damage.value = 1 - hero->getNowHitPoint();
        damage.se = static_cast<ESoundSe>(20);
        damage.critical = false;
        hero->setDamage(damage);
    }
}

void TutorialManager::extractionHero(int index)
{
    // Also covers an empty party, so there is a hero at index 0 below.
    if (index < 0 || index >= static_cast<int>(m_pHeroes.size()))
        return;
    Hero* chosen = m_pHeroes[static_cast<size_t>(index)];
    Hero* front = m_pHeroes[0];
    const int chosenLine = chosen->getLine();
    const engine::Vec2 place = front->getPosition();
    std::swap(m_pHeroes[0], m_pHeroes[static_cast<size_t>(index)]);
    chosen->setPosition(place);
    // The target is set to the same spot, so the hero does not walk on towards an earlier one.
    chosen->setMovePoint(place);
    chosen->setLine(1);
    chosen->setIsSquad(false);
    // When the front hero itself is chosen, writing the old line back would undo the setLine(1)
    // above.
    if (front != chosen)
        front->setLine(chosenLine);
    for (size_t i = 1; i < m_pHeroes.size(); ++i)
        m_pHeroes[i]->setVisible(false);
}

void TutorialManager::lineRotatedBySwipe()
{
    engine::Node* overlay = host().getGuideLayer();
    engine::Node* guide = overlay != nullptr ? overlay->getChildByTag(kSwipeGuideTag) : nullptr;
    if (guide == nullptr)
        return;
    // Quest 2 shows the guide twice; the second goes with a swipe only in hero 26's lesson.
    const Hero* front = getHero(0);
    const bool lessonHero =
        front != nullptr && front->getHeroParameter() != nullptr && front->getHeroParameter()->no == kSecondGuideHeroNo;
    // At count 0 any front hero's swipe removes the guide, at 1 only the lesson hero's does, and
    // from 2 on it stays.
    if (m_SwipeHintCount == 0 || (m_SwipeHintCount == 1 && lessonHero)) {
        guide->removeFromParent();
        ++m_SwipeHintCount;
    }
}

// --- enemies ---

Enemy* TutorialManager::createTutorialEnemy(float speed, const engine::Vec2& position, int enemyId, bool active)
{
    if (enemyId == -1)
        return nullptr;
    const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(enemyId);
    // A record that carries another number than the one asked for counts as missing.
    if (info == nullptr || info->no != enemyId)
        return nullptr;
    EnemyTutorial* enemy = EnemyTutorial::create(*info, engine::Vec2(0.0f, 0.0f), speed, info->level);
    if (enemy == nullptr)
        return nullptr;
    enemy->setIsActive(active);
    enemy->setPosition(position);
    if (Hero* front = getHero(0))
        enemy->setHeadrY(front->getHeadPos().y);
    // Registered last, once its position, activity and head height are set.
    registerEnemy(enemy, false);
    return enemy;
}

// --- field objects ---

engine::Node* TutorialManager::getWarpholeObject() const
{
    return getWarp();
}

engine::Node* TutorialManager::placeFieldPicture(const char* picture, int tag, float y)
{
    engine::Node* scene = getGameLayer();
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(picture);
    if (scene == nullptr || sprite == nullptr)
        return nullptr;
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // A negative y means above the field: a picture 100 high gets its centre at kFieldTop + 100,
    // so its lower edge is 50 above the top.
    sprite->setPosition(kHeroStartX, y < 0.0f ? sprite->getContentSize().height + kFieldTop : y);
    scene->addChild(sprite, kFieldObjectZ, tag);
    return sprite;
}

engine::Node* TutorialManager::fieldObject(int tag) const
{
    return getGameLayer() != nullptr ? getGameLayer()->getChildByTag(tag) : nullptr;
}

void TutorialManager::initBossDorpItem()
{
    if (engine::Node* item = placeFieldPicture("quest_commnitem.png", kBossDropItemTag, -1.0f))
        item->setPositionY(kFieldTop - (item->getContentSize().height * 0.5f + 20.0f));
}

void TutorialManager::updateBossDorpItem()
{
    engine::Node* item = fieldObject(kBossDropItemTag);
    if (item == nullptr)
        return;
    item->setPositionY(item->getPositionY() - getMapMoveSpeed());
    for (const Hero* hero : m_pHeroes) {
        // Only heights are compared, not x. The first hero reached takes the item, and the loop
        // must end there because the item has been removed.
        if (item->getPositionY() < hero->getPositionY() + hero->getContentSize().height * 0.5f) {
            services().playSe(SoundSePickUp);
            item->removeFromParent();
            return;
        }
    }
}

void TutorialManager::initTown()
{
    placeFieldPicture("quest_town.png", kTownTag, -1.0f);
}

void TutorialManager::updateTown()
{
    if (engine::Node* town = fieldObject(kTownTag))
        town->setPositionY(town->getPositionY() - getMapMoveSpeed());
}

int TutorialManager::getCollisionTownIndex() const
{
    const engine::Node* town = fieldObject(kTownTag);
    if (town == nullptr)
        return -1;
    const engine::Rect area = Math::getInstance()->makeRect(town, 1.0f, 0, 0);
    // Goes through the party in its current order, so when several heroes touch the town the
    // foremost index is returned.
    for (size_t i = 0; i < m_pHeroes.size(); ++i)
        if (bodyRect(m_pHeroes[i]).intersectsRect(area))
            return static_cast<int>(i);
    return -1;
}
