#pragma once

#include "engine/ScaleTo.h"

namespace engine {

// Multiplies the node's scale by a factor over the duration (the end scale is start * factor).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    const char* getKind() const override { return "ScaleBy"; }
    ScaleBy* clone() const override { return create(m_Duration, m_EndScaleX, m_EndScaleY); }
    // Divides by the factor (a zero factor has no reverse).
    ScaleBy* reverse() const override;

    void startWithTarget(Node* target) override;

private:
    ScaleBy() = default;
};

} // namespace engine
