#pragma once

// The blacksmith and the shop as a finger plays them, for the screen tests and the headless
// runner alike.
//
// The clear result's detour: in the blacksmith the result opened, the surplus is sold ten units
// at most at a time (sale mode, the first cells, sell, yes, the report), then back to the result.
// Road 5's leg, from the idle home: the blacksmith tab; the first hero whose weapon or armour can
// be powered up, powered up once; one material sold from its detail; the shop tab; the first
// consumable bought once; home. Each step says what changed in the player's figures.

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace driver {

class ScreenDriver;

class RoadBlacksmithShop {
public:
    using Say = std::function<void(const std::string& line)>;
    static constexpr int kCap = 1200;

    explicit RoadBlacksmithShop(ScreenDriver& driver, Say say = {}) : m_Driver(driver), m_Say(std::move(say)) {}

    bool sellSurplusForResult();
    bool playFromHome();

    // In the blacksmith's material list: up to `count` units sold through sale mode.
    bool sellUnits(int count);
    // In the blacksmith's menu: the first hero and kind that can be powered up, powered up once;
    // false when none can.
    bool powerUpOnce();
    // In the blacksmith's menu: the first material sold alone, through its detail.
    bool sellOneFromDetail();
    // In the shop's menu: one unit of the first consumable the player can pay, bought, and the
    // item shop closed.
    bool buyOneItem();

private:
    // Waits until the node is reachable and has stood still, then taps it.
    bool tapWhen(const std::function<engine::Node*()>& find, const std::string& what, int cap = kCap);
    bool tapMessage(const std::string& what);
    // Drags the list up a finger's swipe, until the node lies inside it (a few swipes at most).
    void bringIntoView(engine::Node* list, const std::function<engine::Node*()>& find);
    bool answerYes(const std::string& what);
    void say(const std::string& line) const;
    std::string figures() const;

    ScreenDriver& m_Driver;
    Say m_Say;
};

} // namespace driver
