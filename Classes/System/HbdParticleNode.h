#pragma once

// A particle emitter as the battle needs it headlessly: read from a particle file (emission
// angle, gravity, emitter mode, duration, texture), placed, and removed when its emission ends
// if asked to. It draws nothing; its texture gives its size.

#include "engine/Sprite.h"

#include <string>

class ParticleNode : public engine::Sprite {
public:
    enum class PositionType { Free, Relative, Grouped };
    static constexpr int kGravityMode = 0;

    static ParticleNode* create(const std::string& file);
    virtual bool initWithFile(const std::string& file) override;
    void onEnter() override;

    void setPositionType(PositionType type) { m_PositionType = type; }
    PositionType getPositionType() const { return m_PositionType; }
    void setAutoRemoveOnFinish(bool on) { m_AutoRemove = on; }
    bool isAutoRemoveOnFinish() const { return m_AutoRemove; }
    float getAngle() const { return m_Angle; }
    void setAngle(float angle) { m_Angle = angle; }
    int getEmitterMode() const { return m_EmitterMode; }
    const engine::Vec2& getGravity() const { return m_Gravity; }
    void setGravity(const engine::Vec2& gravity) { m_Gravity = gravity; }
    // Seconds of emission; -1 emits for ever.
    float getDuration() const { return m_Duration; }
    const std::string& getFile() const { return m_File; }
    // The texture's size in pixels (0 x 0 without one).
    engine::Size getTextureSize() const;

protected:
    ParticleNode() = default;

private:
    std::string m_File;
    PositionType m_PositionType = PositionType::Free;
    bool m_AutoRemove = false;
    float m_Angle = 0.0f;
    int m_EmitterMode = kGravityMode;
    engine::Vec2 m_Gravity;
    float m_Duration = -1.0f;
};
