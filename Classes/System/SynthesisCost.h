#pragma once

// What powering up one piece of a hero's equipment takes: the next equipment along the hero's
// recipe line, and the gold and every material of that next equipment's synthesis record. The
// synthesis popup shows and tests it, the blacksmith sends it, and the popup spends the same.

#include "System/HbdPlaydataRecords.h"

#include <map>
#include <utility>
#include <vector>

class Playdata;

struct SSynthesisCost {
    int nextItemNo = 0; // 0: no next equipment (the end of the line, or a kind other than 1 and 2)
    int position = -1;  // the next equipment's place in the recipe line
    int gold = 0;       // the master record's value as it stands
    // Every material of the record with a number and a count above 0, in list order; a number
    // listed twice keeps its first count.
    std::vector<std::pair<int, int>> materials;

    bool hasNext() const { return nextItemNo > 0; }
    // Whether a request can carry it: a next equipment at a cost that is not negative.
    bool sendable() const { return hasNext() && gold >= 0; }
    std::map<int, int> materialMap() const;
    // Whether the player holds every material and the gold.
    bool affordable(const Playdata& playdata) const;
};

SSynthesisCost synthesisCostOf(const SPlaydataHero& hero, int kind);
