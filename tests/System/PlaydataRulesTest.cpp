/*
 * Checks the arithmetic rules of Playdata: stamina that comes back with time, the gold earned
 * today, the limits of counters, level-ups of user and heroes, and sale prices. Time is the
 * fixture's variable now, which the tests move by hand; -1 stands for a stopped clock. The level
 * and price rules read tables from the fixture's master, so those are filled before the call under
 * test. Most table-driven tests delete and recreate the Playdata instance for each row, so that a
 * row starts from the defaults and not from what the row before left behind.
 */
#include "PlaydataFixture.h"
#include "support/ScopedTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace {

// One row of the recovery table: the stored stamina and its date, the clock at the time of the
// update, and the stamina and date expected afterwards.
struct StaminaCase {
    const char* name;
    int stamina;
    int date;
    long long now;
    bool autoRecovery;
    int expectStamina;
    int expectDate;
};

// Seconds of a local wall time in the pinned zone.
long long localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative tm_isdst leaves it to mktime to work out whether daylight saving applies; 0 would
    // claim that it does not.
    tm.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&tm));
}

using ZoneGuard = testing_support::ScopedTimeZone;

} // namespace

TEST_F(PlaydataTest, StaminaRecoversAgainstTheServerClock)
{
    master.setUserRows({0, 100}, {10, 12}); // level 1: maximum 10
    // A point takes 300 seconds. In the first row 650 seconds have passed, which is two whole
    // periods: stamina goes from 3 to 5 and the date from 1000 to 1600, so the remaining 50
    // seconds still count towards the next point. Across the cap, 1507 seconds are five periods: 8
    // + 5 is held at 10, yet the date moves by all 1500.
    const StaminaCase cases[] = {
        {"two points, the started period carries over", 3, 1000, 1650, true, 5, 1600},
        {"less than a period", 3, 1000, 1299, true, 3, 1000},
        {"exactly one period", 3, 1000, 1300, true, 4, 1300},
        {"full stays full, date moves by whole periods", 10, 1000, 1650, true, 10, 1600},
        {"across the cap", 8, 1000, 1000 + 300 * 5 + 7, true, 10, 2500},
        {"no date yet: stamped, nothing regained", 3, 0, 5000, true, 3, 5000},
        {"clock stopped", 3, 1000, -1, true, 3, 1000},
        {"clock stopped, old negative date", 3, -2000, -1, true, 3, -2000},
        {"auto recovery off", 3, 1000, 5000, false, 3, 1000},
        {"date in the future", 3, 9000, 5000, true, 3, 9000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Playdata::deleteInstance();
        pd = Playdata::getInstance();
        // The setter stamps the current clock, so the stored date is put in place afterwards by
        // loading the document.
        now = 1;
        pd->setValStamina(c.stamina);
        // Reach the stored date through the document, the only way the date is set from outside.
        std::string doc = "<root><user><stamina>" + std::to_string(c.stamina) + "</stamina><staminaDate>" +
                          std::to_string(c.date) + "</staminaDate></user></root>";
        ASSERT_TRUE(pd->loadFromBytes(doc.c_str(), doc.size()));
        pd->setStaminaAutoRecovery(c.autoRecovery);
        // The clock jumps to the row's time after loading, so that updateStamina sees the whole
        // span from the stored date.
        now = c.now;
        pd->updateStamina();
        EXPECT_EQ(pd->getValStamina(), c.expectStamina);
        EXPECT_EQ(pd->getUserInfo().staminaDate, c.expectDate);
    }
}

TEST_F(PlaydataTest, StaminaSettersBoundAndStamp)
{
    master.setUserRows({0, 100}, {12});
    now = 7000;
    pd->setValStamina(999);
    EXPECT_EQ(pd->getValStamina(), 12);
    EXPECT_EQ(pd->getUserInfo().staminaDate, 7000);
    pd->setValStamina(5);
    now = 8000;
    pd->addValStamina(-20);
    EXPECT_EQ(pd->getValStamina(), 0);
    EXPECT_EQ(pd->getUserInfo().staminaDate, 8000);
    now = -1;
    // Compare with the document test where setValStamina stamps -1: adding under a stopped clock
    // raises the value but keeps the old date of 8000.
    pd->addValStamina(3); // the clock is stopped: the date stays
    EXPECT_EQ(pd->getValStamina(), 3);
    EXPECT_EQ(pd->getUserInfo().staminaDate, 8000);
    // A negative value is ignored, not raised to 0, so the 3 stays.
    pd->setValStamina(-1);
    EXPECT_EQ(pd->getValStamina(), 3);
    // Maximum by level row level-1; a level past the rows gives 10.
    pd->setValLevel(5);
    EXPECT_EQ(pd->getValStaminaMax(), 10);
}

TEST_F(PlaydataTest, StaminaRestTimeAndPercent)
{
    master.setUserRows({0, 100}, {10});
    now = 100000;
    pd->setValStamina(8);
    const std::string document = "<root><user><stamina>8</stamina><staminaDate>99900</staminaDate></user></root>";
    ASSERT_TRUE(pd->loadFromBytes(document.c_str(), document.size()));
    // Two points are missing, which is 600 seconds. Of these 100 have passed since 99900, so 500
    // remain: 8 minutes and 20 seconds.
    EXPECT_EQ(pd->getStaminaRestTime(), "00:08:20");
    EXPECT_EQ(pd->getStaminaPercent(), 80);
    // Now 700 seconds have passed since the stored date, two whole periods, so both missing points
    // are back and nothing is left to wait for.
    now = 100000 + 600;
    EXPECT_EQ(pd->getStaminaRestTime(), "00:00:00");
    EXPECT_EQ(pd->getStaminaPercent(), 100);

    pd->setValStamina(0);
    now = -1;
    EXPECT_EQ(pd->getStaminaRestTime(), "00:00:00");
    now = 200000;
    pd->setValStamina(1); // stamps 200000
    pd->addValStamina(-1);
    // Ten missing points at 300 seconds each are 3000 seconds, or 50 minutes, counted from the
    // fresh stamp.
    EXPECT_EQ(pd->getStaminaRestTime(), "00:50:00");
}

TEST_F(PlaydataTest, TodaysGoldResetsAtLocalMidnight)
{
    // The zone is pinned because both localTime and the reset rule depend on local days; without
    // it the result would change with the machine.
    ZoneGuard zone("Asia/Tokyo");
    now = localTime(2024, 3, 9, 23, 59, 0);
    pd->addValTodayGold(300);
    EXPECT_EQ(pd->getValTodayGold(), 300u);
    now = localTime(2024, 3, 9, 23, 59, 59);
    // One second before midnight is still the same local day. The next second starts a new one,
    // although only a minute has passed since the gold was earned.
    EXPECT_FALSE(pd->checkResetTodayGold());
    now = localTime(2024, 3, 10, 0, 0, 0);
    EXPECT_TRUE(pd->checkResetTodayGold());
    EXPECT_EQ(pd->getValTodayGold(), 0u);         // reads 0 ...
    EXPECT_EQ(pd->getUserInfo().todayGold, 300u); // ... before anything clears it
    clearFlag();
    // Adding 0 still runs the reset: it clears the old 300, stamps the new date and marks the
    // state for saving. The check and the getter above changed nothing.
    pd->addValTodayGold(0);
    EXPECT_EQ(pd->getUserInfo().todayGold, 0u);
    EXPECT_EQ(pd->getUserInfo().todayGoldDate, now);
    EXPECT_TRUE(pd->getSaveFlag());
    pd->addValTodayGold(40);
    pd->addValTodayGold(-5); // only the reset check
    EXPECT_EQ(pd->getValTodayGold(), 40u);

    // The same instant is another day in another zone: the day is the device's.
    now = localTime(2024, 3, 10, 8, 30, 0); // 23:30 on the 9th in UTC
    pd->addValTodayGold(1);
    {
        ZoneGuard utc("UTC");
        now += 60 * 60; // 00:30 on the 10th in UTC, 09:30 in Tokyo
        EXPECT_TRUE(pd->checkResetTodayGold());
    }
    // The inner guard has ended, so Tokyo applies again: 08:30 and 09:30 both fall on the 10th,
    // and the same two instants ask for no reset.
    EXPECT_FALSE(pd->checkResetTodayGold());
}

TEST_F(PlaydataTest, TodaysGoldWithTheClockStopped)
{
    ZoneGuard zone("UTC");
    EXPECT_TRUE(pd->checkResetTodayGold()); // no date yet
    now = 86400 * 100 + 10;
    pd->addValTodayGold(50);
    now = -1;
    EXPECT_FALSE(pd->checkResetTodayGold());
    // With the clock stopped no new day can be seen, so the 25 joins the 50 already there. The
    // getter below reads 75, because the clock then returns to the same day.
    pd->addValTodayGold(25);
    EXPECT_EQ(pd->getUserInfo().todayGoldDate, 86400 * 100 + 10); // a stopped clock stamps nothing
    now = 86400 * 100 + 20;
    EXPECT_EQ(pd->getValTodayGold(), 75u);
}

TEST_F(PlaydataTest, CapsOfEveryCounter)
{
    // A limit is described by two functions: act drives a fresh Playdata and read fetches the
    // value to compare. read returns long long so that signed and unsigned counters fit one table.
    struct Cap {
        const char* name;
        std::function<void(Playdata*)> act;
        std::function<long long(Playdata*)> read;
        long long expect;
    };
    // The rules differ by setter: some hold a value at the nearest limit, as gold set to 150000000
    // becomes 99999999, while others ignore a bad value and keep the old one, as message speed 101
    // leaves 50. The additions shown here are held at the limits.
    const Cap caps[] = {
        {"gold below 0",
         [](Playdata* p) {
             p->setValGold(3);
             p->addValGold(-5);
         },
         [](Playdata* p) { return p->getValGold(); }, 0},
        {"gold set past the cap", [](Playdata* p) { p->setValGold(150000000u); },
         [](Playdata* p) { return p->getValGold(); }, 99999999},
        {"gold add past the cap",
         [](Playdata* p) {
             p->setValGold(99999990u);
             p->addValGold(100);
         },
         [](Playdata* p) { return p->getValGold(); }, 99999999},
        {"gems below 0", [](Playdata* p) { p->addValCharge(-1); }, [](Playdata* p) { return p->getValCharge(); }, 0},
        {"gems set past the cap", [](Playdata* p) { p->setValCharge(4000000000u); },
         [](Playdata* p) { return p->getValCharge(); }, 99999999},
        {"hero ext set past 175", [](Playdata* p) { p->setValStockHeroEx(200); },
         [](Playdata* p) { return p->getValStockHeroEx(); }, 175},
        {"hero places at most 200", [](Playdata* p) { p->setValStockHeroEx(200); },
         [](Playdata* p) { return p->getValStockHero(); }, 200},
        {"hero ext add below 0", [](Playdata* p) { p->addValStockHeroEx(-3); },
         [](Playdata* p) { return p->getValStockHeroEx(); }, 0},
        {"hero ext negative set ignored",
         [](Playdata* p) {
             p->setValStockHeroEx(5);
             p->setValStockHeroEx(-1);
         },
         [](Playdata* p) { return p->getValStockHeroEx(); }, 5},
        {"material ext add past 100", [](Playdata* p) { p->addValStockMaterialEx(150); },
         [](Playdata* p) { return p->getValStockMaterialEx(); }, 100},
        {"material places with 100 ext", [](Playdata* p) { p->setValStockMaterialEx(100); },
         [](Playdata* p) { return p->getValStockMaterial(); }, 200},
        {"material places base", [](Playdata*) {}, [](Playdata* p) { return p->getValStockMaterial(); }, 100},
        {"msg speed 101 ignored", [](Playdata* p) { p->setMsgSpeed(101); },
         [](Playdata* p) { return p->getMsgSpeed(); }, 50},
        {"msg speed -1 ignored", [](Playdata* p) { p->setMsgSpeed(-1); }, [](Playdata* p) { return p->getMsgSpeed(); },
         50},
        {"bgm 100 taken", [](Playdata* p) { p->setBgmVol(100); }, [](Playdata* p) { return p->getBgmVol(); }, 100},
        {"se 0 taken", [](Playdata* p) { p->setSeVol(0); }, [](Playdata* p) { return p->getSeVol(); }, 0},
        {"sp gauge above 100",
         [](Playdata* p) {
             // 70 + 70 would be 140; the gauge holds at 100.
             p->addSpGaugeValue(70);
             p->addSpGaugeValue(70);
         },
         [](Playdata* p) { return static_cast<long long>(p->getSpGaugeValue()); }, 100},
        {"sp gauge below 0", [](Playdata* p) { p->setSpGaugeValue(-4); },
         [](Playdata* p) { return static_cast<long long>(p->getSpGaugeValue()); }, 0},
        {"total exp 0 ignored",
         [](Playdata* p) {
             p->setValTotalExp(30);
             p->setValTotalExp(0);
         },
         [](Playdata* p) { return p->getValTotalExp(); }, 30},
        {"level 0 ignored",
         [](Playdata* p) {
             // Both calls are refused, so the level stays at its starting value of 1.
             p->setValLevel(0);
             p->addValLevel(-2);
         },
         [](Playdata* p) { return p->getValLevel(); }, 1},
    };
    for (const auto& c : caps) {
        SCOPED_TRACE(c.name);
        Playdata::deleteInstance();
        pd = Playdata::getInstance();
        c.act(pd);
        EXPECT_EQ(c.read(pd), c.expect);
    }
}

TEST_F(PlaydataTest, UserLevelsUpAcrossSeveralLevels)
{
    // Row L holds what level L needs; rows 3, 4 and 5 need 100, 150 and 200; level 6 is the last.
    master.setUserRows({0, 50, 80, 100, 150, 200});
    struct Case {
        const char* name;
        int level;
        unsigned next;
        unsigned gain;
        bool rose;
        int expectLevel;
        unsigned expectNext;
        unsigned expectTotalGain;
    };
    // In the first row 40 + 250 = 290: level 3 takes 100 and level 4 takes 150, which leaves 40
    // inside level 5. From level 4 with a gain of 1000, levels 4 and 5 take 350 and the other 650
    // are dropped, so the total grows by 350 only. In the last row 500 + 10 - 200 leaves 310, but
    // no more than the gain of 10 is taken off, so the total stands still.
    const Case cases[] = {
        {"three levels at once", 3, 40, 250, true, 5, 40, 250},
        {"exactly to the next level", 3, 40, 60, true, 4, 0, 60},
        {"one short", 3, 40, 59, false, 3, 99, 59},
        {"to the last level, rest dropped", 4, 0, 1000, true, 6, 0, 350},
        {"at the last level nothing moves", 6, 0, 500, false, 6, 0, 0},
        // A level holding more than its need (the table changed since): the surplus carries
        // over, but what is dropped at the last level is never more than the gain.
        {"surplus inside the level carries over", 3, 150, 10, true, 4, 60, 10},
        {"surplus dropped at the last level", 5, 500, 10, true, 6, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Playdata::deleteInstance();
        pd = Playdata::getInstance();
        pd->setValLevel(c.level);
        if (c.next != 0)
            pd->setValNextExp(c.next);
        // The total starts at 1000 so that a drop larger than the gain would show as a total below
        // that figure.
        pd->setValTotalExp(1000);
        clearFlag();
        EXPECT_EQ(pd->addDataUserExp(c.gain), c.rose);
        EXPECT_EQ(pd->getValLevel(), c.expectLevel);
        EXPECT_EQ(pd->getValNextExp(), c.expectNext);
        EXPECT_EQ(pd->getValTotalExp(), 1000 + c.expectTotalGain);
        EXPECT_EQ(pd->getSaveFlag(), c.level < 6); // at the last level nothing is touched
    }
}

TEST_F(PlaydataTest, HeroLevelsUpWithoutMarkingTheState)
{
    // The last argument names the level-up table, so hero 7 reads levelUps[2]. An entry's index is
    // the level whose need it holds.
    master.addHero(7, 3, 1, 2);
    master.levelUps[2].values = {0, 10, 20, 30}; // level 3 is the last
    pd->addDataHero(hero("h7", 7, 1), false);
    clearFlag();
    // Level 1 takes 10 and level 2 takes 20 of the 35, so the hero stands at level 3 with 5 inside
    // it, while the total keeps all 35.
    EXPECT_TRUE(pd->addDataHeroExp("h7", 35));
    const SPlaydataHero* h = pd->getDataHero("h7");
    EXPECT_EQ(h->lv, 3);
    EXPECT_EQ(h->restExp, 5);
    EXPECT_EQ(h->exp, 35);
    EXPECT_FALSE(pd->getSaveFlag());
    // 25 more reach level 3's need of 30: the table has no level 4, so the rest is dropped.
    EXPECT_TRUE(pd->addDataHeroExp("h7", 100));
    // The pointer from before is still used: the gain changes the hero in place.
    EXPECT_EQ(h->lv, 4);
    EXPECT_EQ(h->restExp, 0);
    EXPECT_EQ(h->exp, 60);
    EXPECT_FALSE(pd->addDataHeroExp("h7", 10));
    EXPECT_FALSE(pd->addDataHeroExp("nobody", 10));
    // Experience inside a level beyond its need is not part of a gain: the total never falls.
    pd->addDataHero(hero("h8", 7, 2), false);
    SPlaydataHero* h8 = pd->getDataHero("h8");
    h8->restExp = 90;
    h8->exp = 500;
    // 90 + 5 = 95, less 20 for level 2 and 30 for level 3, would drop 45. That is more than the
    // gain, so just the 5 is taken back and the total stays at 500.
    EXPECT_TRUE(pd->addDataHeroExp("h8", 5));
    EXPECT_EQ(h8->lv, 4);
    EXPECT_EQ(h8->restExp, 0);
    EXPECT_EQ(h8->exp, 500);
    // The cast picks the overload that takes a hero; a null hero gains nothing and returns false.
    EXPECT_FALSE(pd->addDataHeroExp(static_cast<SPlaydataHero*>(nullptr), 10));
}

// The price is base times rarity plus a thousandth per level, with the fraction cut off: 1000 × 3
// = 3000, and ten levels add one percent for 3030. Because of the cut, a result a hair under a
// whole number loses a full unit, so a switch from float to double changes prices.
TEST_F(PlaydataTest, SalePriceIsComputedInSinglePrecision)
{
    struct Case {
        int base;
        int rarity;
        int level;
        unsigned price; // the double-precision result differs in the first two rows
    };
    const Case cases[] = {
        {100, 1, 50, 104},                     // double: 105
        {100, 2, 5, 201},                      // double: 200
        {1000, 3, 10, 3030}, {1000, 0, 10, 0}, // rarity 0
        {1000, 6, 10, 0},                      // rarity past the table
        {0, 2, 10, 0},                         // no base price
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " x " << c.rarity << " at " << c.level);
        // All five entries get the same base, so the expected price does not depend on which entry
        // a hero uses.
        master.settingInfo.heroSellBase.assign(5, c.base);
        master.addHero(1, c.rarity, 1);
        SPlaydataHero h = hero("s", 1, c.level);
        EXPECT_EQ(pd->getHeroSalePrice(&h), c.price);
    }
    // Number 77 has no master row and, in the second call, no hero is held at position 5; both
    // give 0 instead of an error.
    SPlaydataHero unknown = hero("u", 77, 10);
    EXPECT_EQ(pd->getHeroSalePrice(&unknown), 0u);
    EXPECT_EQ(pd->getHeroSalePrice(5), 0u);
}
