#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vector.h"

namespace engine {

// Runs an action a number of times in a row; the duration is the action's times the count.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    const char* getKind() const override { return "Repeat"; }
    std::vector<float> getParameters() const override { return {static_cast<float>(m_Times)}; }
    std::vector<Action*> getChildren() const override { return {m_Inner.get()}; }
    unsigned getTimes() const { return m_Times; }
    Repeat* clone() const override;
    Repeat* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<FiniteTimeAction> m_Inner;
    unsigned m_Times = 1;
    unsigned m_Completed = 0;
    bool m_InnerRunning = false;
};

} // namespace engine
