/*
 * Builds the timed actions for enemy movement, deaths, quest clear and shaking. The movement
 * makers and the two death makers hand back an action for the caller to run, or null when there is
 * nothing to do; questClearAction and makeActionShake run theirs on the node at once. Distances
 * and pauses become seconds through phaseTimes, explosions go through burstAt, and the boss death
 * and the shake share jitterSteps. Callbacks hold raw node pointers, so those nodes must outlive
 * the running action.
 */
#include "System/HbdMotion.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/HbdParticleSystemFix.h"
#include "Utility/kputil/Math.h"
#include "Utility/kputil/Util.h"
#include "engine/ActionInterval.h"
#include "engine/Actions.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

#include <cmath>

namespace {

// Seconds of a move or wait phase; a pattern without speed does not move by action.
bool phaseTimes(const velorinengine::SEnemyAction& movement, float& move, float& wait)
{
    // Also rejects a NaN speed and keeps the divisions below from dividing by zero. With move 100,
    // wait 50 and speed 50 the phases last 2 s and 1 s.
    if (!(movement.speed > 0.0f))
        return false;
    move = movement.move / movement.speed;
    wait = movement.wait / movement.speed;
    return true;
}

// An empty callback still yields an action, so the sequences need no special case.
engine::FiniteTimeAction* call(const Motion::Callback& callback)
{
    return engine::CallFunc::create([callback] {
        if (callback)
            callback();
    });
}

engine::ParticleSystem* burstAt(engine::Node* parent, const std::string& file, const engine::Vec2& at, int z)
{
    engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(file);
    if (particle == nullptr || parent == nullptr)
        return nullptr;
    particle->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    particle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    particle->setPosition(at);
    particle->setAutoRemoveOnFinish(true);
    parent->addChild(particle, z);
    return particle;
}

} // namespace

engine::Action* Motion::makeEnemyActionToStop(const velorinengine::SEnemyAction&)
{
    return nullptr;
}

// Carries timing only, no displacement. second marks the start of each wait and first its end, so
// first is not called when the action starts. With phases of 2 s and 1 s, second comes at 2 s and
// first at 3 s, then it repeats. Without a wait there is nothing to signal.
engine::Action* Motion::makeEnemyActionToStraigh(const velorinengine::SEnemyAction& movement, const Callback& first,
                                                 const Callback& second)
{
    float move = 0.0f;
    float wait = 0.0f;
    if (movement.wait == 0.0f || !phaseTimes(movement, move, wait))
        return nullptr;
    return engine::RepeatForever::create(engine::Sequence::create(engine::DelayTime::create(move), call(second),
                                                                  engine::DelayTime::create(wait), call(first)));
}

// Swings to one side and back, then to the other, so a full cycle ends where it began and
// repeating does not drift. rangeX sets the distance, move and speed only the time: rangeX 30 with
// move 60 and speed 30 takes 2 s per leg, 8 s per cycle without a wait.
engine::Action* Motion::makeWave(const velorinengine::SEnemyAction& movement, const Callback& first,
                                 const Callback& second, bool eased)
{
    float move = 0.0f;
    float wait = 0.0f;
    if (!phaseTimes(movement, move, wait))
        return nullptr;
    float side = movement.rangeX;
    if (movement.startRandom && Math::getInstance()->getRandomInt(0, 1) == 1)
        side = -side;
    auto out = [eased](engine::ActionInterval* a) -> engine::FiniteTimeAction* {
        return eased ? static_cast<engine::FiniteTimeAction*>(engine::EaseQuadraticActionOut::create(a)) : a;
    };
    auto in = [eased](engine::ActionInterval* a) -> engine::FiniteTimeAction* {
        return eased ? static_cast<engine::FiniteTimeAction*>(engine::EaseQuadraticActionIn::create(a)) : a;
    };
    std::vector<engine::FiniteTimeAction*> steps;
    for (float direction : {side, -side}) {
        engine::MoveBy* there = engine::MoveBy::create(move, engine::Vec2(direction, 0.0f));
        steps.push_back(out(there));
        // The pause sits at the far end; without one, both callbacks are left out too.
        if (movement.wait > 0.0f) {
            steps.push_back(call(second));
            steps.push_back(engine::DelayTime::create(wait));
            steps.push_back(call(first));
        }
        steps.push_back(in(there->reverse()));
    }
    return engine::RepeatForever::create(engine::Sequence::createWithList(steps));
}

engine::Action* Motion::makeEnemyActionToSoftWave(const velorinengine::SEnemyAction& movement, const Callback& first,
                                                  const Callback& second)
{
    return makeWave(movement, first, second, true);
}

engine::Action* Motion::makeEnemyActionToSharpWave(const velorinengine::SEnemyAction& movement, const Callback& first,
                                                   const Callback& second)
{
    return makeWave(movement, first, second, false);
}

// The burst and the hiding happen in this call; the returned action only adds 0.3 s before
// endAction. The burst belongs to the parent, so hiding the enemy leaves it visible.
engine::FiniteTimeAction* Motion::makeActionToEnemyDead(engine::FiniteTimeAction* endAction, engine::Node* enemy)
{
    if (enemy == nullptr || enemy->getParent() == nullptr)
        return nullptr;
    burstAt(enemy->getParent(), "particle_enemy_explosion00.plist",
            engine::Vec2(enemy->getPositionX(), enemy->getPositionY() + enemy->getContentSize().height * 0.5f),
            enemy->getLocalZOrder());
    enemy->setOpacity(0);
    if (enemy->getChildByTag(kAuraTag) != nullptr)
        enemy->removeChildByTag(kAuraTag, true);
    return engine::Sequence::create(engine::DelayTime::create(0.3f), endAction);
}

