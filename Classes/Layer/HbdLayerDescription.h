#pragma once

// The tutorial's help window: one of nineteen pages (picture, title, message) with a Yes button
// wired to the caller's handler. The window takes every touch while open and does not close
// itself: the caller removes it from that handler.
//
// The button is a widget button with its press zoom: its handler gets the button and each touch
// phase (began 0, moved 1, ended 2, cancelled 3).

#include "System/HbdSceneBaseTypes.h"
#include "engine/LayerColor.h"

#include <functional>
#include <string>

namespace velorin {

class LayerDescription : public engine::LayerColor {
public:
    using TouchCallback = std::function<void(engine::Ref* sender, int touchEventType)>;
    static constexpr int kTouchEnded = 2;
    static constexpr int kWindowTag = NodeTagTutorialHelp;
    static constexpr int kTitleTag = 1000;
    static constexpr int kButtonTag = 1001; // the Yes button, in the window
    static constexpr int kPictureTag = 1002;
    static constexpr int kMessageTag = 1003;

    static LayerDescription* create(const TouchCallback& callback, int kind);
    bool init(const TouchCallback& callback, int kind);

    // The page of a help kind (1 to 19); -1 for any other kind, which shows no picture and the
    // texts of page 0.
    static int pageOf(int kind);
};

} // namespace velorin
