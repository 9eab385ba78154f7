/*
 * Sets up what a battle plays on and hands it to the core: the map, the four heroes and the touch
 * listener. A map or hero that cannot be made is logged and returned as false, so the caller has
 * to check before it goes on. The map, its pieces and the frame live in this object while the core
 * holds a pointer to the map, so the field has to outlast the core's use of it. walk moves the
 * party without a battle frame, and continueBattle resumes after a game over.
 */
#include "System/Battle/HbdBattleField.h"

#include "System/Battle/HbdBattleCore.h"
#include "System/Battle/HbdBattleServices.h"
#include "System/Battle/HbdQuestUtility.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdPlaydataRecords.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Vector.h"

#include <string>
#include <vector>

using velorinengine::VleIF;
using velorinengine::VleManager;

// The frame keeps the addresses of the map and the pieces, which are declared before it and so are
// built first and destroyed last.
BattleField::BattleField(BattleCore& core) : m_Core(core), m_Frame(core, &m_Map, &m_Pieces)
{
    // One touch at a time, every phase handed to the core (which always claims the touch that
    // begins).
    m_Listener = engine::EventListenerTouchOneByOne::create();
    m_Listener->retain(); // the dispatcher may let go of it first (an engine reset)
    // The callbacks hold this object's address, so the listener must be off the dispatcher before
    // the object goes.
    m_Listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return m_Core.onTouchBegan(touch); };
    m_Listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { m_Core.onTouchMoved(touch); };
    m_Listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { m_Core.onTouchEnded(touch); };
    m_Listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) { m_Core.onTouchCancelled(touch); };
}

// Takes the listener off the dispatcher first, then gives up the reference taken in the
// constructor.
BattleField::~BattleField()
{
    stopListening();
    m_Listener->release();
}

bool BattleField::addPhaseMap(engine::Node* field, const velorinengine::SPhaseData& phase)
{
    if (!m_Map.addTiledMap(field, m_Pieces, VleManager::getFileNameMap(phase.mapNo), true)) {
        KPLOG("the quest cannot be played: map %d cannot be made\n", phase.mapNo);
        return false;
    }
    // A value of 0 means the record does not set it: mapSpeed 0 with speed 2 gives 2. The shift
    // below follows the same rule.
    const float speed = phase.mapSpeed != 0 ? phase.mapSpeed : phase.speed;
    m_Map.setMapSpeed(speed);
    m_Map.setShiftVal(static_cast<float>(phase.mapShift != 0 ? phase.mapShift : phase.shift));
    m_Core.setMap(&m_Map);
    // The core needs the same speed as the map, because it moves the warp hole by it.
    m_Core.setMapMoveSpeed(speed);
    return true;
}

// Repeats one map file four times. Unlike addPhaseMap it leaves the shift and the core's own move
// speed as they are.
bool BattleField::addTownMap(engine::Node* field, int mapNo, float speed)
{
    const std::string name = VleManager::getFileNameMap(mapNo);
    if (!m_Map.addTiledMap(field, m_Pieces, std::vector<std::string>(4, name), false)) {
        KPLOG("the town map %s cannot be made\n", name.c_str());
        return false;
    }
    m_Map.setMapSpeed(speed);
    m_Core.setMap(&m_Map);
    return true;
}

