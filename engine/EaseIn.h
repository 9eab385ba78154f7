#pragma once

#include "engine/ActionEase.h"

namespace engine {

// Ease in: t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);

    const char* getKind() const override { return "EaseIn"; }
    std::vector<float> getParameters() const override { return {m_rate}; }
    float getRate() const { return m_rate; }
    float ease(float t) const override;
    EaseIn* clone() const override { return create(m_inner->clone(), m_rate); }
    ActionEase* reverse() const override;

private:
    EaseIn() = default;

    float m_rate = 1;
};

} // namespace engine
