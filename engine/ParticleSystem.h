#pragma once

#include "engine/Node.h"
#include "engine/Texture2D.h"
#include "engine/Vector.h"

#include <string>

namespace engine {

class PlistValue;

// A particle emitter read from a particle plist. Headless, no particle is made or drawn: the
// system keeps the file's settings (all settable, so subclasses can correct files in an
// overridden initWithFile) and runs the emitter's clock.
//
// Lifetime, stepped by its per-frame update while on stage:
//   active while elapsed < duration (duration -1: for ever); the update in which elapsed
//   reaches the duration stops the emitter (a 1 s system stops in its 60th frame on stage);
//   the particles emitted last still live up to life + life variance after that, and when that
//   time has passed too the system is finished; with auto-remove on it then removes itself
//   from its parent (with cleanup). stopSystem() stops the emitter at once, resetSystem()
//   starts it again from elapsed 0 (also after it finished, while it is still held).
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;

    // Null (with a log line) when the file is missing or not a particle plist.
    static ParticleSystem* create(const std::string& plistFile);
    // Reads the file (through the search paths; one parse per file, shared) and applies it.
    virtual bool initWithFile(const std::string& plistFile);
    // `plistPath`: where the settings came from, for the texture file next to it.
    virtual bool initWithDictionary(const PlistValue& dictionary, const std::string& plistPath);
    // Forgets the parsed files.
    static void purgeCache();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Lifetime.
    bool isActive() const { return m_Active; }
    float getElapsed() const { return static_cast<float>(m_Elapsed); }
    // The emitter stopped and its last particles are gone.
    bool isFinished() const;
    void stopSystem();
    void resetSystem();
    // For tests ("finish now"): stops the emitter and lets its particles go at once, so the next
    // update finishes the system.
    void finishNow();
    void setAutoRemoveOnFinish(bool autoRemove) { m_AutoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_AutoRemoveOnFinish; }

    const std::string& getFile() const { return m_File; }

    // Settings from the file.
    float getDuration() const { return m_Duration; }
    void setDuration(float duration) { m_Duration = duration; }
    Mode getEmitterMode() const { return m_Mode; }
    void setEmitterMode(Mode mode) { m_Mode = mode; }
    PositionType getPositionType() const { return m_PositionType; }
    void setPositionType(PositionType type) { m_PositionType = type; }
    int getTotalParticles() const { return m_TotalParticles; }
    void setTotalParticles(int count) { m_TotalParticles = count; }
    float getEmissionRate() const { return m_EmissionRate; }
    void setEmissionRate(float rate) { m_EmissionRate = rate; }
    float getLife() const { return m_Life; }
    void setLife(float life) { m_Life = life; }
    float getLifeVar() const { return m_LifeVar; }
    void setLifeVar(float lifeVar) { m_LifeVar = lifeVar; }
    float getAngle() const { return m_Angle; }
    void setAngle(float degrees) { m_Angle = degrees; }
    float getAngleVar() const { return m_AngleVar; }
    void setAngleVar(float degrees) { m_AngleVar = degrees; }
    float getStartSize() const { return m_StartSize; }
    void setStartSize(float size) { m_StartSize = size; }
    float getEndSize() const { return m_EndSize; }
    void setEndSize(float size) { m_EndSize = size; }
    const Vec2& getSourcePosition() const { return m_SourcePosition; }
    void setSourcePosition(const Vec2& position) { m_SourcePosition = position; }
    const Vec2& getPosVar() const { return m_PosVar; }
    void setPosVar(const Vec2& variance) { m_PosVar = variance; }
    // Gravity mode (kept in either mode).
    const Vec2& getGravity() const { return m_Gravity; }
    void setGravity(const Vec2& gravity) { m_Gravity = gravity; }
    float getSpeed() const { return m_Speed; }
    void setSpeed(float speed) { m_Speed = speed; }
    float getSpeedVar() const { return m_SpeedVar; }
    void setSpeedVar(float speedVar) { m_SpeedVar = speedVar; }
    // Radius mode (kept in either mode).
    float getStartRadius() const { return m_StartRadius; }
    void setStartRadius(float radius) { m_StartRadius = radius; }
    float getEndRadius() const { return m_EndRadius; }
    void setEndRadius(float radius) { m_EndRadius = radius; }
    float getRotatePerSecond() const { return m_RotatePerSecond; }
    void setRotatePerSecond(float degrees) { m_RotatePerSecond = degrees; }

    // The particle picture: the file the plist names (next to the plist, else through the search
    // paths), else the picture embedded in the plist, else a stand-in of the default size.
    // Never null after a successful init.
    Texture2D* getTexture() const { return m_Texture.get(); }
    void setTexture(Texture2D* texture)
    {
        if (texture != nullptr)
            m_Texture.reset(texture);
    }

    std::string getDescription() const override;

    ParticleSystem() = default;

private:
    double lingerTime() const;

    std::string m_File;
    bool m_Active = true;
    double m_Elapsed = 0;
    double m_SinceStop = 0;
    bool m_ParticlesGone = false; // finishNow
    bool m_AutoRemoveOnFinish = false;

    float m_Duration = DURATION_INFINITY;
    Mode m_Mode = Mode::GRAVITY;
    PositionType m_PositionType = PositionType::FREE;
    int m_TotalParticles = 0;
    float m_EmissionRate = 0;
    float m_Life = 0;
    float m_LifeVar = 0;
    float m_Angle = 0;
    float m_AngleVar = 0;
    float m_StartSize = 0;
    float m_EndSize = 0;
    Vec2 m_SourcePosition;
    Vec2 m_PosVar;
    Vec2 m_Gravity;
    float m_Speed = 0;
    float m_SpeedVar = 0;
    float m_StartRadius = 0;
    float m_EndRadius = 0;
    float m_RotatePerSecond = 0;
    RefPtr<Texture2D> m_Texture;
};

} // namespace engine
