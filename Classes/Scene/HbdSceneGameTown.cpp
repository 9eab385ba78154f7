#include "Scene/HbdSceneGameTown.h"

#include "Scene/QuestTouchListener.h"
#include "System/Character/HbdHero.h"
#include "System/HbdQuestManager.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Scene.h"
#include "engine/Vector.h"

namespace velorin {

engine::Scene* SceneGameTown::createScene(ECmMenu menu, bool fade)
{
    SceneGameTown* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneGameTown* SceneGameTown::create()
{
    auto* screen = new SceneGameTown();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

SceneGameTown::~SceneGameTown()
{
    if (m_Listener != nullptr)
        m_Listener->release();
}

bool SceneGameTown::init()
{
    if (!SceneBase::init())
        return false;
    setContentSize(engine::Size(640, 1136));
    const std::string name = velorinengine::VleManager::getFileNameMap(kTownMap);
    if (!m_Map.addTiledMap(this, m_Pieces, std::vector<std::string>(4, name), false)) {
        KPLOG("the town map %s cannot be made", name.c_str());
        return false;
    }
    m_Map.setMapSpeed(kTownMapSpeed);
    QuestManager* run = QuestManager::getInstance();
    run->setMap(&m_Map);
    run->clearEnemies();
    for (Hero* hero : run->getHeros()) {
        engine::RefPtr<Hero> keep(hero);
        hero->removeFromParent();
        hero->setIsSkillFire(false);
        addChild(hero, 1);
    }
    m_Listener = makeQuestTouchListener();
    m_Listener->retain();
    return true;
}

void SceneGameTown::onEnter()
{
    SceneBase::onEnter();
    QuestManager::getInstance()->setGameLayer(this);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_Listener, this);
}

void SceneGameTown::onExit()
{
    // The run holds its game layer: it lets go here, or the two would keep each other alive.
    QuestManager::getInstance()->setGameLayer(nullptr);
    if (QuestManager::getInstance()->getMap() == &m_Map)
        QuestManager::getInstance()->setMap(nullptr);
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_Listener);
    SceneBase::onExit();
}

void SceneGameTown::update(float dt)
{
    SceneBase::update(dt);
    if (m_Sequence == SeqStart) {
        setSequence(SeqWalk);
        m_SeqStep = 1;
    } else if (m_Sequence == SeqWalk && m_SeqStep == 1) {
        walk();
    }
}

void SceneGameTown::walk()
{
    QuestManager* run = QuestManager::getInstance();
    for (int i = 0; i < 4; ++i)
        m_Map.setMapPostion(i, m_Pieces);
    run->setMapMoveSpeed(m_Map.getMapSpeed());
    Hero* front = run->getHero(0);
    for (Hero* hero : run->getHeros()) {
        if (front != nullptr)
            hero->setHeadPos(front->getHeadPos(), front->getPosition());
    }
    run->updateQuestManager();
}

void SceneGameTown::onClickSpAtkButton()
{
    QuestManager::getInstance()->startSpAttack();
}

} // namespace velorin
