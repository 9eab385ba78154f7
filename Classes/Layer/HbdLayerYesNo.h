#pragma once

// A window with Yes and No buttons. Either button locks both, plays its sound (decide for Yes, cancel
// for No), closes the window, removes the popup and then calls its callback (a copy, so the
// callback may open the next popup under the same tag). Touches outside the window are
// swallowed while it is open.

#include "System/HbdSound.h"

#include "engine/LayerColor.h"

#include <functional>

namespace velorin {

class LayerYesNo : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    // Inside the window: the button menu, and in it the two buttons.
    static constexpr int kMenuTag = 1;
    static constexpr int kYesTag = 1;
    static constexpr int kNoTag = 2;

    static LayerYesNo* create(const Callback& yes, const Callback& no, int windowTag);
    bool init(const Callback& yes, const Callback& no, int windowTag);

    int getWindowTag() const { return m_WindowTag; }

private:
    void answer(engine::Ref* sender, ESoundSe sound, const Callback& callback);

    int m_WindowTag = 0;
    Callback m_YesCallback;
    Callback m_NoCallback;
    bool m_Answered = false;
};

} // namespace velorin
