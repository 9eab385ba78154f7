/*
 * Lets the party walk a town map by driving a BattleField built on the shared QuestManager. init()
 * adds the map and then adopts the heroes, onEnter() makes the screen the run's game layer and
 * starts listening, and onExit() takes both back. update() moves the field once the sequence has
 * reached SeqWalk.
 */
#include "Scene/HbdSceneGameTown.h"

#include "System/HbdQuestManager.h"

#include "engine/Scene.h"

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

SceneGameTown::SceneGameTown() : m_BattleField(std::make_unique<BattleField>(*QuestManager::getInstance())) {}

SceneGameTown::~SceneGameTown() = default;

bool SceneGameTown::init()
{
    if (!SceneBase::init())
        return false;
    setContentSize(engine::Size(640, 1136));
    if (!m_BattleField->addTownMap(this, kTownMap, kTownMapSpeed))
        return false;
    m_BattleField->adoptHeroes(this);
    return true;
}

void SceneGameTown::onEnter()
{
    SceneBase::onEnter();
    QuestManager::getInstance()->setGameLayer(this);
    m_BattleField->listen(this);
}

void SceneGameTown::onExit()
{
    // The run holds its game layer: it lets go here, or the two would keep each other alive.
    QuestManager::getInstance()->setGameLayer(nullptr);
    // Only this screen's own map is taken out of the run; a different one set in the meantime
    // stays.
    if (QuestManager::getInstance()->getMap() == &m_BattleField->map())
        QuestManager::getInstance()->setMap(nullptr);
    m_BattleField->stopListening();
    SceneBase::onExit();
}

void SceneGameTown::update(float dt)
{
    SceneBase::update(dt);
    if (m_Sequence == SeqStart) {
        setSequence(SeqWalk);
        // Set after the sequence change, since walking needs both SeqWalk and step 1; the first
        // walk() comes a frame later.
        m_SeqStep = 1;
    } else if (m_Sequence == SeqWalk && m_SeqStep == 1) {
        m_BattleField->walk();
    }
}

void SceneGameTown::onClickSpAtkButton()
{
    QuestManager::getInstance()->startSpAttack();
}

} // namespace velorin
