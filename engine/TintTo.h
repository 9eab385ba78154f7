/*
 * Declares a tint towards an absolute colour, set at creation, from whatever colour the target has
 * when the action starts.
 */
#pragma once

#include "engine/ActionInterval.h"
#include "engine/Geometry.h"

namespace engine {

// Changes the node's colour to a colour over the duration.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    const char* getKind() const override { return "TintTo"; }
    std::vector<float> getParameters() const override
    {
        return {static_cast<float>(m_To.r), static_cast<float>(m_To.g), static_cast<float>(m_To.b)};
    }
    // The clone gets the duration and end colour; its m_From is set when it starts.
    TintTo* clone() const override { return create(m_Duration, m_To.r, m_To.g, m_To.b); }

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B m_To;
    Color3B m_From;
};

} // namespace engine
