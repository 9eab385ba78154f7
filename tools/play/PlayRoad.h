#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gameserver {
class GameServer;
}

namespace play {

// The roads on the real screens, narrated line by line: each screen (in words and by its class),
// each window (by its class), each talk of the tutorial's guide, each request (by its path), the
// course of each quest and each change of the player's figures as it goes; then a summary of
// screens and requests and one table of the roads.
struct PlayOptions {
    std::string contentDir; // the content build's output: packages, assets and the server seed
    std::string seedFile;
    std::string workDir;    // the run's writable folders; emptied when new, empty or made by a run
    std::string serverUrl;  // a game server running elsewhere; empty: the local one, started in process
    std::string appVersion; // the version the application reports; empty: the seed's
    // The devices register as players who finished the tutorial (the local server is started so;
    // a server elsewhere must have been started with --finished-tutorial).
    bool finishedTutorial = false;
    // The roads to play, in the runner's order whatever the order given; empty: roads 1 to 5 and
    // 7 (7 only in development builds; 3 against a server elsewhere only when chosen).
    std::vector<int> roads;
    // Road 7 too (it is among the default roads already).
    bool debug = false;
    // Road 6: the same roads with the application sent to the background and back once at each
    // screen step that waits, each return checked and listed in a closing table.
    bool background = false;
};

class PlayRoad {
public:
    explicit PlayRoad(PlayOptions options, std::function<void(const std::string&)> say);
    ~PlayRoad();
    int run(); // 0 when the road was walked to its end

private:
    struct Device;
    // One launch of the game on the device; the screen it arrived at, empty when it stopped.
    std::string playLaunch(Device& device, const std::string& what);
    // Road 4: the new device from the screen road 1 arrived at through the tutorial to the normal
    // home. False when it stopped; `reachedHome` says whether the device is at home now. The
    // prologue battle, which it does not play yet, the local server stands in for: it puts the
    // account where the battle's save leaves it, and the device is launched again.
    bool playRoadFour(bool& reachedHome);
    bool chosen(int road) const;
    // Road 2 (cleared) or 3 (lost) from the home the last launch arrived at.
    bool playQuestRoad(const char* name, const char* course, bool cleared);
    // Road 5 from the home the last road arrived at: one leg per menu screen, each back home. The
    // friend search types the code of a player the seed names as a helper.
    bool playRoadFive(const std::string& searchCode);
    bool playLeg(const char* what, const std::function<bool()>& leg);
    bool playDebugRoad();
    // In road 6, the steps the next road waits at are sent away anew.
    void beginBackgroundRoad(const std::string& road);
    std::string questWords() const;
    void narrateFrame();
    void describePlayer();

    PlayOptions m_Options;
    std::function<void(const std::string&)> m_Say;
    std::string m_ServerUrl;
    std::vector<int> m_Roads;
    struct Narration;
    std::unique_ptr<Narration> m_Narration;
};

} // namespace play
