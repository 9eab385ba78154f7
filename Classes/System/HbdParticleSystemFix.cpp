/*
 * Loads a particle system from a file and then turns its angle and vertical gravity round, so that
 * create() returns it ready to be placed.
 */
#include "System/HbdParticleSystemFix.h"

ParticleSystemFix* ParticleSystemFix::create(const std::string& file)
{
    auto* system = new ParticleSystemFix();
    if (!system->initWithFile(file)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystemFix::initWithFile(const std::string& file)
{
    if (!engine::ParticleSystemQuad::initWithFile(file))
        return false;
    setPositionType(PositionType::RELATIVE);
    // The file must be loaded first, because its own values are the ones turned: an angle of 90
    // becomes 270, and below a gravity of (0, -200) becomes (0, 200).
    setAngle(getAngle() + 180.0f);
    if (getEmitterMode() == Mode::GRAVITY)
        setGravity(engine::Vec2(getGravity().x, -getGravity().y));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

engine::Size ParticleSystemFix::textureSize(const engine::ParticleSystem* particle)
{
    const engine::Texture2D* texture = particle != nullptr ? particle->getTexture() : nullptr;
    if (texture == nullptr)
        return engine::Size();
    return engine::Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}
