#pragma once

// A particle system from a file authored for the other axis orientation: it moves with its
// parent, emits the opposite way, falls the other way and is anchored in the middle.

#include "engine/ParticleSystemQuad.h"

class ParticleSystemFix : public engine::ParticleSystemQuad {
public:
    static ParticleSystemFix* create(const std::string& file);
    bool initWithFile(const std::string& file) override;

    // A particle system's texture in pixels, 0 x 0 without one: effects take their size from it.
    static engine::Size textureSize(const engine::ParticleSystem* particle);
};
