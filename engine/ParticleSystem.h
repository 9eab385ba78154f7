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
    bool isActive() const { return m_active; }
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    // The emitter stopped and its last particles are gone.
    bool isFinished() const;
    void stopSystem();
    void resetSystem();
    // For tests ("finish now"): stops the emitter and lets its particles go at once, so the next
    // update finishes the system.
    void finishNow();
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }

    const std::string& getFile() const { return m_file; }

    // Settings from the file.
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    Mode getEmitterMode() const { return m_mode; }
    void setEmitterMode(Mode mode) { m_mode = mode; }
    PositionType getPositionType() const { return m_positionType; }
    void setPositionType(PositionType type) { m_positionType = type; }
    int getTotalParticles() const { return m_totalParticles; }
    void setTotalParticles(int count) { m_totalParticles = count; }
    float getEmissionRate() const { return m_emissionRate; }
    void setEmissionRate(float rate) { m_emissionRate = rate; }
    float getLife() const { return m_life; }
    void setLife(float life) { m_life = life; }
    float getLifeVar() const { return m_lifeVar; }
    void setLifeVar(float lifeVar) { m_lifeVar = lifeVar; }
    float getAngle() const { return m_angle; }
    void setAngle(float degrees) { m_angle = degrees; }
    float getAngleVar() const { return m_angleVar; }
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    float getStartSize() const { return m_startSize; }
    void setStartSize(float size) { m_startSize = size; }
    float getEndSize() const { return m_endSize; }
    void setEndSize(float size) { m_endSize = size; }
    const Vec2& getSourcePosition() const { return m_sourcePosition; }
    void setSourcePosition(const Vec2& position) { m_sourcePosition = position; }
    const Vec2& getPosVar() const { return m_posVar; }
    void setPosVar(const Vec2& variance) { m_posVar = variance; }
    // Gravity mode (kept in either mode).
    const Vec2& getGravity() const { return m_gravity; }
    void setGravity(const Vec2& gravity) { m_gravity = gravity; }
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    float getSpeedVar() const { return m_speedVar; }
    void setSpeedVar(float speedVar) { m_speedVar = speedVar; }
    // Radius mode (kept in either mode).
    float getStartRadius() const { return m_startRadius; }
    void setStartRadius(float radius) { m_startRadius = radius; }
    float getEndRadius() const { return m_endRadius; }
    void setEndRadius(float radius) { m_endRadius = radius; }
    float getRotatePerSecond() const { return m_rotatePerSecond; }
    void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }

    // The particle picture: the file the plist names (next to the plist, else through the search
    // paths), else the picture embedded in the plist, else a stand-in of the default size.
    // Never null after a successful init.
    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture)
    {
        if (texture != nullptr) {
            m_texture.reset(texture);
        }
    }

    std::string getDescription() const override;

    ParticleSystem() = default;

private:
    double lingerTime() const;

    std::string m_file;
    bool m_active = true;
    double m_elapsed = 0;
    double m_sinceStop = 0;
    bool m_particlesGone = false; // finishNow
    bool m_autoRemoveOnFinish = false;

    float m_duration = DURATION_INFINITY;
    Mode m_mode = Mode::GRAVITY;
    PositionType m_positionType = PositionType::FREE;
    int m_totalParticles = 0;
    float m_emissionRate = 0;
    float m_life = 0;
    float m_lifeVar = 0;
    float m_angle = 0;
    float m_angleVar = 0;
    float m_startSize = 0;
    float m_endSize = 0;
    Vec2 m_sourcePosition;
    Vec2 m_posVar;
    Vec2 m_gravity;
    float m_speed = 0;
    float m_speedVar = 0;
    float m_startRadius = 0;
    float m_endRadius = 0;
    float m_rotatePerSecond = 0;
    RefPtr<Texture2D> m_texture;
};

} // namespace engine
