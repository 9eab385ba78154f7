#pragma once

// The modes of the hero detail popup and, in one table, what each mode shows and which button
// reaches which of the opener's callbacks (by position in the opener's list; -1: none).

#include <string>

namespace velorin {

enum EHeroDetailKind {
    HeroDetailKindSimple = 1,         // plain detail
    HeroDetailKindSelectHero = 2,     // choose this hero, then confirm
    HeroDetailKindRental = 3,         // rental offer
    HeroDetailKindRentalTutorial = 4, // rental offer in the tutorial
    HeroDetailKindRentalUse = 5,      // rental hero in use (not modal)
    HeroDetailKindAgreementEx = 6,    // contract for gems, remaining time
    HeroDetailKindAgreementRel = 7,   // sale for gold
    HeroDetailKindFriend = 8,         // a friend's hero
    HeroDetailKindFriendReq = 9,      // received friend request: reject or accept
    HeroDetailKindFriendRel = 10,     // friend release
    HeroDetailKindSynthesis = 11,     // power-up link
    HeroDetailKindEdit = 12,          // confirm a party change
};

enum class EHeroDetailBack {
    None,
    Standard,          // closes the window, calls callback 0, the popup removes itself
    Plain,             // locks itself for 0.5 s and calls callback 0; the opener removes the popup
    PlainDisabled,     // a plain back built disabled (the tutorial leads the way)
    PlainWithBackFlag, // a plain back only when the opener asked for a back button
};

enum class EHeroDetailContent { None, RemainingTime, SalePrice };

// When the yes/no question opens.
enum class EHeroDetailAsk { Never, OnPress, AtOnce };

// One action button of a mode. A widget button acts when the touch ends; the others are menu
// items of one menu.
struct SHeroDetailButton {
    const char* picture = nullptr; // layout name (three-state pictures); null: no button
    float x = 0;
    float y = 0;
    int z = 0;
    int callback = -1;           // called when pressed
    bool asks = false;           // the press opens the question
    bool widget = false;         // a UI button centred at (window width / 2, y) in the window
    bool tutorialMarker = false; // the press removes the tutorial's marker (child 100) first
};

struct SHeroDetailKindInfo {
    EHeroDetailKind kind;
    const char* titleKey;
    const char* titlePicture;
    const char* sheet;
    EHeroDetailBack back;
    EHeroDetailContent content;
    SHeroDetailButton buttons[2];
    EHeroDetailAsk ask;
    int yesCallback;
    int noCallback;
    bool askAgainOnNo; // a "no" asks again (and calls the no callback) when the list holds it
    int questionZ;
    bool modal;
    bool partyIcons; // the party-member and rental icons stay
};

// The row of a mode; null outside 1 to 12.
const SHeroDetailKindInfo* heroDetailKindInfo(int kind);

// The remaining time of a rental as "hh:mm:ss" from now to the end (all zeros once it passed);
// "--:--:--" while the server clock is stopped (now < 0), so no made-up time is shown.
std::string heroDetailRemainingTime(long long now, long long endDate);

} // namespace velorin
