#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vector.h"

#include <vector>

namespace engine {

// Runs its actions together; its duration is the longest of theirs. Null actions are skipped.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(Actions... actions)
    {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithList(const std::vector<FiniteTimeAction*>& actions);

    const char* getKind() const override { return "Spawn"; }
    std::vector<Action*> getChildren() const override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // Each action with, while the spawn runs, its duration as it started and whether it
    // finished; side by side for the frame's step.
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float duration = 0;
        bool finished = false;
    };
    std::vector<Part> m_Parts;
    bool m_Started = false; // the durations and flags hold only once started
};

} // namespace engine
