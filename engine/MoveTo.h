#pragma once

#include "engine/MoveBy.h"

namespace engine {

// Moves the node to a point over the duration (the offset is taken when it starts).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    const char* getKind() const override { return "MoveTo"; }
    std::vector<float> getParameters() const override { return {m_EndPosition.x, m_EndPosition.y}; }
    const Vec2& getEndPosition() const { return m_EndPosition; }
    MoveTo* clone() const override { return create(m_Duration, m_EndPosition); }
    MoveBy* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;

private:
    MoveTo() = default;

    Vec2 m_EndPosition;
};

} // namespace engine
