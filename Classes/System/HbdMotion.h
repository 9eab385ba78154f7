#pragma once

// Engine actions of the battle: enemy movement patterns, normal and boss deaths, the quest-clear
// bursts and a shake.

#include "VelorinEngine/VleCharInfo.h"
#include "engine/Node.h"

#include <cstdint>
#include <functional>

namespace engine {
class Action;

class FiniteTimeAction;
} // namespace engine

class Motion : public engine::Node {
public:
    using Callback = std::function<void()>;
    static constexpr int kAuraTag = 2600004;

    static engine::Action* makeEnemyActionToStop(const velorinengine::SEnemyAction& movement);
    static engine::Action* makeEnemyActionToStraigh(const velorinengine::SEnemyAction& movement, const Callback& first,
                                                    const Callback& second);
    static engine::Action* makeEnemyActionToSoftWave(const velorinengine::SEnemyAction& movement, const Callback& first,
                                                     const Callback& second);
    static engine::Action* makeEnemyActionToSharpWave(const velorinengine::SEnemyAction& movement,
                                                      const Callback& first, const Callback& second);

    static engine::FiniteTimeAction* makeActionToEnemyDead(engine::FiniteTimeAction* endAction, engine::Node* enemy);
    static engine::FiniteTimeAction* makeActionToBossEnemyDead(engine::FiniteTimeAction* endAction, engine::Node* boss,
                                                               engine::Node* layer);
    static engine::Action* questClearAction(engine::Node* node);
    static engine::Action* makeActionShake(engine::Node* node, float count, float duration, const Callback& callback);

    // The jitter steps of a shake or the boss death: a move by up to 4 pixels and back.
    static std::vector<engine::FiniteTimeAction*> jitterSteps(int count, float duration);

private:
    static engine::Action* makeWave(const velorinengine::SEnemyAction& movement, const Callback& first,
                                    const Callback& second, bool eased);
};
