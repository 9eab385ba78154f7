#pragma once

// A player's account on the local game server as the tutorial's saves before step `next` leave
// it: the prologue's own hero (at the start of its recipe lines), the two rental heroes of the
// offer's first rows after the first visit (kept for good after the tavern) in every deck, the
// tutorial quests cleared so far and the steps before `next` done.

#include "gameserver/ServerModel.h"

#include <string>

namespace gameserver {

inline void placeTutorialAccount(const Seed& seed, User& user, int next)
{
    user.name = "Pat";
    Hero own;
    own.trnHeroId = "OWN";
    own.heroId = 1;
    own.weaponId = 1001;
    own.armorId = 2001;
    user.heroes = {own};
    user.myHeroId = "OWN";
    user.decks = {};
    user.decks[0] = {"OWN", "", ""};
    if (next > 2) {
        for (size_t row = 0; row < 2; ++row) {
            Hero rental = seed.rentals[row].hero;
            rental.trnHeroId = "R" + std::to_string(row + 1);
            rental.status = next > 8 ? 4 : 3;
            user.heroes.push_back(rental);
        }
        for (auto& deck : user.decks)
            deck = {"OWN", "R1", "R2"};
    }
    const int cleared = next <= 3 ? 1 : next <= 5 ? 2 : 3;
    user.quests.clear();
    for (int quest = 1; quest <= cleared; ++quest) {
        user.quests[quest].status = 2;
        user.quests[quest].challenge = 1;
        user.quests[quest].clear = 1;
    }
    user.tutorial.clear();
    for (int step = 1; step < next; ++step)
        user.tutorial.push_back(step);
}

} // namespace gameserver
