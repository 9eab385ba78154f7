#pragma once

// What the road player tells besides screens and requests: the windows that open over a screen
// (by their class), the course of a quest (the boss, the warp hole, heroes falling, the end) and
// every change of the player's figures; and the tally behind the closing summary.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace driver {
class ScreenDriver;
}
namespace engine {
class Node;
}

namespace play {

// A screen's class in words ("a screen" for one the runner does not know).
std::string screenWords(const std::string& name);

// The player's figures the narration follows.
struct SPlayerFigures {
    int64_t gold = 0;
    int64_t gems = 0;
    int64_t level = 0;
    int64_t experience = 0;     // the user's
    int64_t heroExperience = 0; // all held heroes'
    int64_t stamina = 0;
    int64_t questsCleared = 0; // of stage 1
    int64_t heroes = 0;

    static SPlayerFigures now();
    // "gold 2000 -> 2228 (+228), stamina 10 -> 7 (-3)"; empty when nothing changed.
    std::string changesTo(const SPlayerFigures& after) const;
    // Every figure as "gold 2000 -> 2228, ..." (changed or not).
    std::string beside(const SPlayerFigures& after) const;
};

class PlayWatch {
public:
    using Say = std::function<void(const std::string&)>;

    explicit PlayWatch(Say say) : m_Say(std::move(say)) {}

    // From now on each change of the player's figures is told, against the figures of this
    // moment, and the summary gives the road's screens, requests, figures before and after it
    // and its time.
    void watchPlayer(const std::string& road);
    // The road's end: its figures after it and how it ended ("walked", or why not); changes are
    // no longer told.
    void endRoad(const std::string& outcome = "walked");
    // One frame of the screen the driver runs.
    void frame(const driver::ScreenDriver& driver);
    void countScreen(const std::string& name);
    void countRequest(const std::string& path);
    // Screens visited, requests by path, and the table of the watched roads.
    void summary() const;
    // One line per watched road: road, outcome, screens, requests, figures before and after, time.
    std::vector<std::string> roadTable() const;

private:
    void watchWindows(const driver::ScreenDriver& driver);
    void watchQuest();
    void tell(const std::string& line) const { m_Say(line); }

    Say m_Say;
    std::set<std::string> m_Windows;
    // What the windows were last told from: the tree as it stood and the tagged windows found
    // in it, whose visibility alone can change while the tree stands.
    uint64_t m_TreeSeen = UINT64_MAX;
    std::string m_ScreenSeen;
    std::set<std::string> m_ClassWindows;
    std::vector<std::pair<const engine::Node*, size_t>> m_TaggedFound; // node, row of the table
    int m_QuestStatus = -1;
    int m_BossStatus = -1;
    int m_DeadHeroes = 0;
    int m_QuestFrames = 0;
    bool m_WatchingPlayer = false;
    SPlayerFigures m_Last;
    struct SRoadFigures {
        std::string road;
        SPlayerFigures before;
        SPlayerFigures after;
        std::vector<std::string> screens; // each once, in the order first reached
        int requests = 0;
        double seconds = 0;
        std::string outcome;
        std::chrono::steady_clock::time_point started;
    };
    std::vector<SRoadFigures> m_Roads;
    std::vector<std::string> m_ScreenOrder;
    std::map<std::string, int> m_ScreenVisits;
    std::vector<std::string> m_RequestOrder;
    std::map<std::string, int> m_Requests;
};

} // namespace play
