/*
 * Gives scripted taps a common wait: a finder is asked again on each frame, and the tap goes out
 * once its node is reachable and at rest. The message button's lookup reads the live tree and can
 * itself serve as such a finder.
 */
#include "driver/RoadTaps.h"

#include "driver/ScreenDriver.h"
#include "driver/SteadyTarget.h"

#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/Node.h"

namespace driver {

namespace {

constexpr int kMessage = NodeTagDialog;
constexpr int kMessageButton = NodeTagDialogButton;

} // namespace

bool tapWhenSteady(ScreenDriver& driver, const std::function<engine::Node*()>& find, const std::string& what, int cap)
{
    SteadyTarget target;
    engine::Node* unreachable = nullptr;
    for (int frame = 0; frame < cap; ++frame) {
        engine::Node* node = engine::Director::getInstance()->isTransitionRunning() ? nullptr : find();
        // An unreachable node is treated as no node, so it cannot be tapped. It is remembered only
        // for the failure text; a later frame with nothing found puts null back, and the failure
        // then says not found.
        if (!ScreenDriver::reachable(node)) {
            unreachable = node;
            node = nullptr;
        }
        if (target.standsStill(node))
            return driver.tapNode(node, what);
        driver.step();
    }
    return driver.fail("gave up after " + std::to_string(cap) + " frames waiting for " + what +
                       (unreachable != nullptr ? " (" + engine::InputHooks::whyUnreachable(unreachable) + ")"
                                               : std::string(" (not found)")));
}

engine::Node* messageButton(const ScreenDriver& driver)
{
    engine::Node* screen = driver.find({velorin::SceneBase::kScreenLayerTag});
    std::vector<engine::Node*> roots = {screen};
    if (screen != nullptr)
        for (engine::Node* child : screen->getChildren())
            roots.push_back(child);
    roots.push_back(driver.find({velorin::SceneBase::kOverlayLayerTag}));
    for (engine::Node* root : roots) {
        engine::Node* dialog = root != nullptr ? root->getChildByTag(kMessage) : nullptr;
        engine::Node* menu = ScreenDriver::findTagBelow(dialog, kMessageButton);
        // The menu and the item inside it carry the same tag, so the tag is looked up twice.
        if (menu != nullptr && menu->getChildByTag(kMessageButton) != nullptr)
            return menu->getChildByTag(kMessageButton);
    }
    return nullptr;
}

} // namespace driver
