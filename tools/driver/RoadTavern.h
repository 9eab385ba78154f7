#pragma once

// The tavern's legs of road 5 as a finger plays them, for the road tests and the headless runner,
// each from the idle home and back to it through the home tab:
// - the deck edit: the deck editor, the first two places of the active deck swapped, the editor
//   closed; the home tab saves the decks on the way out;
// - the heroes: the contract list, the first rental hero kept for its gems, then the first hero
//   the tavern lets go sold;
// - the friends: the requests, the first one accepted; the search, a player's code typed and a
//   friend request sent to them, the search closed.
// Each step fails through the driver's sink when the screen or the player's state does not get
// where a finger expects it within its frame cap.

#include <functional>
#include <initializer_list>
#include <string>

namespace engine {
class Node;
}

namespace driver {

class ScreenDriver;

class RoadTavern {
public:
    using Say = std::function<void(const std::string& line)>;
    static constexpr int kScreenFrames = 900;

    explicit RoadTavern(ScreenDriver& driver, Say say = {}) : m_Driver(driver), m_Say(std::move(say)) {}

    bool playDeckEditLeg();
    bool playContractAndSaleLeg();
    bool playFriendsLeg(const std::string& searchCode);

    // In the tavern's menu, each back to it: the first rental hero kept for gems; the first hero
    // whose sale the tavern allows sold (false when there is none); the first friend request
    // accepted (false when none waits); the player with the code asked to be a friend.
    bool keepFirstRental();
    bool sellFirstAllowed();
    bool acceptFirstRequest();
    bool searchAndAsk(const std::string& code);

private:
    // Until the node at the tag path (from the scene) is there and a finger can reach it, then
    // the tap.
    bool tapWhenReachable(const char* what, std::initializer_list<int> tagPath);
    bool tapSlot(int slot);
    bool toTavern();
    bool toHome();
    bool openMenu(int button, int sequence, int step, const char* what);
    // A hero's block in the contract list, and the detail's question answered yes.
    bool tapListHero(int heroIndex);
    bool answerYes(int windowTag, const std::string& what);
    bool answerMessage(const std::string& what);
    bool backFrom(const std::function<engine::Node*()>& window, const std::string& what);
    int friendRows() const;
    void say(const std::string& line) const;
    std::string figures() const;

    ScreenDriver& m_Driver;
    Say m_Say;
};

} // namespace driver
