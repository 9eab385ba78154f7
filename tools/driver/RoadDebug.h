#pragma once

// Road 7 as a developer plays it on a development build, from whatever screen is running: the
// debug overlay attached, its button, and each debug screen opened and used once through touch
// dispatch (a rental hero and a consumable added, the next quest opened, an enemy made known,
// three read-only requests of the request tester, the web-view test page), then the menu closed,
// which saves. Each step says what it did through the narration callback.

#include <functional>
#include <string>

namespace velorin {
class LayerDebugCheat;
}

namespace driver {

class ScreenDriver;

class RoadDebug {
public:
    using Say = std::function<void(const std::string&)>;
    static constexpr int kAnswerFrames = 600;
    // The request tester's read-only buttons the road fires: the version, the date, the player.
    static constexpr int kTesterTags[] = {0, 2, 6};

    RoadDebug(ScreenDriver& driver, Say say) : m_Driver(driver), m_Say(std::move(say)) {}

    bool play();

private:
    bool openEntry(int entry, const std::string& what);
    // Types into the cheat layer's edit boxes as a numeric keyboard would.
    void type(velorin::LayerDebugCheat* layer, int boxTag, const std::string& text);
    bool press(velorin::LayerDebugCheat* layer, int row, int column, const std::string& what);
    bool tapBack(const std::string& what);
    bool playCheats();
    bool playTester();
    bool playWebView();

    ScreenDriver& m_Driver;
    Say m_Say;
};

} // namespace driver
