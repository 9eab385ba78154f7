/*
 * Checks the parts of CmUtil that need no screen: level experience, gem exchange, product ids,
 * rank letters, the share text and the tutorial's helpers. Where a result depends on master data,
 * the test first writes the rows or settings into the fixture's master and then calls CmUtil,
 * which reads them back. Many cases sit just inside and just outside a table's ends, where the
 * answer has to turn into 0, false or an empty text.
 */
#include "PlaydataFixture.h"

#include "System/HbdCommnUtility.h"
#include "engine/Log.h"

using CmUtilTest = PlaydataTest;

TEST_F(CmUtilTest, LevelTablesAndTheirEnds)
{
    // The last argument ties hero 5 to level-up table 3, which is filled next.
    master.addHero(5, 1, 1, 3);
    // The level is used as the index itself, so 999 values cover levels up to 998 and the entry at
    // 0 is not a level.
    master.levelUps[3].values.assign(999, 0);
    master.levelUps[3].values[1] = 11;
    master.levelUps[3].values[998] = 77;
    struct Case {
        int hero;
        int level;
        int expect;
    };
    // Level 999 is one past the table, level 0 is below the first level, and heroes 0 and 6 are
    // not in the master. All of them give 0.
    const Case heroCases[] = {{5, 1, 11}, {5, 998, 77}, {5, 999, 0}, {5, 0, 0}, {0, 1, 0}, {6, 1, 0}};
    for (const auto& c : heroCases)
        EXPECT_EQ(CmUtil::getHeroNextLevelExp(c.hero, c.level), c.expect) << c.hero << " at " << c.level;
    // One value fewer puts level 998 past the end, so the bound must follow the table's real size
    // and not a fixed maximum.
    master.levelUps[3].values.resize(998);
    EXPECT_EQ(CmUtil::getHeroNextLevelExp(5, 998), 0);

    std::vector<int> rows(100);
    for (int i = 0; i < 100; ++i)
        rows[static_cast<size_t>(i)] = i + 1;
    master.setUserRows(rows);
    // The next level's cost is read at the index of the current level: rows[1] is 2 for level 1,
    // and rows[99] is 100 for level 99.
    const Case userCases[] = {{0, 1, 2}, {0, 99, 100}, {0, 100, 0}, {0, 0, 0}};
    for (const auto& c : userCases)
        EXPECT_EQ(CmUtil::getUserNextLevelExp(c.level), c.expect) << c.level;
    rows.resize(99);
    master.setUserRows(rows);
    EXPECT_EQ(CmUtil::getUserNextLevelExp(99), 0);
    EXPECT_EQ(CmUtil::getUserTotalExp(1), 1);
    // The total adds the first rows up to the level: 1 + 2 + 3 = 6 for level 3. Level 100 has too
    // few rows after the resize and gives 0 instead of a partial sum.
    EXPECT_EQ(CmUtil::getUserTotalExp(3), 6);
    EXPECT_EQ(CmUtil::getUserTotalExp(0), 0);
    EXPECT_EQ(CmUtil::getUserTotalExp(100), 0);
    master.hasSettings = false;
    EXPECT_EQ(CmUtil::getUserNextLevelExp(1), 0);
    EXPECT_EQ(CmUtil::getUserTotalExp(1), 0);
}

TEST_F(CmUtilTest, GemsForMissingGold)
{
    // Gems are rounded up to whole ones and the gold follows from them: 250 needs 3 gems, which
    // bring 300, while 200 is met exactly by 2.
    master.settingInfo.goldExchangeOneCharge = 100;
    struct Case {
        int amount;
        bool ok;
        int gems;
        int gold;
    };
    const Case cases[] = {
        {250, true, 3, 300}, {200, true, 2, 200}, {1, true, 1, 100}, {0, false, -1, -1}, {-5, false, -1, -1}};
    for (const auto& c : cases) {
        // The -1 marks show whether a refused call wrote to its outputs.
        int gems = -1;
        int gold = -1;
        EXPECT_EQ(CmUtil::getExchangeChargeToGold(c.amount, gems, gold), c.ok) << c.amount;
        EXPECT_EQ(gems, c.gems);
        EXPECT_EQ(gold, c.gold);
    }
    // A rate below 1 would divide by zero: no exchange, outputs untouched.
    master.settingInfo.goldExchangeOneCharge = 0;
    int gems = -1;
    int gold = -1;
    EXPECT_FALSE(CmUtil::getExchangeChargeToGold(250, gems, gold));
    EXPECT_EQ(gems, -1);
    master.hasSettings = false;
    // The rate is valid again, so the refusal can come from the missing settings alone.
    master.settingInfo.goldExchangeOneCharge = 100;
    EXPECT_FALSE(CmUtil::getExchangeChargeToGold(250, gems, gold));
    EXPECT_EQ(CmUtil::getItemSynthCost(1500, 5, 80, 3), 1500);
}

