#pragma once

// The rules of the home and quest-selection screens that need no node: what the server's
// numbers are worth, whether gifts fit the material box, how long the quest list is, how the
// stamina gauge fills, whether a party may start, which enemy a quest's detail shows.

#include "System/HbdPlaydataRecords.h"
#include "System/Network/HbdNetComData.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

namespace velorinengine {
struct SQuestInfo;
struct SSettingInfo;
} // namespace velorinengine

class Playdata;

// Experience points the server reports; a negative value is worth nothing.
unsigned pointsWorth(int points);
// The friend maximum at the player's level: the settings row at that index, the last row past
// the table's end, 20 without rows.
int friendMaximum(const velorinengine::SSettingInfo* settings, int level);
// Whether count more materials fit a box of the size holding held.
bool materialsFit(int boxSize, int held, int count);
// The material count of the gifts at the rows (all rows when empty).
int giftMaterialCount(const std::vector<SNetGiftData>& gifts, const std::vector<int>& rows);
// The localization key and the number of the receipt message of a gift; empty for another kind.
std::string giftReceiptKey(const SNetGiftData& gift, int32_t& value);

// The quest list: stage positions 3 to count + 2 open up in blocks of seven.
int questListCount(int clearCount, int questMaxNum);
// Stage position's mark: 1 boss, 2 the last quest, 0 none.
int questMark(int position);
// The enemy the quest's detail shows: its first main mission's enemy when that mission defeats
// one enemy with a number of 1 or more; 0 otherwise.
int questBossEnemy(const velorinengine::SQuestInfo& quest);

// The gauge's step per frame toward the maximum: a twentieth of it, at least 1.
float staminaStep(int maximum);

// The message key of a party that cannot start (empty slot or an expired rental hero, the first
// failing slot deciding), or empty when it may start. now -1: the clock is not running.
std::string partyLackKey(const std::array<const SPlaydataHero*, 3>& slots, time_t now);

// Why the hero may not be sold (a message key), or empty: the player must keep more than two
// agree heroes, and no deck may hold a hero of the same master number.
std::string heroSaleRefusalKey(Playdata& pd, const SPlaydataHero* hero);

// "word_rest" + hours + "word_hours", or "word_end_soon" below an hour (already localized).
std::string eventRestText(time_t end, time_t now);
