#pragma once

#include <functional>
#include <string>

namespace play {

// One run of the game as far as the built parts reach, narrated line by line.
struct PlayOptions {
    std::string contentDir; // the content build's output: packages and the server seed
    std::string seedFile;
    std::string workDir;    // the run's writable folder; emptied when new, empty or made by a run
    std::string serverUrl;  // a game server running elsewhere; empty: the local one, started in process
    std::string appVersion; // the version the application reports; empty: the seed's
    int frameCap = 600;     // frames one request may take before the run gives up
};

class PlayRoad {
public:
    explicit PlayRoad(PlayOptions options, std::function<void(const std::string&)> say);
    int run(); // 0 when the road was walked to its end

private:
    bool wait(const char* what);
    bool request(const char* what, const std::function<bool()>& send);
    bool startSequence();
    void describePlayer();
    bool playLaunches(const std::string& appVersion);

    PlayOptions m_options;
    std::function<void(const std::string&)> m_say;
    std::string m_serverUrl;
};

} // namespace play
