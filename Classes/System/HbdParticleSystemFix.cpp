#include "System/HbdParticleSystemFix.h"

ParticleSystemFix* ParticleSystemFix::create(const std::string& file)
{
    auto* node = new ParticleSystemFix();
    if (!node->initWithFile(file)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ParticleSystemFix::initWithFile(const std::string& file)
{
    if (!ParticleNode::initWithFile(file)) {
        return false;
    }
    setPositionType(PositionType::Relative);
    setAngle(getAngle() + 180.0f);
    if (getEmitterMode() == kGravityMode) {
        setGravity(engine::Vec2(getGravity().x, -getGravity().y));
    }
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}
