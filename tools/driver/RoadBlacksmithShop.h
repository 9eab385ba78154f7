#pragma once

// The blacksmith and the shop as a finger plays them, for the screen tests and the headless
// runner alike.
//
// The clear result's detour: in the blacksmith the result opened, the surplus is sold ten units
// at most at a time (sale mode, the first cells, sell, yes, the report), then back to the result.
// Road 5's leg, from the idle home: the blacksmith tab; the first hero whose weapon or armour can
// be powered up, powered up once; one material sold from its detail; the shop tab; the first
// consumable bought once; home. Road 5's second shop leg, from the idle home: the shop tab; the
// material box extended once; the stamina refilled; a purchase a little dearer than the gold held,
// its lack exchanged for gems, then made; one bag of gems bought through the store, with its charge
// log; home. Each step says what changed in the player's figures, and fails loudly when the screen
// or the player's state does not end where the step should.

#include <functional>
#include <string>
#include <vector>

namespace activity {
class DesktopStore;
}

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
    // The store, when given, first lists the game's gem bags, as the phone's store would.
    bool playShopGemsFromHome(activity::DesktopStore* store);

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
    // In the shop's menu, each back to the menu: the material box ten places larger; the stamina
    // full (false when it was full already); the gold a purchase lacks exchanged for gems and the
    // purchase made (skipped, and said, when no purchase the shop allows costs more than the gold
    // held); the first bag of gems bought and its charge log accepted.
    bool extendMaterialBox();
    bool refillStamina();
    bool exchangeForPurchase();
    bool buyGems();
    // The game's gem bags on the store's shelf.
    static void stockStore(activity::DesktopStore& store);

private:
    // Waits until the node is reachable and has stood still, then taps it.
    bool tapWhen(const std::function<engine::Node*()>& find, const std::string& what, int cap = kCap);
    bool tapMessage(const std::string& what);
    // Drags the list up a finger's swipe, until the node lies inside it (a few swipes at most).
    void bringIntoView(engine::Node* list, const std::function<engine::Node*()>& find);
    bool answerYes(const std::string& what);
    engine::Node* shopMenuButton(int sequence) const;
    bool shopIdle();
    // The item shop opened from the shop's menu; null when it did not open.
    engine::Node* openItemShop();
    std::function<engine::Node*()> inItemShop(std::vector<int> path) const;
    void say(const std::string& line) const;
    std::string figures() const;

    ScreenDriver& m_Driver;
    Say m_Say;
};

} // namespace driver
