/*
 * Checks the rules that turn a finished quest into rewards, gold, experience and opened quests,
 * along with the price and filling of stamina. The fixture supplies a small set of master data and
 * one quest record, and the tests pass these or hand-made values to ResultRules. Some rules only
 * compute a figure, while others write into the player's data, which the tests then read back. A
 * mission check decides whether a quest counts as cleared, and a growth state is started once and
 * then fed with experience step by step.
 */
#include "System/HbdResultRules.h"

#include "PlaydataFixture.h"

using velorinengine::SMissionData;
using velorinengine::SMissionReward;

namespace {

// Takes the fields in a fixed order so that a mission fits on one table row; by default it is a
// side mission without rewards.
SMissionData mission(int type, int target, int no, int value, bool main = false,
                     std::vector<SMissionReward> rewards = {})
{
    SMissionData m;
    m.type = type;
    m.target = target;
    m.no = no;
    m.value = value;
    m.main = main;
    m.rewards = std::move(rewards);
    return m;
}

} // namespace

class ResultRulesTest : public PlaydataTest {
protected:
    void SetUp() override
    {
        PlaydataTest::SetUp();
        // Hero 1 levels at 100 per level up to level 3, where its table ends.
        master.addHero(1, 3, 1, 1);
        master.levelUps[1].values = {0, 100, 100};
        master.stages[1].quests = {1, 2, 3};
        // The last argument is the sale price: three pieces of material 7 sell for 90 in the
        // report test.
        master.addMaterial(7, 1, 1, 30);
        // Five kills in all, two of enemy 5 and three of enemy 6; the mission limits below are set
        // around these counts.
        quest.enemyKillCnt = {{5, 2}, {6, 3}};
        quest.useItemConsum = {{1001, 2}};
        quest.itemMaterial = {{7, 4}};
    }

    SPlaydataQuest quest;
};

TEST_F(ResultRulesTest, MissionMetByTargetAndCount)
{
    // A count equal to the value is enough: 5 kills meet 5 but not 6, and 4 pieces of material 7
    // meet 4 but not 5. Number 0 stands for the total only with kills; for consumables it fails
    // even when the value is 0.
    struct Case {
        SMissionData mission;
        bool met;
    } cases[] = {
        {mission(1, 1, 0, 5), true},     // number 0: all kills together (2 + 3)
        {mission(1, 1, 0, 6), false},    //
        {mission(1, 1, 6, 3), true},     // one enemy's kills
        {mission(1, 1, 9, 1), false},    // an enemy never killed
        {mission(1, 2, 1001, 2), true},  // consumables by the count in hand
        {mission(1, 2, 1002, 1), false}, // a consumable never held
        {mission(1, 2, 0, 0), false},    // no consumable number
        {mission(1, 3, 7, 4), true},     // materials got
        {mission(1, 3, 7, 5), false},    //
        {mission(1, 4, 0, 0), false},    // gold is never met
        {mission(2, 1, 0, 1), false},    // only collect missions
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultRules::isMissionMet(c.mission, quest), c.met)
            << "target " << c.mission.target << " no " << c.mission.no << " value " << c.mission.value;
}

