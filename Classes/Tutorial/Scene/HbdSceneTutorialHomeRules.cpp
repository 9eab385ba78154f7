/*
 * Decides what the tutorial home shows from data alone, without touching a node or sending a
 * request. The functions take their inputs by const reference or value and return fresh results,
 * so the scene can keep and change what it gets. The phase comes from the tutorial progress first,
 * and from the stage clear count when that gives none between 1 and 5.
 */
#include "Tutorial/Scene/HbdSceneTutorialHomeRules.h"

#include "System/HbdPlaydata.h"
#include "Tutorial/System/TutorialProgress.h"
#include "Utility/kputil/KpLog.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kRentalHeroOfRow[kTutorialRentalRows] = {81, 26};
constexpr int kMaxHeldBeforeRentals = 3;

int phaseByStage(const Playdata& playdata)
{
    const int cleared = playdata.getQuestClearNum(1);
    // Counts outside 1 to 3 fall back to phase 1, so 0 and 4 both give 1. At 3, step 6 done gives
    // 4, and steps 6 and 7 both done give 5.
    int phase = cleared >= 1 && cleared <= 3 ? cleared : 1;
    if (phase == 3 && playdata.isCompTutorial(6))
        phase = playdata.isCompTutorial(7) ? 5 : 4;
    return phase;
}

} // namespace

int tutorialHomePhase(const Playdata& playdata)
{
    const int phase = tutorialProgress(playdata).homePhase();
    if (phase >= 1 && phase <= 5)
        return phase;
    const int fallback = phaseByStage(playdata);
    KPLOG("tutorial home: the steps done lead to no visit of this screen; phase %d by the stage", fallback);
    return fallback;
}

std::vector<int> tutorialDeckMembers(const std::vector<SPlaydataHero>& heroes, int ownIndex)
{
    std::vector<int> members;
    const int held = static_cast<int>(heroes.size());
    if (ownIndex >= 0 && ownIndex < held)
        members.push_back(ownIndex);
    // With five heroes and ownIndex 2 the result is 2, 0, 1. An ownIndex out of range is left out
    // and gives 0, 1, 2.
    for (int index = 0; index < held && members.size() < Playdata::kDeckSlots; ++index)
        if (std::find(members.begin(), members.end(), index) == members.end())
            members.push_back(index);
    return members;
}

SPlaydataHero tutorialRentalRow(const std::vector<SPlaydataHero>& offer, int row)
{
    if (row >= 0 && static_cast<size_t>(row) < offer.size())
        return offer[static_cast<size_t>(row)];
    SPlaydataHero hero;
    if (row >= 0 && row < kTutorialRentalRows)
        hero.heroId = kRentalHeroOfRow[row];
    // Reached for a row the offer lacks: row 0 gets hero 81 and row 1 hero 26, while other rows
    // keep the default hero id.
    hero.lv = 1;
    return hero;
}

bool tutorialRents(int heldHeroes, size_t offered)
{
    return heldHeroes < kMaxHeldBeforeRentals && offered >= static_cast<size_t>(kTutorialRentalRows);
}

bool tutorialNameHasBlank(const std::string& name)
{
    return name.find(' ') != std::string::npos;
}

bool tutorialNameAccepted(const std::string& name)
{
    return !name.empty() && !tutorialNameHasBlank(name);
}

std::vector<SNetGiftData> tutorialGiftsOf(const std::vector<SNetGiftData>& gifts,
                                          const std::function<std::string(const std::string&)>& text)
{
    std::vector<SNetGiftData> chosen;
    for (const SNetGiftData& gift : gifts) {
        if (chosen.size() == kTutorialGiftCount)
            break;
        // Works on a copy, so the new title does not reach the caller's list. A consumId of 12
        // looks up "tutorial_gift_12"; an empty text keeps the gift's own title.
        SNetGiftData entry = gift;
        if (entry.kind == GiftKindConsum && text) {
            const std::string title = text("tutorial_gift_" + std::to_string(entry.consumId));
            if (!title.empty())
                entry.title = title;
        }
        chosen.push_back(entry);
    }
    return chosen;
}

} // namespace velorin
