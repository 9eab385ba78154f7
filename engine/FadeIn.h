#pragma once

#include "engine/FadeTo.h"

namespace engine {

// Fades the node to opacity 255 over the duration.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    const char* getKind() const override { return "FadeIn"; }
    std::vector<float> getParameters() const override { return {}; }
    FadeIn* clone() const override { return create(m_Duration); }
    FadeTo* reverse() const override;

private:
    FadeIn() = default;
};

} // namespace engine
