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
    std::vector<float> getParameters() const override { return {m_delta.x, m_delta.y}; }
    const Vec2& getDelta() const { return m_delta; }
    MoveBy* clone() const override { return create(m_duration, m_delta); }
    MoveBy* reverse() const override { return create(m_duration, -m_delta); }

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    Vec2 m_delta;
    Vec2 m_startPosition;
    Vec2 m_previousPosition;
};

} // namespace engine
