/*
 * Declares a relative tint: the deltas are fixed at creation, while the starting colour is taken
 * from the target at each start.
 */
#pragma once

#include "engine/ActionInterval.h"
#include "engine/Geometry.h"

#include <cstdint>

namespace engine {

// Adds signed amounts to the node's colour over the duration (each channel kept in 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    const char* getKind() const override { return "TintBy"; }
    std::vector<float> getParameters() const override
    {
        return {static_cast<float>(m_DeltaR), static_cast<float>(m_DeltaG), static_cast<float>(m_DeltaB)};
    }
    // Copies the duration and deltas but not m_From, which the copy's own start fills in.
    TintBy* clone() const override { return create(m_Duration, m_DeltaR, m_DeltaG, m_DeltaB); }
    TintBy* reverse() const override;

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    // Signed 16 bits, since a full change of a channel, -255 to 255, does not fit in a byte.
    int16_t m_DeltaR = 0;
    int16_t m_DeltaG = 0;
    int16_t m_DeltaB = 0;
    Color3B m_From;
};

} // namespace engine
