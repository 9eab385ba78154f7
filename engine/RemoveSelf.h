#pragma once

#include "engine/ActionInstant.h"

namespace engine {

// Removes the node from its parent (with cleanup by default, which also stops this action).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

    const char* getKind() const override { return "RemoveSelf"; }
    std::vector<float> getParameters() const override { return {m_Cleanup ? 1.0f : 0.0f}; }
    RemoveSelf* clone() const override { return create(m_Cleanup); }
    void update(float t) override;

private:
    bool m_Cleanup = true;
};

} // namespace engine
