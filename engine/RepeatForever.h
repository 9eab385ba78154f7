#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vector.h"

namespace engine {

// Runs an action again and again; never done. Each round starts in the frame the previous one
// ends, carrying the time left over. getDuration() reports the period (the inner duration).
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);

    const char* getKind() const override { return "RepeatForever"; }
    float getDuration() const override { return m_Inner->getDuration(); }
    std::vector<Action*> getChildren() const override { return {m_Inner.get()}; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    float getElapsed() const override { return m_Inner->getElapsed(); }

private:
    RefPtr<ActionInterval> m_Inner;
};

} // namespace engine
