#include "Tutorial/System/HbdTutorialManager.h"

#include "System/Character/HbdHero.h"
#include "System/HbdWarp.h"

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
    m_StartWithoutBanner = noBanner;
    m_EnemyLock = questId == 2;
}

void TutorialManager::clearTutorialManager() {}

void TutorialManager::updateTutorialManager()
{
    update();
}

ETutorialSts TutorialManager::getStatus() const
{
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

void TutorialManager::setHeroesDirection(ECharDirection) {}

void TutorialManager::movePosToHero(const engine::Vec2&) {}

void TutorialManager::damageDying() {}

void TutorialManager::extractionHero(int) {}

Enemy* TutorialManager::createTutorialEnemy(float, const engine::Vec2&, int, bool)
{
    return nullptr;
}

engine::Node* TutorialManager::getWarpholeObject() const
{
    return getWarp();
}

void TutorialManager::initBossDorpItem() {}

void TutorialManager::updateBossDorpItem() {}

void TutorialManager::initTown() {}

void TutorialManager::updateTown() {}

int TutorialManager::getCollisionTownIndex() const
{
    return -1;
}

void TutorialManager::lineRotatedBySwipe() {}
