#pragma once

// Makes the screens other code changes to: by footer target (ENextScene) or by screen.

#include "System/HbdSceneBaseTypes.h"
#include "System/Screens.h"

#include <string>

namespace engine {
class Scene;
}

namespace velorin {

class SceneFactory {
public:
    SceneFactory() = delete;

    // The screen's createScene(menu, fade); null for a target that is no screen.
    static engine::Scene* create(EScreen screen, ECmMenu menu, bool fade);
    static engine::Scene* create(ENextScene target, ECmMenu menu, bool fade);
    // The screen a footer target leads to; false for none.
    static bool screenOf(ENextScene target, EScreen& screen);
    static std::string nameOf(EScreen screen);
    // The retire result of the quest run, or home when there is no run to report.
    static engine::Scene* createRetireResult();
};

} // namespace velorin
