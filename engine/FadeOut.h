#pragma once

#include "engine/FadeTo.h"

namespace engine {

// Fades the node to opacity 0 over the duration.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    const char* getKind() const override { return "FadeOut"; }
    std::vector<float> getParameters() const override { return {}; }
    FadeOut* clone() const override { return create(m_Duration); }
    FadeTo* reverse() const override;

private:
    FadeOut() = default;
};

} // namespace engine
