/*
 * Works out small display and permission answers from values the caller passes in, keeping no
 * state between calls. Odd input such as a negative count, a null pointer or an empty list is
 * mostly clamped or skipped, not reported as an error. The two refusal checks return a
 * localization key, and an empty string means no objection, so the caller looks up the text
 * itself. Two functions reach beyond their arguments: the sale check walks the decks through
 * Playdata, and the event text comes from the Localization singleton.
 */
#include "System/MenuRules.h"

#include "System/HbdPlaydata.h"

#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleQuestInfo.h"
#include "VelorinEngine/VleWorldInfo.h"

#include <algorithm>

namespace {

constexpr int kFriendMaxDefault = 20;
constexpr int kFirstListedPosition = 3;
constexpr int kBlock = 7;
constexpr int kLastQuestPosition = 52;
constexpr int kMissionTypeDefeat = 1;
constexpr int kMissionTargetEnemy = 1;

} // namespace

unsigned pointsWorth(int points)
{
    return points > 0 ? static_cast<unsigned>(points) : 0u;
}

int friendMaximum(const velorinengine::SSettingInfo* settings, int level)
{
    if (settings == nullptr || settings->users.empty())
        return kFriendMaxDefault;
    // The level is used as the index itself, not level - 1. Raising it to 0 before the cast keeps
    // a negative level from becoming a huge size_t. With 50 rows, level -1 reads row 0 and level
    // 50 or above reads row 49.
    const size_t index = std::min(static_cast<size_t>(std::max(level, 0)), settings->users.size() - 1);
    return settings->users[index].friendMax;
}

bool materialsFit(int boxSize, int held, int count)
{
    // Widened before the addition, so two large ints cannot overflow. An exact fill counts as
    // fitting: 95 held plus 5 fits a box of 100.
    return static_cast<long long>(held) + count <= boxSize;
}

int giftMaterialCount(const std::vector<SNetGiftData>& gifts, const std::vector<int>& rows)
{
    int count = 0;
    for (size_t i = 0; i < gifts.size(); ++i) {
        // The rows are indices into gifts. Because the loop runs over the gifts, a row named twice
        // counts once and a row outside the list matches nothing.
        const bool listed = rows.empty() || std::find(rows.begin(), rows.end(), static_cast<int>(i)) != rows.end();
        if (listed && gifts[i].kind == GiftKindMaterial)
            count += std::max(gifts[i].materialCount, 0);
    }
    return count;
}

std::string giftReceiptKey(const SNetGiftData& gift, int32_t& value)
{
    // Every branch writes value, so the caller never reads a stale number, even for a kind without
    // a message.
    switch (gift.kind) {
    case GiftKindGold: value = gift.mileage; return "comment_home_get_gift_gold";
    case GiftKindGem: value = gift.gem; return "comment_home_get_gift_charge";
    case GiftKindConsum: value = gift.consumId; return "comment_home_get_gift_consume";
    case GiftKindMaterial: value = gift.materialId; return "comment_home_get_gift_material";
    default: value = 0; return "";
    }
}

int questListCount(int clearCount, int questMaxNum)
{
    const int max = questMaxNum - kFirstListedPosition;
    // Whole blocks cleared, rounded down, plus the next one: clearCount 3 to 9 gives 7, and 10
    // gives 14. Division truncates toward zero, so clearCount 0 also gives 7.
    const int count = ((clearCount - kFirstListedPosition) / kBlock) * kBlock + kBlock;
    // The cap can cut the last block short: with questMaxNum 20 and clearCount 17, 21 becomes 17.
    // A questMaxNum below 3 makes the cap negative, which the outer max turns into 0.
    return std::max(std::min(count, max), 0);
}

int questMark(int position)
{
    // Remainder 0 falls on positions 2, 9, 16 and so on up to 51. Position 52 leaves 1, so the two
    // marks never compete.
    const int r = (position - 2) % kBlock;
    if (r == 0)
        return 1;
    return position == kLastQuestPosition ? 2 : 0;
}

int questBossEnemy(const velorinengine::SQuestInfo& quest)
{
    for (const velorinengine::SMissionData& mission : quest.missions) {
        if (!mission.main)
            continue;
        const bool oneEnemy = mission.type == kMissionTypeDefeat && mission.target == kMissionTargetEnemy;
        // Returns either way, so a later main mission is not consulted even when the first one
        // yields 0.
        return oneEnemy && mission.no >= 1 ? mission.no : 0;
    }
    return 0;
}

float staminaStep(int maximum)
{
    // The division keeps fractions: 50 gives 2.5. A maximum of 10 would give 0.5 and is raised to
    // 1, and the same floor keeps the step positive for a maximum of 0.
    return std::max(static_cast<float>(maximum) / 20.0f, 1.0f);
}

std::string partyLackKey(const std::array<const SPlaydataHero*, 3>& slots, time_t now)
{
    for (const SPlaydataHero* hero : slots) {
        if (hero == nullptr || hero->heroId < 1)
            return "comment_mission_lack_party";
        // The comparison is strict, so a rental ending exactly at now still counts as valid.
        if (hero->position == HeroPositionRental && now >= 0 && hero->rentalEndDate < now)
            return "comment_mission_lack_rental";
    }
    return "";
}

std::string heroSaleRefusalKey(Playdata& pd, const SPlaydataHero* hero)
{
    // Tested before the decks, so this message wins when both reasons apply.
    if (pd.getAgreeHeroNum() <= 2)
        return "comment_edit_navi_agree_error_msg1";
    for (int deck = 0; deck < pd.getUnitNum(); ++deck) {
        for (int slot = 0; slot < Playdata::kDeckSlots; ++slot) {
            const SPlaydataHero* member = pd.getDataPartyHero(deck, slot);
            // Compared by heroId and not by pointer, so another copy of the same hero in any deck
            // also blocks the sale.
            if (member != nullptr && hero != nullptr && member->heroId == hero->heroId)
                return "comment_edit_navi_agree_error_msg2";
        }
    }
    return "";
}

std::string eventRestText(time_t end, time_t now)
{
    Localization* text = Localization::getInstance();
    // Rounded down to full hours: 7199 seconds left gives 1, 3599 gives 0. An end already past
    // gives 0 or less and takes the same branch as the last hour.
    const long long hours = (static_cast<long long>(end) - now) / 3600;
    if (hours < 1)
        return text->getString("word_end_soon");
    return text->getString("word_rest") + std::to_string(hours) + text->getString("word_hours");
}
