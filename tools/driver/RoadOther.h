#pragma once

// The other menu's leg of road 5 as a finger plays it, from the idle home and back: the other
// tab; the options (both volumes moved); the hero book with the detail of a known hero, then the
// enemy and boss books through the switch; the staff credits; the help, inquiry and terms pages;
// a gift code typed and sent; the go-home button.
//
// Each step fails through the driver's sink when the screen does not get where a finger expects
// it within its frame cap.

#include <string>

namespace driver {

class ScreenDriver;

class RoadOther {
public:
    static constexpr int kScreenFrames = 900;
    // A code the sample seed gives gems for.
    static constexpr const char* kGiftCode = "VELORIN-GEMS";

    explicit RoadOther(ScreenDriver& driver) : m_Driver(driver) {}

    bool playOtherMenu(const std::string& giftCode = kGiftCode);

    // Whether the server gave a present for the code.
    bool getGiftReceived() const { return m_GiftReceived; }

private:
    bool toOtherMenu();
    bool options();
    bool books();
    bool credits();
    bool webPages();
    bool giftCode(const std::string& code);
    bool home();

    // A menu window button, then the sequence's step.
    bool openEntry(int button, int sequence, int step);
    // The back button of the window, then the idle menu.
    bool backToMenu(int window);
    bool switchBook(int window, int choice, int sequence);
    // Frames for a window to stand still after it slid or popped in.
    void settle();

    ScreenDriver& m_Driver;
    bool m_GiftReceived = false;
};

} // namespace driver
