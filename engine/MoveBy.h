#pragma once

#include "engine/ActionInterval.h"
#include "engine/Geometry.h"

namespace engine {

// Moves the node by a vector over the duration. Moves stack: a position change made meanwhile
// (by another move or by the game) is kept and the remaining offset added to it.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    const char* getKind() const override { return "MoveBy"; }
    std::vector<float> getParameters() const override { return {m_Delta.x, m_Delta.y}; }
    const Vec2& getDelta() const { return m_Delta; }
    MoveBy* clone() const override { return create(m_Duration, m_Delta); }
    MoveBy* reverse() const override { return create(m_Duration, -m_Delta); }

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    Vec2 m_Delta;
    Vec2 m_StartPosition;
    Vec2 m_PreviousPosition;
};

} // namespace engine