TEST_F(ResultRulesTest, CheckKeepsRewardsOfMetMissionsInOrderAndDecidesTheClear)
{
    velorinengine::SQuestInfo info;
    info.missions = {
        mission(1, 1, 0, 1, false, {{"gold", 0, 50}}),
        mission(1, 1, 0, 99, true, {{"material", 7, 1}}),
        mission(1, 3, 7, 1, true, {{"material", 7, 2}, {"gold", 0, 10}}),
    };
    SMissionCheck check = ResultRules::checkMissions(info, quest);
    // The flags in met follow the order of the missions, while rewards and rewardMain run in step
    // with each other. The unmet second mission adds nothing, so its material is missing from the
    // three rewards.
    EXPECT_EQ(check.met, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(check.rewards.size(), 3u);
    EXPECT_EQ(check.rewards[0].value, 50);
    EXPECT_EQ(check.rewards[1].value, 2);
    EXPECT_EQ(check.rewardMain, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(check.cleared()); // one main mission of two

    // As a side mission it no longer counts toward the clear, which leaves one main mission, and
    // that one is met.
    info.missions[1] = mission(1, 1, 0, 1, false);
    EXPECT_TRUE(ResultRules::checkMissions(info, quest).cleared());
    info.missions.clear();
    EXPECT_TRUE(ResultRules::checkMissions(info, quest).cleared()); // no main missions
}

TEST_F(ResultRulesTest, ClearOpensTheNextQuestOnceAndNotAtTheLast)
{
    // A default check has no main missions and therefore counts as cleared.
    SMissionCheck cleared;
    pd->initDataQuest(2, SPlaydataFriend{});
    pd->setClearQuest(1, 1);
    // The return value tells whether a further quest was opened, not whether this one was cleared:
    // the repeated call and the stage's last quest both give false with the same cleared check.
    EXPECT_TRUE(ResultRules::applyQuestClear(*pd, cleared));
    EXPECT_TRUE(pd->getQuestClear());
    EXPECT_EQ(pd->getQuestClearNum(1), 2);
    // The screen made again after the blacksmith: nothing opens twice.
    EXPECT_FALSE(ResultRules::applyQuestClear(*pd, cleared));
    EXPECT_EQ(pd->getQuestClearNum(1), 2);

    pd->initDataQuest(3, SPlaydataFriend{}); // the last quest of the stage
    EXPECT_FALSE(ResultRules::applyQuestClear(*pd, cleared));
    EXPECT_EQ(pd->getQuestClearNum(1), 2);

    SMissionCheck notCleared;
    // One main mission with none met makes the check uncleared.
    notCleared.mainMissions = 1;
    pd->initDataQuest(3, SPlaydataFriend{});
    EXPECT_FALSE(ResultRules::applyQuestClear(*pd, notCleared));
    EXPECT_FALSE(pd->getQuestClear());
}

TEST_F(ResultRulesTest, ScoreGoldAndHelperPoints)
{
    // The fraction is cut off, not rounded. In the next rows 3, 4 and 3 lift a score of 1 to 101,
    // and the flag's factor of 1.5 applies to that whole sum before the cut: 151.5 becomes 151.
    EXPECT_EQ(ResultRules::scoreGold(12.9f, 0, 0, 0, false), 12);
    EXPECT_EQ(ResultRules::scoreGold(1.0f, 3, 4, 3, false), 101);
    EXPECT_EQ(ResultRules::scoreGold(1.0f, 3, 4, 3, true), 151); // (int)(101 x 1.5)
    EXPECT_EQ(ResultRules::scoreGold(0.0f, 0, 0, 0, true), 0);

    // The rows fit a quarter of the count rounded to the nearest, halves up, but at least 1 for a
    // positive count: 5 gives 1.25 and so 1, 6 gives 1.5 and so 2, and 1 still gives 1. Zero and
    // below give 0.
    const std::pair<int, int> points[] = {{0, 0}, {-3, 0}, {1, 1}, {5, 1}, {6, 2}, {10, 3}, {100, 25}};
    for (const auto& [quest, helper] : points)
        EXPECT_EQ(ResultRules::helperPoints(quest), helper) << quest;
}

TEST_F(ResultRulesTest, ExperienceGainSkipsFallenHeroesAndEndedTables)
{
    SPlaydataHero owned = hero("a", 1, 1);
    owned.exp = 40;
    SPlaydataHero copy = owned;
    copy.exp = 190;
    // The gain is the difference of the two totals, 190 - 40.
    EXPECT_EQ(ResultRules::heroExpGain(owned, copy, false), 150u);
    EXPECT_EQ(ResultRules::heroExpGain(owned, copy, true), 0u);
    SPlaydataHero lower = owned;
    lower.exp = 10;
    EXPECT_EQ(ResultRules::heroExpGain(owned, lower, false), 0u); // never a wrapped difference
    owned.lv = 3;                                                 // the table ends here
    EXPECT_EQ(ResultRules::heroExpGain(owned, copy, false), 0u);

    // A hero with a false flag and a hero without an entry both count as standing.
    quest.deadFlags = {{"a", true}, {"b", false}};
    EXPECT_TRUE(ResultRules::fell(quest, hero("a", 1, 1)));
    EXPECT_FALSE(ResultRules::fell(quest, hero("b", 1, 1)));
    EXPECT_FALSE(ResultRules::fell(quest, hero("c", 1, 1)));
}

TEST_F(ResultRulesTest, GrowthCarriesExperienceAndStopsWhereTheTableEnds)
{
    SPlaydataHero h = hero("a", 1, 1);
    h.restExp = 30;
    // Level 1 takes 100 and the hero already has 30 of it, so 70 are left and the bar starts at 30
    // percent.
    SHeroGrowth growth = ResultRules::startGrowth(h);
    EXPECT_EQ(growth.needed, 70);
    EXPECT_FLOAT_EQ(ResultRules::growthPercent(growth), 30.0f);

    EXPECT_EQ(ResultRules::addGrowth(growth, 95), 1); // 70 to level 2, 25 carried
    EXPECT_EQ(growth.level, 2);
    EXPECT_EQ(growth.needed, 75);
    EXPECT_FLOAT_EQ(ResultRules::growthPercent(growth), 25.0f); // the bar shows the carry

    // 75 of these reach level 3 and the rest is dropped. A need of 0 with a full bar marks the end
    // of the table, after which further experience gains no level.
    EXPECT_EQ(ResultRules::addGrowth(growth, 100000), 1); // level 3 ends the table
    EXPECT_EQ(growth.level, 3);
    EXPECT_EQ(growth.needed, 0);
    EXPECT_FLOAT_EQ(ResultRules::growthPercent(growth), 100.0f);
    EXPECT_EQ(ResultRules::addGrowth(growth, 50), 0);
}

TEST_F(ResultRulesTest, ReportCarriesMaterialRewardsAndTheBlacksmithSale)
{
    pd->initDataQuest(1, SPlaydataFriend{});
    pd->addValQuestItemMaterial(7, 4);
    pd->addValItemMaterialSell(7, 3);
    // Material rewards enter the quest record here, whereas creditReward puts gold into the
    // quest's gold by itself; adding gold here again would count it twice.
    ResultRules::prepareReport(*pd, {{"material", 7, 2}, {"gold", 0, 500}});
    EXPECT_EQ(pd->getValQuestItemMaterial(7), 4 + 2 - 3);
    EXPECT_EQ(pd->getValQuestGold(), 90u); // 3 sold at 30; gold rewards were credited already
}

TEST_F(ResultRulesTest, RewardsAndGoldCredit)
{
    pd->initDataQuest(1, SPlaydataFriend{});
    // The result is the number of materials credited, so gold gives 0 just as an unknown type
    // does. The totals below show the difference: gold goes into three of them, and "gem" changes
    // none.
    EXPECT_EQ(ResultRules::creditReward(*pd, {"material", 7, 2}), 2);
    EXPECT_EQ(pd->getValItemMaterial(7), 2);
    EXPECT_EQ(ResultRules::creditReward(*pd, {"gold", 0, 40}), 0);
    EXPECT_EQ(ResultRules::creditReward(*pd, {"gem", 0, 40}), 0);
    EXPECT_EQ(pd->getValGold(), 40u);
    EXPECT_EQ(pd->getValQuestGold(), 40u);
    EXPECT_EQ(pd->getValTodayGold(), 40u);
}

TEST_F(ResultRulesTest, BrokenFiguresOfTheContentCreditNoNegativeCountAndNeverOverflow)
{
    pd->initDataQuest(1, SPlaydataFriend{});
    // The starting amounts are above zero so that a negative reward, if it were subtracted, would
    // show.
    pd->addValGold(100);
    pd->addValItemMaterial(7, 3);
    EXPECT_EQ(ResultRules::creditReward(*pd, {"material", 7, -5}), 0);
    EXPECT_EQ(ResultRules::creditReward(*pd, {"gold", 0, -50}), 0);
    EXPECT_EQ(pd->getValItemMaterial(7), 3);
    EXPECT_EQ(pd->getValGold(), 100u);

    // A sale price so large that price x count passes the largest int.
    master.addMaterial(8, 1, 1, INT32_MAX);
    pd->addValItemMaterialSell(8, 3);
    // Three pieces at the largest int come to 6,442,450,941, so the quest's gold stops at
    // kMoneyMax. The negative material reward leaves the record at 0 instead of -4.
    ResultRules::prepareReport(*pd, {{"material", 7, -4}});
    EXPECT_EQ(pd->getValQuestItemMaterial(7), 0);
    EXPECT_EQ(pd->getValQuestGold(), Playdata::kMoneyMax);
    EXPECT_EQ(ResultRules::saleGold(INT32_MAX, 3), INT32_MAX);
    EXPECT_EQ(ResultRules::saleGold(-30, 3), 0);

    // Two of these sums make 4,294,967,294, one below the unsigned limit, so it takes the third to
    // pass it; the total then stays at the limit instead of wrapping.
    pd->addValTodayGold(INT32_MAX);
    pd->addValTodayGold(INT32_MAX);
    pd->addValTodayGold(INT32_MAX);
    EXPECT_EQ(pd->getValTodayGold(), UINT32_MAX);
}

TEST_F(ResultRulesTest, ConsumablesPickedUpGoBackToTheCountInHand)
{
    pd->setValItemConsum(1001, 5); // 2 in hand at the end: 3 were used
    pd->setValItemConsum(1002, 1); // used up below the count in hand: stays
    quest.useItemConsum = {{1001, 2}, {1002, 4}};
    // Each item ends at the lower of the stored count and the count in hand, so the call can take
    // items away but not add them: 5 and 2 give 2, 1 and 4 give 1.
    ResultRules::restoreConsumables(*pd, quest);
    EXPECT_EQ(pd->getValItemConsum(1001), 2);
    EXPECT_EQ(pd->getValItemConsum(1002), 1);
}

TEST_F(ResultRulesTest, StaminaRefillPriceAndFill)
{
    EXPECT_EQ(ResultRules::staminaRefillPrice(1), 1000);
    EXPECT_EQ(ResultRules::staminaRefillPrice(2), 100);
    // The price for 1 follows this setting at the time of the call, so the change shows at once.
    master.settingInfo.goldRecoverStamina = 700;
    EXPECT_EQ(ResultRules::staminaRefillPrice(1), 700);

    // The rows fit a step of a twentieth of the maximum, at least 1 and capped at the maximum: 100
    // / 20 = 5, 98 + 5 stops at 100, and 10 / 20 would be 0 and never fill the bar, so it becomes
    // 1.
    const std::tuple<int, int, int> fills[] = {{0, 100, 5}, {98, 100, 100}, {0, 10, 1}, {10, 10, 10}};
    for (const auto& [stamina, max, next] : fills)
        EXPECT_EQ(ResultRules::staminaFillStep(stamina, max), next) << stamina << "/" << max;
}
