#pragma once

#include "Debug/HbdLayerDebugCheat.h"

struct SPlaydataHero;

namespace velorin {

// The hero book, rental heroes made up for tests, owned heroes' levels and the user rank.
class LayerDebugHero : public LayerDebugCheat {
public:
    static LayerDebugHero* create() { return debugtools::createLayer<LayerDebugHero>(); }

    // A rental hero of hero number `no` as the cheat makes one: its master record's level and
    // equipment, a day's rental from now.
    static SPlaydataHero makeRentalHero(int no);
    // Sets an owned hero's level and experience by its level-up table (entries past the table's
    // end count as 0): the total is what the levels below need, the rest what the level needs
    // (`restAtLevel`) or 0.
    static void setHeroLevel(SPlaydataHero& hero, int level, bool restAtLevel);

protected:
    std::vector<Row> makeRows() override;
};

} // namespace velorin
