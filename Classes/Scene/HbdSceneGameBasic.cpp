#include "Scene/HbdSceneGameBasic.h"

#include "Scene/HbdSceneGameResult.h"
#include "Scene/SceneFactory.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdQuestPlayFrame.h"
#include "System/HbdSound.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Scene.h"
#include "engine/Widget.h"

namespace velorin {

using velorinengine::VleIF;
using velorinengine::VleManager;

engine::Scene* SceneGameBasic::createScene(ECmMenu menu, bool fade)
{
    SceneGameBasic* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneGameBasic* SceneGameBasic::create()
{
    auto* screen = new SceneGameBasic();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

SceneGameBasic::SceneGameBasic() = default;

SceneGameBasic::~SceneGameBasic()
{
    if (m_Listener != nullptr)
        m_Listener->release();
}

void SceneGameBasic::onExit()
{
    // The run holds the screen as its game layer: it lets go here, or the two would keep each
    // other alive.
    QuestManager* run = QuestManager::getInstance();
    run->setHost(nullptr);
    run->clearQuestManager();
    run->setGameLayer(nullptr);
    if (m_Listener != nullptr)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_Listener);
    SceneBase::onExit();
}

bool SceneGameBasic::init()
{
    if (!SceneBase::init())
        return false;
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    if (quest == nullptr || quest->questId <= 0) {
        KPLOG("no quest record to play");
        return false;
    }
    const std::string why = QuestManager::checkQuestPlayable(quest->questId);
    if (!why.empty()) {
        KPLOG("the quest cannot be played: %s", why.c_str());
        return false;
    }
    const velorinengine::SQuestInfo* info = VleIF::getInstance()->getQuestInfo(quest->questId);
    const velorinengine::SPhaseData& phase = info->phases.at(1);
    setContentSize(engine::Size(640, 1136));

    QuestManager* run = QuestManager::getInstance();
    run->initQuestManager(QuestModeNormal, quest->questId, this);
    run->setHost(this);
    if (!m_Map.addTiledMap(this, m_Pieces, VleManager::getFileNameMap(phase.mapNo), true)) {
        KPLOG("the quest cannot be played: map %d cannot be made", phase.mapNo);
        return false;
    }
    m_Map.setMapSpeed(phase.mapSpeed);
    m_Map.setShiftVal(static_cast<float>(phase.mapShift));
    run->setMap(&m_Map);
    run->setMapMoveSpeed(phase.mapSpeed);
    VleManager::getInstance()->loadTexture("ui_quest");

    run->clearHeros();
    for (int line = 1; line <= 4; ++line) {
        const size_t index = static_cast<size_t>(line - 1);
        const velorinengine::SHeroInfo* hero =
            index < quest->heroes.size() ? VleIF::getInstance()->getHeroInfo(quest->heroes[index].heroId) : nullptr;
        Warrior* warrior =
            hero != nullptr
                ? Warrior::create(*hero, line, engine::Vec2(QuestManager::kHeroStartX, QuestManager::kHeroStartY), true)
                : nullptr;
        if (warrior == nullptr) {
            KPLOG("the quest cannot be played: hero %d cannot be made", line);
            return false;
        }
        warrior->setTagIndex(line - 1);
        addChild(warrior, 1);
        run->setHero(line - 1, warrior);
    }
    run->clearEnemies();
    m_PlayFrame = std::make_unique<QuestPlayFrame>(&m_Map, &m_Pieces);

    m_Listener = engine::EventListenerTouchOneByOne::create();
    m_Listener->onTouchBegan = [](engine::Touch* touch, engine::Event*) {
        return QuestManager::getInstance()->onTouchBegan(touch);
    };
    m_Listener->onTouchMoved = [](engine::Touch* touch, engine::Event*) {
        QuestManager::getInstance()->onTouchMoved(touch);
    };
    m_Listener->onTouchEnded = [](engine::Touch* touch, engine::Event*) {
        QuestManager::getInstance()->onTouchEnded(touch);
    };
    m_Listener->onTouchCancelled = [](engine::Touch* touch, engine::Event*) {
        QuestManager::getInstance()->onTouchCancelled(touch);
    };
    // Registered while the screen is on stage: a director reset between making the screen and
    // running it drops every registered listener.
    m_Listener->retain();
    return true;
}

void SceneGameBasic::onEnter()
{
    SceneBase::onEnter();
    if (m_Listener != nullptr && !m_Leaving)
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_Listener, this);
}

void SceneGameBasic::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    case SeqStart:
        setSequence(SeqPlay);
        m_SeqStep = 1;
        break;
    case SeqPlay: seqGamePlay(); break;
    case SeqGameOver: seqGameOver(); break;
    case SeqClear: seqResultClear(); break;
    default: break;
    }
}

void SceneGameBasic::seqGamePlay()
{
    QuestManager* run = QuestManager::getInstance();
    run->setTopLayer(getOverlayLayer());
    if (m_SeqStep == 1) {
        if (run->getStatus() == QuestStsClear) {
            setSequence(SeqClear);
            return;
        }
        if (run->getStatus() == QuestStsGameOver) {
            setSequence(SeqGameOver);
            return;
        }
    }
    m_PlayFrame->play();
    ++m_PlayedFrames;
}

void SceneGameBasic::seqResultClear()
{
    switch (m_SeqStep) {
    case 0:
        if (++m_SeqFrame > kClearWaitFrames - 1) {
            m_SeqStep = 1;
            m_SeqFrame = 0;
        }
        break;
    case 1:
        if (m_SeqFrame++ == 0)
            QuestManager::getInstance()->effectClear([this] {
                m_SeqStep = 2;
                m_SeqFrame = 0;
            });
        Sound::getInstance()->stopBgmFadeOut(4);
        break;
    case 2: {
        if (m_Leaving)
            break;
        engine::Scene* result = SceneGameResult::createScene(CmMenuMenu, false);
        if (result == nullptr) {
            KPLOG("no clear result to show");
            m_SeqStep = -1;
            break;
        }
        m_Leaving = true;
        m_SeqStep = 3;
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_Listener);
        engine::Director::getInstance()->replaceScene(result);
        break;
    }
    default: break;
    }
}

void SceneGameBasic::seqGameOver()
{
    QuestManager* run = QuestManager::getInstance();
    run->procEnemy();
    run->procBattle();
    if (m_Leaving)
        return;
    engine::Scene* retire = SceneFactory::create(EScreen::GameRetireResult, CmMenuMenu, false);
    if (retire == nullptr)
        return;
    m_Leaving = true;
    Sound::getInstance()->stopBgm();
    replaceWithScene(retire);
}

void SceneGameBasic::onClickSpAtkButton()
{
    QuestManager::getInstance()->startSpAttack();
}

void SceneGameBasic::disablePauseButton()
{
    engine::Node* overlay = getOverlayLayer();
    if (auto* pause =
            overlay != nullptr ? dynamic_cast<engine::Widget*>(overlay->getChildByTag(NodeTagPauseButton)) : nullptr)
        pause->setEnabled(false);
}

} // namespace velorin