TEST_F(CmUtilTest, ProductIds)
{
    // The vectors are compared in order, so moving an id fails just as removing one does.
    EXPECT_EQ(CmUtil::getPurchaseItemName(),
              (std::vector<std::string>{"com.example.velorin.gem.100", "com.example.velorin.gem.600",
                                        "com.example.velorin.gem.1300", "com.example.velorin.gem.2700",
                                        "com.example.velorin.gem.6900"}));
}

TEST_F(CmUtilTest, SnsRankByThresholds)
{
    // Slot 0 is not used; f to s from slot 1.
    const std::array<int32_t, 8> thresholds{9999, 0, 300, 500, 800, 1200, 1700, 2300};
    // The highest threshold reached decides the letter: 799 passes 500 but not 800 and gives "d".
    // A value below the threshold for f gives a capital "F", which is a separate result.
    const std::pair<int, const char*> cases[] = {{-1, "F"},  {0, "f"},    {299, "f"},  {300, "e"},
                                                 {799, "d"}, {1200, "b"}, {2299, "a"}, {2300, "s"}};
    for (const auto& [gold, letter] : cases)
        EXPECT_EQ(CmUtil::getSnsRankLetter(thresholds, gold), letter) << gold;
    // Here 50 is above slot 0 but below the 100 in slot 1. The capital "F" shows that slot 0 does
    // not act as the lowest rank.
    const std::array<int32_t, 8> high{0, 100, 200, 300, 400, 500, 600, 700};
    EXPECT_EQ(CmUtil::getSnsRankLetter(high, 50), "F");
}

TEST_F(CmUtilTest, SnsMessageUsesTheRankKeys)
{
    auto& quest = master.quests[4];
    quest.no = 4;
    quest.name = "quest_name_4";
    // A result of 300 just reaches the threshold in slot 2, so the keys looked up must carry the
    // letter e.
    quest.rank = {0, 0, 300, 500, 800, 1200, 1700, 2300};
    master.settingInfo.naviComment = 1;
    // The keys themselves are seen through the log, so the sink is switched to capture and emptied
    // before the call. It is global and has to be set back afterwards.
    engine::Log::setSink(engine::LogSink::Capture);
    engine::Log::clearCaptured();
    const std::string text = CmUtil::getStrSnsMessage(pif::ESnsKind_Twitter, 4, 300);
    EXPECT_TRUE(engine::Log::contains("sns_navi_comment_e_1"));
    EXPECT_TRUE(engine::Log::contains("sns_navi_comment_e_fix"));
    engine::Log::setSink(engine::LogSink::Stdout);
    // Keys without a table entry read empty; the frame of the text stays.
    EXPECT_NE(text.find("』：300mil獲得！<br>"), std::string::npos);
    EXPECT_EQ(CmUtil::getStrSnsMessage(pif::ESnsKind_Twitter, 99, 300), "");
}

TEST_F(CmUtilTest, TutorialDummyHelpers)
{
    // Helper 5 takes its level, weapon and armor from this master entry, while helper 2 below is
    // checked against values that this test does not set up.
    auto& h49 = master.addHero(49, 2, 1);
    h49.level = 7;
    h49.weaponNo = 3001;
    h49.armorNo = 4001;
    const SPlaydataFriend two = CmUtil::makeDummyFriendTutorial(2);
    EXPECT_EQ(two.userId, "DummyUserID");
    EXPECT_EQ(two.hero.heroId, 41);
    EXPECT_EQ(two.hero.lv, 4);
    EXPECT_EQ(two.hero.weaponId, 6002);
    EXPECT_EQ(two.hero.armorId, 2);
    EXPECT_EQ(two.hero.position, HeroPositionFriend);
    EXPECT_EQ(two.hero.trnHeroId, "");
    const SPlaydataFriend other = CmUtil::makeDummyFriendTutorial(5);
    EXPECT_EQ(other.hero.heroId, 49);
    EXPECT_EQ(other.hero.lv, 7);
    EXPECT_EQ(other.hero.weaponId, 3001);
    EXPECT_EQ(other.hero.armorId, 4001);
}
