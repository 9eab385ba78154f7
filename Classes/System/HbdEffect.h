#pragma once

// A master-data effect played as a sprite: frame, particle and sound steps in order. Skill parts
// read its current collision rate, size and offset for their hit tests.

#include "VelorinEngine/VleSkillInfo.h"
#include "engine/Sprite.h"

#include <functional>
#include <vector>

namespace engine {
class Action;
class FiniteTimeAction;
} // namespace engine

class Effect : public engine::Sprite {
public:
    using EndCallback = std::function<void(Effect*)>;
    static constexpr int kParticleTag = 1;

    static Effect* create(engine::Node* parent, const engine::Size& areaSize,
                          const velorinengine::SEffectSetting& setting, const velorinengine::SEffectInfo* info,
                          const EndCallback& endCallback);
    bool init(engine::Node* parent, const engine::Size& areaSize, const velorinengine::SEffectSetting& setting,
              const velorinengine::SEffectInfo* info, const EndCallback& endCallback);
    ~Effect() override;

    // Runs the steps anew; the done callback follows the last step.
    void start(const std::function<void()>& done);

    const velorinengine::SEffectInfo* getEffectInfo() const { return m_EffectInfo; }
    const velorinengine::SEffectSetting& getEffectSetting() const { return m_Setting; }
    float getNowCollisionRate() const { return m_NowCollisionRate; }
    const engine::Size& getNowContentSize() const { return m_NowContentSize; }
    const engine::Vec2& getNowCollisionOffset() const { return m_NowCollisionOffset; }
    bool isShown() const { return m_Shown; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    Effect() = default;
    engine::FiniteTimeAction* frameAction(const velorinengine::SEffectSprite& step);
    engine::FiniteTimeAction* particleAction(const velorinengine::SEffectSprite& step);
    engine::FiniteTimeAction* showAndRun(engine::FiniteTimeAction* first, const velorinengine::SEffectSprite& step);
    void releaseActions();

    const velorinengine::SEffectInfo* m_EffectInfo = nullptr;
    velorinengine::SEffectSetting m_Setting;
    float m_NowCollisionRate = 0.0f;
    engine::Size m_NowContentSize;
    std::vector<engine::Action*> m_Actions; // retained
    engine::Vec2 m_NowCollisionOffset;
    // Set by the first shown step: the per-frame update only hides the effect while the party's
    // special attack runs, it never shows one that has not started.
    bool m_Shown = false;
};
