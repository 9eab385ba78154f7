#pragma once

// The records the API client keeps from server answers beyond the player state, and the small
// enumerations its requests take.

#include "System/HbdPlaydataRecords.h"

#include <cstdint>
#include <map>
#include <string>

// Which friend list a /friend/list request asks for.
enum EFriendStatus : int32_t {
    FriendStatusRequest = 0, // requests sent
    FriendStatusReceive = 1, // requests received
    FriendStatusFriend = 2,
    FriendStatusReserved = 3, // answered, but fills no list
    FriendStatusQuestUse = 4, // helper candidates for a quest
    FriendStatusNone = 5,     // no friend list asked yet
};

enum EFriendAnswer : int32_t {
    FriendAnswerAccept = 0,
    FriendAnswerReject = 1,
};

// Where a purchase happened, for the charge log.
enum EGetChargeKind : int32_t {
    GetChargeQuestContinue = 3,
    GetChargePartyEdit = 4,
    GetChargeShop = 5,
    GetChargeHomeRental = 6,
    GetChargeQuestSelect = 7,
    GetChargeRetireResult = 8,
};

struct SNetDataGameNotice {
    int32_t noticeId = 0;
    std::string date; // "%Y-%m-%d" of the notice's start
    std::string time; // "%H:%M:%S" of the notice's start
    std::string title;
    std::string body;
};

// Kind of a present: what it holds (a later rule of the list wins).
enum EGiftKind : int32_t {
    GiftKindNone = 0,
    GiftKindGold = 1,
    GiftKindGem = 2,
    GiftKindConsum = 3,
    GiftKindMaterial = 4,
};

struct SNetGiftData {
    std::string presentId;
    std::string title;
    std::string body;
    std::string created; // the server's text, kept as it came
    int32_t mileage = 0;
    int32_t gem = 0;
    int32_t materialId = 0;
    int32_t materialCount = 0;
    int32_t consumId = 0;
    int32_t consumCount = 0;
    int32_t kind = GiftKindNone;
    int32_t status = 0; // 0 new, 1 listed
};

struct SNetQuestEvent {
    int32_t eventId = 0;
    std::string eventName;
    int32_t endDate = 0; // seconds since the epoch
};

struct SNetGiftDetail {
    int32_t id = 0;
    int32_t itemId = 0;
    int32_t itemCount = 0;
    int32_t status = 0;
    std::string created;
};

struct SNetQuestDetail {
    int32_t challengeCount = 0;
    int32_t clearCount = 0;
    int32_t retireCount = 0;
};

// Filled by no request; kept for the getter.
struct SNetGiftCode {
    std::string code;
    std::string message;
};

// One hero offered for rent: the fields of a held hero, in the same order.
using SNetRentalHero = SPlaydataHero;

struct SNetRentalStatus {
    bool isRental = false;
    std::string rentalEndDate;
};

struct SNetFriendDetail {
    std::string userId;
    std::string name;
    std::string trnHeroId;
    int32_t rank = 0;
    std::string logined;
    int32_t mileage = 0;
};

struct SNetSynthesisResult {
    std::string trnHeroId;
    int32_t weaponId = 0;
    int32_t armorId = 0;
    std::map<int32_t, int32_t> materials; // material id -> count
};

struct SNetSaleResult {
    int32_t mileage = 0;
    std::map<int32_t, int32_t> materials;
};

// Filled by no request; kept for the getters.
struct SNetBuyResult {
    int32_t charge = 0;
    int32_t value = 0;
};
