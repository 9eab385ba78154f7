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
// bytes); Body sends `body` as it stands; AppliedThenLost runs the handler (the state changes)
// and then answers 504 with no body, as when the answer is lost on its way back.
struct WallClockAnswer {
    enum class Kind { Normal, Delay, HttpError, StatusNotOk, Malformed, NoResults, Body, NoAnswer, AppliedThenLost };
    Kind kind = Kind::Normal;
    int delayMs = 0;
    int httpStatus = 500;
    std::string body;
    int times = -1;
};

// One request as the log keeps it: the body and its "json_data" value are cut to their first
// kSeenBodyBytes, which is all that tests read of them.
struct SeenRequest {
    static constexpr size_t kSeenBodyBytes = 4096;

    std::string method;
    std::string path;
    std::string body;     // as sent
    std::string jsonData; // the decoded "json_data" value, empty without one
    std::string contentType;
};

// The game server's HTTP API with its state in memory. Start it on port 0 for an ephemeral
// loopback port. Thread-safe: tests read and change the state while it serves.
//
// It stays small and answers while it runs, whatever its clients do: the log keeps the last
// kMaxSeenRequests requests, log-in tokens, registrations and stored texts are capped (Routes.h),
// a body above kMaxBodyBytes is refused unread, and slow or idle connections do not keep other
// clients waiting (HttpFront.h).
class GameServer {
public:
    static constexpr size_t kMaxSeenRequests = 256;
    // Far above the largest request of the game (a result report or a save text of some kilobytes).
    static constexpr size_t kMaxBodyBytes = size_t(1) << 20;
    static constexpr int kListenBacklog = 128; // connections waiting to be accepted

    // One answer of handle().
    struct Reply {
        int status = 200;
        std::string body;
    };

    struct Options {
        std::string seedFile;   // JSON seed; empty: the built-in seed
        std::string packageDir; // resource packages served under /public/package/
        int64_t fixedNow = 0;   // server time in seconds; 0: the system clock
        // Every device that registers starts as a player who has finished the tutorial.
        bool finishedTutorial = false;
        // ---- Seeding for the roads ----
        // Every device that registers brings a weak party: its heroes at level 1 (with
        // finishedTutorial, a player the next quest is too hard for).
        bool weakParty = false;
        // Every device that registers starts rich: a purse of kGenerousGold.
        bool generousGold = false;
        // The master-data documents the server computes prices from; empty: the folder
        // "masterdata" beside the seed file's folder, when there is one.
        std::string masterDataDir{};
    };
    static constexpr int kGenerousGold = 1000000;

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

    // The most recent requests, oldest first.
    std::vector<SeenRequest> requests() const;
    std::vector<std::string> paths() const; // the paths of requests(), in order
    void clearRequests();
    // What the log holds, in bytes of text.
    size_t requestLogBytes() const;

    // One request answered as over HTTP, without a socket (fuzzing): POST on any path, GET on
    // /public/package/<name>.
    Reply handle(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& contentType = "application/x-www-form-urlencoded");

    // Runs f with the state locked. Users are keyed by device id.
    void withState(const std::function<void(Seed& seed, std::map<std::string, User>& users)>& f);
    void setNow(int64_t now);
    // From now on, new devices register as players who finished the tutorial (or as new ones).
    void setFinishedTutorial(bool finished);
    // From now on, new devices register with a weak party (or the seed's).
    void setWeakParty(bool weak);
    int64_t now() const;

    bool seedLoaded() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace gameserver
