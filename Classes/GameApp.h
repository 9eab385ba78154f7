#pragma once

// The game's application object: the engine calls it at launch, when the activity goes to the
// background and comes back, and destroys it when the application ends. It has no state of its
// own.

#include "engine/Application.h"

#include <string>
#include <vector>

class GameApp : public engine::Application {
public:
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1136.0f;

    GameApp() = default;
    ~GameApp() override;

    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

    // The engine's search paths: the downloaded package tree first, the assets after it.
    void setSearchPaths();
    void setSearchPathsPackage(std::vector<std::string>& paths, const std::string& root);

    // The singletons the teardown destroys, in its order (for the logs and the tests).
    static const std::vector<std::string>& teardownOrder();
};
