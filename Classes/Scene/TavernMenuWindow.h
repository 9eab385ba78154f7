#pragma once

// The tavern's menu window, which the tavern and its tutorial visit share: a medium common
// window with the tavern's title picture, its back button showing the go-home pictures, the cut
// picture and the six menu buttons (tagged 2, 3, 5, 6, 7, 8; their menu carries the first tag).

#include <array>
#include <functional>
#include <string>

namespace engine {
class Node;
class Ref;
} // namespace engine

namespace velorin {

struct STavernMenuLook {
    std::string title;
    bool titleIsKey = true;
    float rightColumnX = 320;
    // The buttons' z orders in the order deck, hero list, contract, friends, requests, search.
    std::array<int, 6> buttonZ{};
    int cutZ = 0;
    int menuZ = 0;
};

class TavernMenuWindow {
public:
    TavernMenuWindow() = delete;

    static constexpr int kDeckButton = 2;
    static constexpr int kAgreeButton = 3;
    static constexpr int kSearchButton = 5;
    static constexpr int kHeroListButton = 6;
    static constexpr int kRequestsButton = 7;
    static constexpr int kFriendsButton = 8;
    static constexpr int kMenuTag = kDeckButton;
    static constexpr int kHomeMenuTag = 3; // the window's back button: its menu and item

    // The window on the parent under the tag, or null; a button's press gets the item and its tag.
    static engine::Node* build(engine::Node* parent, int tag, const STavernMenuLook& look,
                               const std::function<void(engine::Ref*)>& back,
                               const std::function<void(engine::Ref*, int button)>& pressed);
};

} // namespace velorin
