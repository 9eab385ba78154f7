#pragma once

// The prologue as a finger plays it: each of its pictures tapped once it has faded in (a tap
// during a fade does nothing), then the wait for the tutorial quest scene, which quest 1's start
// on the server leads to.

#include <functional>
#include <string>

namespace driver {

class ScreenDriver;

class RoadPrologue {
public:
    // A picture's fade-in takes two and a half seconds; the quest start waits for the server.
    static constexpr int kPictureFrames = 600;
    static constexpr int kQuestStartFrames = 1200;

    using Say = std::function<void(const std::string&)>;
    explicit RoadPrologue(ScreenDriver& driver, Say say = {}) : m_Driver(driver), m_Say(std::move(say)) {}

    // From the prologue's start until the tutorial quest scene has taken over.
    bool play();
    // Until the next picture waits for its tap; then its tap. False at a frame cap.
    bool tapNextPicture();
    int getPicturesTapped() const { return m_PicturesTapped; }

private:
    ScreenDriver& m_Driver;
    Say m_Say;
    int m_PicturesTapped = 0;
};

} // namespace driver
