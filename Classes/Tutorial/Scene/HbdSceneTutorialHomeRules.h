#pragma once

// The tutorial home's rules that need no node: which phase a visit plays, the members of the
// first decks, the two rows of the tutorial rental offer, the name check and the gifts of the
// last visit.

#include "System/HbdPlaydataRecords.h"
#include "System/Network/HbdNetComData.h"

#include <functional>
#include <string>
#include <vector>

class Playdata;

namespace velorin {

// One talk of a visit's script: the talk shown at the step, and the step a touch on it leads to.
struct STutorialTalk {
    int step;
    const char* key;
    int next;
};

template <size_t N>
const STutorialTalk* tutorialTalkAt(const STutorialTalk (&rows)[N], int step)
{
    for (const STutorialTalk& row : rows)
        if (row.step == step)
            return &row;
    return nullptr;
}

// The phase 1 to 5 of the visit, from the tutorial's progress. A player whose steps lead to no
// tutorial home visit gets the phase the stage-1 clear count and steps 6 and 7 would give.
int tutorialHomePhase(const Playdata& playdata);

// The held-hero indices the tutorial's decks hold, in slot order: the own hero first, then the
// other heroes held in list order, at most three, each once. Fewer when fewer are held.
std::vector<int> tutorialDeckMembers(const std::vector<SPlaydataHero>& heroes, int ownIndex);

// The rental offer's row as the tutorial shows it: the server's row, or (when the server offers
// fewer) the tutorial's own hero of that row at level 1, which cannot be rented.
SPlaydataHero tutorialRentalRow(const std::vector<SPlaydataHero>& offer, int row);
constexpr int kTutorialRentalRows = 2;

// Whether the phase rents: fewer than three heroes held and both rows offered by the server.
bool tutorialRents(int heldHeroes, size_t offered);

// A name the decide button takes: not empty and without a blank.
bool tutorialNameAccepted(const std::string& name);
bool tutorialNameHasBlank(const std::string& name);

// The first five gifts of the list. A consumable gift is titled by the text of
// "tutorial_gift_<item id>" (from `text`, when that has one); every gift keeps its own kind, so
// it is credited as what it is.
std::vector<SNetGiftData> tutorialGiftsOf(const std::vector<SNetGiftData>& gifts,
                                          const std::function<std::string(const std::string&)>& text);
constexpr size_t kTutorialGiftCount = 5;

} // namespace velorin
