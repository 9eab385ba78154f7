#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Blinks the node a number of times over the duration: in each blink it is hidden for the
// first half and shown for the second. At the end (or when stopped) the visibility it had
// before comes back.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned blinks);

    const char* getKind() const override { return "Blink"; }
    std::vector<float> getParameters() const override { return {static_cast<float>(m_Blinks)}; }
    Blink* clone() const override { return create(m_Duration, m_Blinks); }
    Blink* reverse() const override { return create(m_Duration, m_Blinks); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    unsigned m_Blinks = 1;
    bool m_OriginalVisible = true;
};

} // namespace engine
