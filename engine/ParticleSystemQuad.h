#pragma once

#include "engine/ParticleSystem.h"

namespace engine {

// The kind the game derives from; headless it is the same system.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plistFile);
    ParticleSystemQuad() = default;
};

} // namespace engine