// Works in two passes: all four heroes are made before the first is put on the field, so a failure
// leaves none of the new ones there, though the core already has those made before it.
bool BattleField::addHeroes(engine::Node* field, EHeroDress dress)
{
    m_Core.clearHeros();
    for (int line = 1; line <= 4; ++line) {
        const SPlaydataHero* hero = m_Core.services().questHero(line - 1);
        const velorinengine::SHeroInfo* info =
            hero != nullptr ? VleIF::getInstance()->getHeroInfo(hero->heroId) : nullptr;
        Warrior* warrior =
            info != nullptr
                ? Warrior::create(*info, line, engine::Vec2(BattleCore::kHeroStartX, BattleCore::kHeroStartY), true)
                : nullptr;
        // Catches all three failures: no quest hero in that place, no record for its id, or a hero
        // that could not be created.
        if (warrior == nullptr) {
            KPLOG("the quest cannot be played: hero %d cannot be made\n", line);
            return false;
        }
        if (dress == EHeroDress::Screen)
            warrior->setIsSquad(false);
        m_Core.setHero(line - 1, warrior);
    }
    for (Hero* hero : m_Core.getHeros()) {
        // Lines run from 1 to 4, tag indexes from 0 to 3.
        hero->setTagIndex(hero->getLine() - 1);
        field->addChild(hero, 1);
        // A bare hero gets neither the skill window nor the particle.
        if (dress == EHeroDress::Bare)
            continue;
        engine::Node* skillWindow = engine::Node::create();
        field->addChild(skillWindow, kSkillWindowZ);
        hero->setSkillWindowNode(skillWindow);
        if (engine::ParticleSystemQuad* sparkle = engine::ParticleSystemQuad::create("particle_attack_00.plist")) {
            sparkle->setAutoRemoveOnFinish(true);
            sparkle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            const engine::Size size = hero->getContentSize();
            sparkle->setPosition(size.width / 2, size.height / 2);
            // Placed behind the hero and hidden until something shows it. A particle that cannot
            // be loaded is left out and the hero is still used.
            sparkle->setVisible(false);
            hero->addChild(sparkle, -1, BattleCore::kAttackSparkleTag);
        }
    }
    m_Core.clearEnemies();
    return true;
}

void BattleField::adoptHeroes(engine::Node* field)
{
    m_Core.clearEnemies();
    for (Hero* hero : m_Core.getHeros()) {
        // Holds a reference across the move; leaving the old parent could otherwise free the hero
        // before the new field takes it.
        engine::RefPtr<Hero> keep(hero);
        hero->removeFromParent();
        hero->setIsSkillFire(false);
        field->addChild(hero, 1);
    }
}

void BattleField::listen(engine::Node* field)
{
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_Listener, field);
    // Remembered so that stopListening, which the destructor calls as well, removes the listener
    // only if it was added.
    m_Listening = true;
}

void BattleField::stopListening()
{
    // Only this field's own listener goes: the engine's other listeners (a driver's, a tool's)
    // are not the field's to remove.
    if (m_Listening) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(m_Listener);
        m_Listening = false;
    }
}

// Scrolls first, then gives each hero the front hero's head position and place before the core
// updates. With no front hero that part is skipped and the core still updates.
void BattleField::walk()
{
    m_Frame.scroll();
    Hero* front = m_Core.getHero(0);
    for (Hero* hero : m_Core.getHeros())
        if (front != nullptr)
            hero->setHeadPos(front->getHeadPos(), front->getPosition());
    m_Core.update();
}

void BattleField::continueBattle()
{
    for (Hero* hero : m_Core.getHeros()) {
        hero->setNowHitPoint(hero->getMaxHitPoint() - hero->getNowHitPoint());
        hero->setStatus(HeroStatusNormal);
        hero->setLastStatus(HeroStatusNormal);
        hero->startAnime();
        hero->setInvincibleEffectId(QuestUtility::setStatusEffectInvincible(hero, kContinueInvincibleSeconds));
        if (!hero->getIsSkillFire() && hero->getLine() == 1)
            hero->clearSkillCount();
        hero->setIsSkillFire(true);
    }
    const int boss = m_Core.getEnemyStatus();
    // Both ends of the range count, so the boss music plays from the waiting room state up to the
    // boss on the field.
    m_Core.services().playBgm(boss >= BossStsWaitRoom && boss <= BossStsOnField ? SoundBgmBoss : SoundBgmQuest);
    m_Core.resetLine();
    m_Core.setState(QuestStsBattle);
    m_Core.clearDeadHeroCount();
}
