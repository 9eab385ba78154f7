#pragma once

// A particle emitter from a file authored for the other axis orientation: it moves with its
// parent, emits the opposite way, falls the other way and is anchored in the middle.

#include "System/HbdParticleNode.h"

class ParticleSystemFix : public ParticleNode {
public:
    static ParticleSystemFix* create(const std::string& file);
    bool initWithFile(const std::string& file) override;

private:
    ParticleSystemFix() = default;
};
