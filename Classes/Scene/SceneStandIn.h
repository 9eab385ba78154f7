#pragma once

// A screen that is not built yet: it shows, in the middle of the screen, which screen it stands
// for, logs that it was made, and runs the base machine like any screen, so a road can run
// through it and a test can see where it arrived.

#include "Scene/HbdSceneBase.h"

#include <string>

namespace velorin {

class SceneStandIn : public SceneBase {
public:
    static constexpr int kLabelTag = 1;

    static engine::Scene* createScene(const std::string& screenName, int saveType, ECmMenu menu, bool fade);

    std::string getScreenName() const override { return m_ScreenName; }

private:
    bool init(const std::string& screenName, int saveType);

    std::string m_ScreenName;
};

} // namespace velorin
