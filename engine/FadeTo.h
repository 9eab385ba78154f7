/*
 * Moves a node's opacity in a straight line from its value at start to a fixed target, which this
 * class and its FadeIn and FadeOut variants set through initFade.
 */
#pragma once

#include "engine/ActionInterval.h"

#include <cstdint>

namespace engine {

// Changes the node's opacity to a value over the duration.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    const char* getKind() const override { return "FadeTo"; }
    std::vector<float> getParameters() const override { return {static_cast<float>(m_ToOpacity)}; }
    FadeTo* clone() const override { return create(m_Duration, m_ToOpacity); }

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    void initFade(float duration, uint8_t opacity);

    uint8_t m_ToOpacity = 255;
    // Overwritten by startWithTarget with the node's opacity at that moment.
    uint8_t m_FromOpacity = 255;
};

} // namespace engine
