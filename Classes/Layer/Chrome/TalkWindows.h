#pragma once

// The talk windows screens open on their overlay layer: the talk dialog of the guide or another
// character (one at a time, tag 2800007) and the tutorial's small talk window (tag 3000016),
// shown over a grey layer that takes every touch.

#include "System/Dialog/HbdDialog.h"
#include "System/HbdSceneBaseTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velorin {

class TalkWindows {
public:
    TalkWindows() = delete;

    static constexpr int kTutorialTalk = NodeTagTutorialTalk;
    static constexpr int kTutorialTalkText = NodeTagWindowText;

    // Replaces a talk dialog already shown (then without the open animation). With showNextIcon
    // the next-text icon blinks. Null without an overlay layer.
    static Dialog* addTalkDailog(engine::Node* overlay, const std::string& textKey, DialogTouchCallback touchCallback,
                                 bool showNextIcon, int charNo, const std::vector<int32_t>* numbers, bool openAnimation,
                                 ECharKind kind, int z);
    // Builds the tutorial talk window, hidden; nothing without an overlay layer or when built.
    static void initNavigatorgTalkWindow(engine::Node* overlay);
    // Shows (taking every touch) or hides it, building it on first use; animated it grows in or
    // shrinks out after 0.4 s.
    static void setVisibleNavigatorgTalkWindow(engine::Node* overlay, bool show, bool animate);
};

} // namespace velorin
