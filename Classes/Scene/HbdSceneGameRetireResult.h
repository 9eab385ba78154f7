#pragma once

// The screen after a quest that was given up: it reports the quest record to the server as it
// stands (and the tutorial steps when a tutorial ran), puts back the consumables picked up in the
// run, shows what the run gathered and what a retire loses, and offers home and a retry of the
// same quest (the quest start first; short of stamina, the refill). Nothing is credited here.

#include "Scene/SceneResultBase.h"

#include <string>

namespace engine {
class Scene;
}

namespace velorin {

class SceneGameRetireResult : public SceneResultBase {
public:
    enum { SeqRetire = 1 };
    enum { TagEmptyWindow = 91, TagResultWindow = 101, TagExpValue = 102 };
    enum { StepIdle = 4, StepRetry = 5 };

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneGameRetireResult* create();

    bool init() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneGameRetireResult"; }

    double getExpMax() const { return m_ExpMax; }

private:
    void seqRetire();
    void showRetireResult();

    double m_ExpMax = 0;
};

} // namespace velorin
