#pragma once

// A road played with the application sent to the background and back (the activity paused and
// resumed) once at each screen step that waits: for a finger (a tap is about to come), for a
// request in flight, or for anything else it holds for a few frames (a store's answer, a timer). Each return is checked where it must end: the engine
// and the music stopped while away and running again after it, the time check after the return
// (the server's date asked once, the clock restarted) once the clock ran, a request in flight
// answered and never sent again, a save in progress carried on. A failed check goes to the
// driver's failure sink, so the road (or the test) fails where it happened.
//
//   driver::RoadBackground away(driver, [&] { return app.get(); }, say);
//   away.attach();
//   away.beginRoad("road 1");  // the steps already visited are per road
//   ... play the road ...
//   for (const auto& line : away.table()) say(line);

#include "driver/ScreenDriver.h"

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
class Application;
}

namespace driver {

class RoadBackground {
public:
    using Say = std::function<void(const std::string&)>;
    static constexpr int kHeldFrames = 3;     // a step held this long waits for something
    static constexpr int kAwayFrames = 20;    // the frames the phone spends in the background
    static constexpr int kReturnFrames = 900; // the cap on the time check after a return

    struct Row {
        std::string road;
        std::string screen;
        int sequence = 0;
        int step = 0;
        std::string outcome;
        bool timeChecked = false; // the server's date asked and the clock running again
        bool passed = true;
    };

    RoadBackground(ScreenDriver& driver, std::function<engine::Application*()> application, Say say = {});
    ~RoadBackground(); // detaches
    RoadBackground(const RoadBackground&) = delete;
    RoadBackground& operator=(const RoadBackground&) = delete;

    // The answers the phone's activity (its store, its dialogs) still owes the game: while there
    // are any the step waits, and the return must keep them coming.
    void setPendingAnswers(std::function<int()> pending) { m_PendingAnswers = std::move(pending); }
    // Installs (removes) the driver's observer.
    void attach();
    void detach();
    void beginRoad(const std::string& road);

    const std::vector<Row>& rows() const { return m_Rows; }
    bool allPassed() const;
    int timeChecks() const;
    // The table of every return: road, screen, sequence, step, outcome.
    std::vector<std::string> table() const;

private:
    using Key = std::tuple<std::string, int, int>;
    void observe(ScreenDriver::Moment moment);
    void sendAway(engine::Application& application, const Key& key);
    bool failRow(Row& row, const std::string& what);
    int pendingAnswers() const;

    ScreenDriver& m_Driver;
    std::function<engine::Application*()> m_Application;
    Say m_Say;
    std::function<int()> m_PendingAnswers;
    std::string m_Road;
    std::set<Key> m_Visited;
    Key m_Last{"", -1, -1};
    int m_Held = 0;
    std::vector<Row> m_Rows;
};

} // namespace driver
