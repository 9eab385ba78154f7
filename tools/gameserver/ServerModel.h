#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gameserver {

struct Hero {
    std::string trnHeroId;
    int status = 0; // 0 normal, 3 rental, 4 agree
    int heroId = 0;
    int lv = 1;
    int exp = 0;
    int restExp = 0;
    int weaponId = 0;
    int armorId = 0;
    int gem = 0;
    int64_t rentalEnd = 0; // 0: no end date
};

struct Player { // another player: friend, helper or request partner
    std::string userId;
    std::string userCode;
    std::string name;
    int rank = 1;
    int mileage = 0;
    Hero hero;
};

struct Notice {
    int id = 0;
    std::string title;
    std::string body;
    int64_t fromOffset = 0; // seconds after the server's start
};

struct Present {
    std::string id;
    std::string title;
    std::string body;
    int status = 0; // 0 new, 1 seen, 2 received
    int gem = 0;
    int mileage = 0;
    int consumeId = 0;
    int consumeCount = 0;
    int materialId = 0;
    int materialCount = 0;
    int64_t createdOffset = 0; // seconds after the server's start
};

struct QuestEvent {
    int id = 0;
    std::string name;
    int64_t endOffset = 0; // seconds after the server's start
};

struct RentalOffer {
    Hero hero;
    int changePattern = 0;
    int64_t hours = 72;
};

struct QuestProgress {
    int status = 1; // 2: cleared
    int challenge = 0;
    int clear = 0;
    int retire = 0;
};

struct User {
    std::string uuid;
    std::string userId;
    std::string userCode;
    std::string name;
    std::string mail;
    std::string inviteCode;
    std::string myHeroId;
    int os = 1;
    int rank = 1;
    int punitivePoint = 0;
    int restPunitivePoint = 0;
    int mileage = 0;
    int gem = 0;
    int heroBoxCount = 0;
    int materialBoxCount = 0;
    int activeDeckNo = 1;
    int selfPoint = 0;
    int friendsPoint = 0;
    bool newRental = false;
    std::vector<Hero> heroes;
    std::array<std::array<std::string, 3>, 4> decks{};
    std::map<int, int> materials;
    std::map<int, int> consumes;
    std::vector<int> tutorial;
    std::set<int> bookHeroes;
    std::map<int, int> bookMonsters;
    std::map<int, QuestProgress> quests;
    std::vector<Present> presents;
    std::string savedData;
    std::set<std::string> friends;
    std::set<std::string> sentRequests;
    std::set<std::string> receivedRequests;
    std::map<std::string, int> questLogs; // quest log id -> quest id
    int lastResultQuest = 0;              // the quest of the last result report
    std::set<std::string> usedGiftCodes;
};

// When a gift code runs out; a code without terms is good for every player once, for ever.
struct GiftCodeTerms {
    bool expires = false;
    int64_t expiresOffset = 0; // seconds after the server's start
    int usesLeft = -1;         // across all players; -1: no limit
};

// What a newly registered device starts with, and the world around it.
struct Seed {
    std::string apiVersion = "1";
    std::string appVersion = "1.0.0";
    int packageVersion = 1;
    User newUser;
    std::vector<Hero> startingHeroes;              // the first is the player's own hero
    std::vector<std::array<int, 3>> startingDecks; // indices into startingHeroes, -1 empty
    std::vector<Player> players;
    std::vector<std::string> friendIds;
    std::vector<std::string> receivedRequestIds;
    std::vector<std::string> helperIds; // offered as quest helpers besides the friends
    std::vector<RentalOffer> rentals;
    std::vector<Notice> notices;
    std::vector<Present> presents;
    std::vector<QuestEvent> events;
    std::map<std::string, Present> giftCodes; // the present a code puts into the gift box
    std::map<std::string, GiftCodeTerms> giftCodeTerms;
};

} // namespace gameserver
