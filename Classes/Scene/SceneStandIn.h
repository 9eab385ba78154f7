#pragma once

// A screen that is not built yet: it shows, in the middle of the screen, which screen it stands
// for, logs that it was made, and runs the base machine like any screen, so a road can run
// through it and a test can see where it arrived. Its footer tabs lead on like a real screen's.

#include "Scene/HbdSceneBase.h"

#include <string>

namespace velorin {

class SceneStandIn : public SceneBase {
public:
    static constexpr int kLabelTag = 1;

    static engine::Scene* createScene(const std::string& screenName, int saveType, ECmMenu menu, bool fade,
                                      int saveMode = SaveModeNormal);

    std::string getScreenName() const override { return m_ScreenName; }
    void update(float dt) override;
    void clickTabHome() override { goTo(NextSceneHome); }
    void clickTabMission() override { goTo(NextSceneMission); }
    void clickTabBar() override { goTo(NextSceneBar); }
    void clickTabBlacksmith() override { goTo(NextSceneBlacksmith); }
    void clickTabShop() override { goTo(NextSceneShop); }
    void clickTabOther() override { goTo(NextSceneOther); }

protected:
    bool init(const std::string& screenName, int saveType, int saveMode);
    void goTo(int next);

private:
    std::string m_ScreenName;
    bool m_Changing = false;
};

} // namespace velorin
