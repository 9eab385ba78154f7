#pragma once

// The tavern's leg of road 5 as a finger plays it, for the road tests and the headless runner:
// from the idle home, the footer tab to the tavern, the deck editor, the first two places of the
// active deck swapped, the editor closed, and the home tab, which saves the decks on the way
// out; it ends when home idles again. Each step fails through the driver's sink when the
// screen does not get where a finger expects it within its frame cap.

#include <initializer_list>

namespace driver {

class ScreenDriver;

class RoadTavern {
public:
    static constexpr int kScreenFrames = 900;

    explicit RoadTavern(ScreenDriver& driver) : m_driver(driver) {}

    bool playDeckEditLeg();

private:
    // Until the node at the tag path (from the scene) is there and a finger can reach it, then
    // the tap.
    bool tapWhenReachable(const char* what, std::initializer_list<int> tagPath);
    bool tapSlot(int slot);

    ScreenDriver& m_driver;
};

} // namespace driver