std::vector<engine::FiniteTimeAction*> Motion::jitterSteps(int count, float duration)
{
    // Reseeded with 100 each time: the jitter is the same on every shake and boss death.
    engine::Rand48 jitter(100);
    std::vector<engine::FiniteTimeAction*> steps;
    for (int c = 0; c < count; ++c) {
        // Offsets run from 0 to 4 on each axis; quarter then picks the signs, so 3 with dx 2 and
        // dy 4 gives (-2, -4).
        float dx = static_cast<float>(jitter.next() % 5);
        float dy = static_cast<float>(jitter.next() % 5);
        const long quarter = jitter.next() % 4;
        if (quarter == 1 || quarter == 3)
            dx = -dx;
        if (quarter == 2 || quarter == 3)
            dy = -dy;
        engine::MoveBy* move = engine::MoveBy::create(duration, engine::Vec2(dx, dy));
        // Each step returns to its start, so the node does not wander, and takes twice duration.
        steps.push_back(engine::Sequence::create(move, move->reverse()));
    }
    return steps;
}

// After 2 s the parallel parts start: ten jitters of 0.04 s repeated 20 times last 8 s, the
// explosions 20 x 0.25 = 5 s, the fade 6 s with the final blast after it. The longest part
// decides, so endAction comes at about 10 s and the blast at about 8 s.
engine::FiniteTimeAction* Motion::makeActionToBossEnemyDead(engine::FiniteTimeAction* endAction, engine::Node* boss,
                                                            engine::Node* layer)
{
    if (boss == nullptr)
        return nullptr;
    engine::FiniteTimeAction* jitter = engine::Sequence::createWithList(jitterSteps(10, 0.02f));
    engine::FiniteTimeAction* cycle = engine::Sequence::create(
        engine::CallFunc::create([boss, layer] {
            engine::Sprite* holder = engine::Sprite::create();
            // Without a layer the explosion is skipped but its sound still plays.
            if (layer == nullptr || holder == nullptr)
                return;
            holder->setPosition(boss->getPositionX(), boss->getPositionY() + boss->getContentSize().height * 0.5f);
            burstAt(holder, "particle_enemyboss_explosion.plist", engine::Vec2(), 0);
            layer->addChild(holder, Util::getInstance()->getUniqueNumToPlus());
        }),
        engine::CallFunc::create([] { BattleServices::current().playSe(static_cast<ESoundSe>(29)); }),
        engine::DelayTime::create(0.25f));
    engine::FiniteTimeAction* finalBlast = engine::CallFunc::create([boss] {
        engine::Sprite* holder = engine::Sprite::create();
        if (holder != nullptr) {
            holder->setPosition(boss->getContentSize().width * 0.5f, boss->getContentSize().height * 0.5f);
            burstAt(holder, "particle_explosion_big.plist", engine::Vec2(), 0);
            boss->addChild(holder);
        }
        BattleServices::current().playSe(static_cast<ESoundSe>(27));
    });
    return engine::Sequence::create(
        engine::DelayTime::create(2.0f),
        engine::Spawn::create(engine::TintTo::create(2.0f, 255, 0, 0), engine::Repeat::create(jitter, 20),
                              engine::Repeat::create(cycle, 20),
                              engine::Sequence::create(engine::FadeOut::create(6.0f), finalBlast)),
        endAction);
}

engine::Action* Motion::questClearAction(engine::Node* node)
{
    if (node == nullptr)
        return nullptr;
    // Fractions of the node's size: on 640 x 960 the second burst is at (160, 720). Five bursts
    // 0.5 s apart end the action at 2.5 s.
    static constexpr float kPlaces[5][2] = {
        {0.5f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}, {0.75f, 0.75f}};
    std::vector<engine::FiniteTimeAction*> steps;
    for (const auto& place : kPlaces) {
        const float fx = place[0];
        const float fy = place[1];
        steps.push_back(engine::CallFunc::create([node, fx, fy] {
            const engine::Size& size = node->getContentSize();
            burstAt(node, "particle_quest_clear.plist", engine::Vec2(size.width * fx, size.height * fy), 1000);
            BattleServices::current().playSe(static_cast<ESoundSe>(2));
        }));
        steps.push_back(engine::DelayTime::create(0.5f));
    }
    return node->runAction(engine::Sequence::createWithList(steps));
}

// A fractional count rounds up: 2.5 gives three jitters, at duration 0.05 a shake of 0.3 s. The
// callback follows once the node is back in place.
engine::Action* Motion::makeActionShake(engine::Node* node, float count, float duration, const Callback& callback)
{
    if (node == nullptr || !(count > 0.0f) || !(duration > 0.0f))
        return nullptr;
    std::vector<engine::FiniteTimeAction*> steps = jitterSteps(static_cast<int>(std::ceil(count)), duration);
    if (callback)
        steps.push_back(call(callback));
    return node->runAction(engine::Sequence::createWithList(steps));
}
