#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vector.h"

#include <vector>

namespace engine {

// Runs its actions one after the other; its duration is their sum. Each action starts when the
// one before it ends (so a move in second place starts from where the first left the node); an
// instant action at a boundary runs in the frame that reaches it. Null actions are skipped, so
// Sequence::create(a, b, nullptr) is fine.
class Sequence : public ActionInterval {
public:
    template <class... Actions>
    static Sequence* create(Actions... actions)
    {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithList(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);

    const char* getKind() const override { return "Sequence"; }
    std::vector<Action*> getChildren() const override;
    Sequence* clone() const override;
    // The reversed actions in reverse order (null when one of them has no reverse).
    Sequence* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // Each action with its span as fractions of the whole, side by side for the frame's step.
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double start;
        double end;
    };
    void enterPart(size_t index);

    std::vector<Part> m_Parts;
    size_t m_Current = 0;
    bool m_CurrentStarted = false;
    // The running part's action and span, copied from the list: a frame's step reads this
    // object only.
    FiniteTimeAction* m_CurrentAction = nullptr;
    double m_CurrentStart = 0;
    double m_CurrentEnd = 0;
};

} // namespace engine
