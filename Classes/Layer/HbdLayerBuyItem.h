#pragma once

// The confirmation before a purchase paid with gold or gems: the picture, the title, the amount
// held (read once, when built) and the amount needed, and the common yes/no buttons. It spends
// nothing: after its window has closed it calls exactly one of the two callbacks (copies) and
// removes itself.

#include "System/HbdSceneBaseTypes.h"
#include "engine/LayerColor.h"

#include <functional>
#include <string>

namespace velorin {

struct SBuyItemInfo {
    std::string icon;  // sprite frame shown in the green box; empty for none
    std::string title; // localization key of the title line
    int itemKind = 0;  // EMoneyKind: 2 gold, 3 gems
    int price = 0;     // price of one unit
    int count = 0;     // units; 0 for a single purchase shown without a count
};

class LayerBuyItem : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    static constexpr int kWindowTag = 1500003;
    static constexpr int kGreenBoxTag = 1500009;
    static constexpr int kTitleBarTag = 1500010;
    static constexpr int kYesNoTag = NodeTagYesNoWindow;
    static constexpr int kHomeTag = 1500002; // the home screen's tag, with the green box lower

    // Null for a money kind other than gold or gems.
    static LayerBuyItem* create(const SBuyItemInfo& info, const Callback& yes, const Callback& no, int tag);
    using engine::LayerColor::init;
    bool init(const SBuyItemInfo& info, const Callback& yes, const Callback& no, int tag);

    // The amount the needed line shows: price times count, or the price alone for count 0.
    static long long getNeededAmount(const SBuyItemInfo& info);

    void onEnter() override;
    void onExit() override;

private:
    void answer(const Callback& callback);

    SBuyItemInfo m_Info;
    Callback m_YesCallback;
    Callback m_NoCallback;
    int m_State = 0;
    bool m_Answered = false;
};

} // namespace velorin
