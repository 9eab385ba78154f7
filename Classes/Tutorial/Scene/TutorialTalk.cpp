/*
 * Opens and closes the talk window on a screen's overlay layer, finding it by NodeTagTalkDialog
 * instead of keeping a pointer to it.
 */
#include "Tutorial/Scene/TutorialTalk.h"

#include "Scene/HbdSceneBase.h"
#include "System/Dialog/HbdDialog.h"

namespace velorin {

void addTutorialTalk(SceneBase& screen, const std::string& key, int speaker, int next, bool animated, int z)
{
    DialogTouchCallback tap;
    if (next >= 0) {
        SceneBase* target = &screen;
        tap = [target, next](engine::Touch* touch, engine::Event* event) { target->nextCb4(touch, event, next); };
    }
    screen.addTalkDailog(key, tap, next >= 0, speaker, nullptr, animated, CharKindPeople, 0);
    engine::Node* overlay = screen.getOverlayLayer();
    // A z of 0 leaves the window's order as the screen set it.
    if (engine::Node* window = z != 0 && overlay != nullptr ? overlay->getChildByTag(NodeTagTalkDialog) : nullptr)
        window->setLocalZOrder(z);
}

void closeTutorialTalk(SceneBase& screen, const std::function<void()>& then)
{
    engine::Node* overlay = screen.getOverlayLayer();
    auto* dialog = overlay != nullptr ? dynamic_cast<Dialog*>(overlay->getChildByTag(NodeTagTalkDialog)) : nullptr;
    if (dialog == nullptr) {
        if (then)
            then();
        return;
    }
    // Cleared before the close, so a talk opened meanwhile is not confused with the closing one.
    dialog->setTag(-1);
    dialog->popupClose(then);
}

} // namespace velorin
