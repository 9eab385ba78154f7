#pragma once

// Road 1 as a finger plays it, for the road tests, the headless runner and the benchmark alike:
// a launch through the application object (a relaunch drops what a new process would not
// have, the device keeps its files), the boot with a touch on its caution, the title's start
// button, and the start sequence up to the first screen after the title.

#include "GameApp.h"
#include "driver/ScreenDriver.h"

#include <memory>
#include <string>

namespace driver {

class RoadOne {
public:
    static constexpr int kBootFrames = 600;
    static constexpr int kStartSequenceFrames = 3000;

    explicit RoadOne(ScreenDriver& driver) : m_Driver(driver) {}

    // Ends the running game, if any (its teardown), and launches a new one on the same device,
    // with the API client pointed at the server and answers delivered frame by frame.
    bool launch(std::unique_ptr<GameApp>& app, const std::string& serverUrl);
    // Boot to the title's idle start button.
    bool toTitle();
    bool pressStart();
    // Until the screen after the title has taken over; its name then is the arrival.
    bool toArrival(int maxFrames = kStartSequenceFrames);
    // All of it: launch, title, start, arrival.
    bool play(std::unique_ptr<GameApp>& app, const std::string& serverUrl);

private:
    ScreenDriver& m_Driver;
};

} // namespace driver
