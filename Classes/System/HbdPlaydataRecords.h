#pragma once

// The records the player state is made of. They are plain values: copying one copies every
// member, texts included.

#include <cstdint>
#include <string>

// Who a held hero belongs to.
enum EHeroPosition : int32_t {
    HeroPositionNormal = 0,
    HeroPositionUser = 1, // the player's own hero
    HeroPositionAgree = 2,
    HeroPositionRental = 3,
    HeroPositionFriend = 4, // the hero of a friend record
};

// Completed tutorial steps; what each step is belongs to the tutorial.
enum ETutorial : int32_t {
    TutorialStepFirst = 1,
    TutorialStepLast = 13,
};

// Indices of the eight debug flags; what each flag does belongs to the debug tools.
enum EDebugFlag : int32_t {
    DebugFlagFirst = 0,
    DebugFlagLast = 7,
};

enum ECharSortKind : int32_t {
    CharSortLevel = 1,
    CharSortRarity = 2,
    CharSortClass = 3,
    CharSortMaxHp = 4,
    CharSortMaxAtk = 5,
    CharSortMaxDef = 6,
};

enum EItemSortKind : int32_t {
    ItemSortRarity = 1,
    ItemSortMaterialType = 2,
    ItemSortSellPrice = 3,
};

enum ESynthItemKind : int32_t {
    SynthItemWeapon = 1,
    SynthItemArmor = 2,
};

// The user record. Dates are seconds since the epoch by the server clock.
struct SPlaydataUser {
    std::string uuid; // the device's user id
    std::string name;
    std::string mail; // no operation of the game sets it
    uint32_t gold = 0;
    uint32_t charge = 0; // gems
    int32_t level = 1;
    uint32_t totalExp = 0;
    uint32_t nextExp = 0;        // experience gathered inside the current level
    int32_t stockHeroEx = 0;     // bought hero places, 0 to 175
    int32_t stockMaterialEx = 0; // bought material places, 0 to 100
    int32_t stamina = 10;
    int32_t staminaDate = 0; // the time from which the next point is counted; 0 or below: none yet
    uint32_t todayGold = 0;
    int32_t todayGoldDate = 0;
};

// One held hero. An empty instance id marks a slot without a hero.
struct SPlaydataHero {
    std::string trnHeroId; // the server's id of this hero
    EHeroPosition position = HeroPositionNormal;
    int32_t heroId = 0; // master number
    int32_t lv = 0;
    int32_t exp = 0;     // total
    int32_t restExp = 0; // inside the current level
    int32_t weaponId = 0;
    int32_t armorId = 0;
    int32_t rentalEndDate = 0;
    int32_t gem = 0;
};

struct SPlaydataFriend {
    std::string userId;
    std::string name;
    SPlaydataHero hero;
};

// A gem purchase the store has charged and the client has credited, whose charge log the server
// has not accepted yet: kept in the save document and sent again until it is.
struct SPendingChargeLog {
    std::string payment;  // the price text as the charge log carries it
    std::string gem;      // gems bought, decimal
    int32_t kind = 0;     // EGetChargeKind of the screen that reports it
    std::string sku = {}; // the store's product, consumed once the server accepted the log
};

// A purchase asked of the store and not yet consumed: kept from the call to purchaseItem on, so
// that a charge whose answer never reached the game is found and credited at the next start.
struct SPendingPurchase {
    std::string sku;
    int32_t kind = 0;      // EGetChargeKind of the screen that opened the shop
    bool credited = false; // the gems were credited and the charge log kept
};

// A quest report the server has not accepted (a failed "/result/..." request after the result
// screen credited the rewards): kept in the save document and sent at the next start.
struct SKeptReport {
    std::string path; // "/result/point2user", "/result/point2friend" or "/result/save"
    std::string body; // the request body without its log-in token (NetCom::keptBodyOf)
};
