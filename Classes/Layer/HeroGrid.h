#pragma once

// The table of every owned hero that the tavern's hero picker and hero list share: blocks five
// to a row in a vertical scroll view of the window, each block tagged with its hero's index and
// marked when the hero is rented or stands in a deck; a scroll bar when the rows outgrow the
// view; the sort button and the sort window it opens.

#include "System/HbdCommnUtility.h"

#include "engine/Widget.h"

namespace engine {
class Node;
class ScrollView;
} // namespace engine

namespace velorin {

class HeroGrid {
public:
    HeroGrid() = delete;

    static constexpr int kScrollBarTag = 2100004;
    static constexpr int kScrollViewTag = 2100005;
    static constexpr int kSortTag = 2100007;
    static constexpr int kRentalIconTag = 2100008; // on a block
    static constexpr int kPartyIconTag = 2100009;  // on a block
    static constexpr int kColumns = 5;

    // Where the table sits in its window: the view's and the bar's tags, the view's bottom and the
    // height of the window it leaves free.
    struct SPlace {
        int viewTag = kScrollViewTag;
        int barTag = kScrollBarTag;
        float bottom = 95;
        float margin = 180;
    };
    // The scroll view (tag 2100005) with the blocks and, when needed, the bar, in the window.
    static engine::ScrollView* makeScroll(engine::Node* window, const CmUtil::TouchCallback& touch);
    static engine::ScrollView* makeScroll(engine::Node* window, const CmUtil::TouchCallback& touch,
                                          const SPlace& place);
    // The blocks of the owned heroes from the top of a content of the height.
    static void addHero(engine::ScrollView* view, float height, const CmUtil::TouchCallback& touch);
    // Every block made again for the heroes owned now, in the content size the view has.
    static void rebuild(engine::ScrollView* view, const CmUtil::TouchCallback& touch);
    static engine::ScrollView* viewOf(engine::Node* window);
    // The sort button at its place in the window; its press locks it for 0.5 s, plays sound
    // effect 1 and calls opened.
    static void addSortButton(engine::Node* window, const CmUtil::Callback& opened);
    static constexpr int kSortWindowTag = 2100010;
    // The hero sort window in the window, once: a button's lift plays sound effect 6, sorts by
    // the button, closes the window and calls sorted.
    static void openSortWindow(engine::Node* window, const CmUtil::Callback& sorted);
    // Sorts the owned heroes by a sort window's button tag (1, 2, 4, 5 or 6; any other sorts
    // nothing); true when it sorted.
    static bool sortByTag(int tag);
    // Scale 1.05 while a finger is down, back to 1 when it lifts or leaves; true at its lift.
    static bool pressed(engine::Ref* sender, engine::Widget::TouchEventType type);
};

} // namespace velorin
