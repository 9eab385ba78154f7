#pragma once

// Where the title sends a player after the loads, by the tutorial steps done: the first step of 1
// to 9 not done picks a tutorial screen with its settings; step 10 or 13 done (or all of 1 to 9)
// is the home screen.

#include "System/Screens.h"

class Playdata;

struct STitleRoute {
    EScreen screen;
    int music;             // 0: the music stops
    bool tutorialSettings; // stamina recovery off, gold and gems hidden, stamina full, then the row's
    bool goldCost;         // 2000 gold taken back (the tutorial hands it out again)
    bool goldShown;
    bool chargeShown;
    bool staminaZero;
    int expCheck;          // setUserExpPointCheck; below -1: left alone
    bool finished = false; // the tutorial is done: the device's mark is set (and written)
};

constexpr int kExpCheckUntouched = -2;

STitleRoute titleRouteFor(const Playdata& playdata);
// Applies the row's settings to the player state, the device's mark and the music.
void applyTitleRoute(const STitleRoute& route, Playdata& playdata);
// The route when the chosen screen cannot be made.
STitleRoute titleRouteHome();
