#pragma once

#include "gameserver/ServerModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gameserver {

// How one path answers instead of its normal handler, timed by the wall clock (for tests of
// time-outs over a real socket; a wait counted in frames is the HTTP client's
// FrameScriptedAnswer). `times` counts down, -1 means always. Delay answers normally after delayMs; NoAnswer holds the connection for delayMs (30 s when 0)
// and then answers 504 with no body; Malformed is a cut-short answer (for a package: half its
// bytes); Body sends `body` as it stands.
struct WallClockAnswer {
    enum class Kind { Normal, Delay, HttpError, StatusNotOk, Malformed, NoResults, Body, NoAnswer };
    Kind kind = Kind::Normal;
    int delayMs = 0;
    int httpStatus = 500;
    std::string body;
    int times = -1;
};

struct SeenRequest {
    std::string method;
    std::string path;
    std::string body;     // as sent
    std::string jsonData; // the decoded "json_data" value, empty without one
    std::string contentType;
};

// The game server's HTTP API with its state in memory. Start it on port 0 for an ephemeral
// loopback port. Thread-safe: tests read and change the state while it serves.
class GameServer {
public:
    struct Options {
        std::string seedFile;   // JSON seed; empty: the built-in seed
        std::string packageDir; // resource packages served under /public/package/
        int64_t fixedNow = 0;   // server time in seconds; 0: the system clock
    };

    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    bool start(int port = 0, const std::string& host = "127.0.0.1");
    void stop();
    int port() const;
    std::string baseUrl() const;

    void script(const std::string& path, WallClockAnswer answer);
    void clearScripts();

    std::vector<SeenRequest> requests() const;
    std::vector<std::string> paths() const; // the paths of requests(), in order
    void clearRequests();

    // Runs f with the state locked. Users are keyed by device id.
    void withState(const std::function<void(Seed& seed, std::map<std::string, User>& users)>& f);
    void setNow(int64_t now);
    int64_t now() const;

    bool seedLoaded() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace gameserver
