/*
 * Drives the player state through its public calls and compares what it then reports. The table at
 * the top runs each row on a newly made state: prepare, clear the save flag, act, compare the
 * flag. The later tests look at stored values instead: counts at their limits, ID lists, stage
 * progress measured against the record in `master`, friends from an installed function, and what
 * survives resetData and clearData. The state is a singleton reached through `pd`, so every call
 * in a test builds on the ones before it, and the table has to replace the instance between rows.
 */
#include "PlaydataFixture.h"

#include <functional>

namespace {

// Which changes mark the state for saving: a first insert of an item number does not, a change
// of an existing entry does, and so on.
struct FlagCase {
    const char* name;
    // May be empty. It runs before the flag is cleared, so whatever it marks does not count
    // towards the result.
    std::function<void(Playdata*)> prepare;
    // The only calls whose effect on the flag is measured. Several calls in one act share one
    // expectation, so a row expecting false fails if the flag is still up after the last of them.
    std::function<void(Playdata*)> act;
    bool marks;
};

} // namespace

TEST_F(PlaydataTest, SaveFlagFollowsWhatChanged)
{
    const FlagCase cases[] = {
        {"first consumable insert", {}, [](Playdata* p) { p->addValItemConsum(5, 3); }, false},
        {"consumable change", [](Playdata* p) { p->addValItemConsum(5, 3); },
         [](Playdata* p) { p->addValItemConsum(5, -10); }, true},
        {"consumable set new", {}, [](Playdata* p) { p->setValItemConsum(5, 3); }, false},
        {"consumable set existing", [](Playdata* p) { p->setValItemConsum(5, 3); },
         [](Playdata* p) { p->setValItemConsum(5, 1); }, true},
        {"consumable number 0", {}, [](Playdata* p) { p->addValItemConsum(0, 3); }, false},
        {"material negative set", {}, [](Playdata* p) { p->setValItemMaterial(4, -1); }, false},
        {"first material add marks obtained", {}, [](Playdata* p) { p->addValItemMaterial(4, 2); }, true},
        {"material add, already obtained",
         [](Playdata* p) {
             // The same add marks the state in the row above. Here material 4 was obtained
             // earlier, and initValItemMaterial must leave that fact standing for the second add
             // to stay unmarked.
             p->addValItemMaterial(4, 2);
             p->initValItemMaterial();
         },
         [](Playdata* p) { p->addValItemMaterial(4, 2); }, false},
        {"read notice once", {}, [](Playdata* p) { p->readNotice(7); }, true},
        {"read notice twice", [](Playdata* p) { p->readNotice(7); }, [](Playdata* p) { p->readNotice(7); }, false},
        {"tutorial step", {}, [](Playdata* p) { p->compTutorial(4); }, true},
        {"tutorial step again", [](Playdata* p) { p->compTutorial(4); }, [](Playdata* p) { p->compTutorial(4); },
         false},
        {"clear empty tutorial list", {}, [](Playdata* p) { p->clearTutorial(); }, false},
        {"clear tutorial list", [](Playdata* p) { p->compTutorial(3); }, [](Playdata* p) { p->clearTutorial(); }, true},
        {"stage clear", {}, [](Playdata* p) { p->addClearQuest(2); }, true},
        {"stage clear of stage 0", {}, [](Playdata* p) { p->addClearQuest(0); }, false},
        {"uuid unchanged", [](Playdata* p) { p->setUserUUID("abc"); }, [](Playdata* p) { p->setUserUUID("abc"); },
         false},
        {"uuid changed", {}, [](Playdata* p) { p->setUserUUID("abc"); }, true},
        {"user name", {}, [](Playdata* p) { p->setUserName("x"); }, true},
        {"property setters",
         {},
         [](Playdata* p) {
             p->setHiScore(9);
             p->setSceneStartIndex(2);
             p->setNewInfoGift(true);
         },
         false},
        {"debug setters",
         {},
         [](Playdata* p) {
             p->setDebugFlag(2, true);
             p->setDebugQuest(4);
             p->setDebugCmMenu(2);
         },
         false},
        {"sp gauge", {}, [](Playdata* p) { p->addSpGaugeValue(30.0f); }, false},
        {"materials to sell", {}, [](Playdata* p) { p->addValItemMaterialSell(3, 2); }, false},
        {"quest record",
         {},
         [](Playdata* p) {
             p->initDataQuest(3, {});
             p->addValQuestGold(5);
         },
         false},
        // The rule operations mark only what they change, except the adds of gold and gems.
        {"gold add of 0", {}, [](Playdata* p) { p->addValGold(0); }, true},
        {"gems add below 0 at 0", {}, [](Playdata* p) { p->addValCharge(-5); }, true},
        {"gold set to the same", [](Playdata* p) { p->setValGold(7); }, [](Playdata* p) { p->setValGold(7); }, false},
        {"gems set", {}, [](Playdata* p) { p->setValCharge(7); }, true},
        {"stamina add of 0", {}, [](Playdata* p) { p->addValStamina(0); }, false},
        {"stamina set to the same", {}, [](Playdata* p) { p->setValStamina(10); }, false},
        {"stamina set", {}, [](Playdata* p) { p->setValStamina(3); }, true},
        {"today's gold, negative", {}, [](Playdata* p) { p->addValTodayGold(-1); }, false},
        {"today's gold of 0", {}, [](Playdata* p) { p->addValTodayGold(0); }, true},
        {"volume unchanged or out of range",
         {},
         [](Playdata* p) {
             // 50 is the volume a cleared state reports, so the first call changes nothing. 101
             // and -1 have to be refused without marking.
             p->setBgmVol(50);
             p->setSeVol(101);
             p->setMsgSpeed(-1);
         },
         false},
        {"volume changed", {}, [](Playdata* p) { p->setSeVol(10); }, true},
        {"level, exp and extensions ignored",
         {},
         [](Playdata* p) {
             // Each value here is one its setter must ignore. The row after this one shows the
             // contrast: adding 0 to an extension does mark.
             p->setValLevel(0);
             p->addValLevel(0);
             p->setValTotalExp(0);
             p->addValNextExp(-1);
             p->setValStockHeroEx(0);
             p->setValStockMaterialEx(-2);
             p->addDataUserExp(0);
         },
         false},
        {"extension add", {}, [](Playdata* p) { p->addValStockMaterialEx(0); }, true},
        {"hero added", {}, [](Playdata* p) { p->addDataHero(SPlaydataHero{}, false); }, true},
        {"hero deleted", [](Playdata* p) { p->addDataHero(hero("a", 1, 1), false); },
         [](Playdata* p) { p->deleteHero(0); }, true},
        {"hero list cleared", [](Playdata* p) { p->addDataHero(hero("a", 1, 1), false); },
         [](Playdata* p) { p->clrDataHero(); }, false},
        {"sorts that do not run",
         {},
         [](Playdata* p) {
             p->sortHero(1);
             p->sortMaterial(1);
         },
         false},
        {"deck slot", {}, [](Playdata* p) { p->setDataPartyHero(-1, 0, 0); }, true},
        {"resets", [](Playdata* p) { p->addValGold(5); },
         [](Playdata* p) {
             // The prepared 5 gold gives the resets something to wipe, so the row shows that even
             // a real change made by them leaves the flag down.
             p->resetData();
             p->clearData();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new instance, entries left by one row would turn the next row's first insert
        // into a change. `pd` must be fetched again, because the old pointer refers to the deleted
        // object.
        Playdata::deleteInstance();
        pd = Playdata::getInstance();
        // Calling an empty std::function throws, so rows that give {} for prepare are skipped
        // here.
        if (c.prepare)
            c.prepare(pd);
        // Has to stand between prepare and act: earlier, and the marks of the preparation would be
        // taken for those of the act.
        clearFlag();
        c.act(pd);
        EXPECT_EQ(pd->getSaveFlag(), c.marks);
    }
}

TEST_F(PlaydataTest, CountsAreUnboundedButNeverWrap)
{
    pd->addValItemConsum(5, 3);
    // Consumable counts may go below zero: 3 - 10 is kept as -7, unlike the material counts
    // further down, which stop at 0.
    pd->addValItemConsum(5, -10);
    EXPECT_EQ(pd->getValItemConsum(5), -7);
    pd->setValItemConsum(6, INT32_MAX);
    // INT32_MAX + 10 does not fit an int32_t. The count has to stay at the maximum instead of
    // turning negative.
    pd->addValItemConsum(6, 10);
    EXPECT_EQ(pd->getValItemConsum(6), INT32_MAX);
    EXPECT_EQ(pd->getValItemConsum(0), 0);
    EXPECT_EQ(pd->getValItemMaterial(99), 0);

    // A negative set on an unknown material must create no entry at all, not one holding 0, hence
    // the check on the whole container.
    pd->setValItemMaterial(4, -1);
    EXPECT_TRUE(pd->getItemMaterial().empty());
    pd->addValItemMaterial(4, 2);
    pd->addValItemMaterial(9, 5);
    // The sum of the counts, 2 + 5, not the number of different materials, which would be 2.
    EXPECT_EQ(pd->getItemMaterialNum(), 7u);
    EXPECT_TRUE(pd->isGetMaterial(4));
    EXPECT_TRUE(pd->isGetMaterial(9));

    // Material counts stop at 0 and at the largest int, inserted or added.
    pd->addValItemMaterial(4, -5);
    // Material 11 has no entry yet. The insert is cut from -3 to 0, but the material still counts
    // as obtained afterwards.
    pd->addValItemMaterial(11, -3);
    pd->addValItemMaterial(9, INT32_MAX);
    EXPECT_EQ(pd->getValItemMaterial(4), 0);
    EXPECT_EQ(pd->getValItemMaterial(11), 0);
    EXPECT_TRUE(pd->isGetMaterial(11));
    EXPECT_EQ(pd->getValItemMaterial(9), INT32_MAX);
}

TEST_F(PlaydataTest, IdListsKeepOneEntryAndTutorialListIsAscending)
{
    pd->readNotice(7);
    pd->readNotice(7);
    // Comparing the whole list catches a second 7, which isReadNotice alone would not show.
    EXPECT_EQ(pd->getReadNoticeList(), std::vector<int32_t>{7});
    pd->compTutorial(5);
    // Added after 5 but expected before it, so the list is ordered by value and not by time of
    // completion.
    pd->compTutorial(2);
    pd->compTutorial(14); // kept, but not a tutorial step
    EXPECT_EQ(pd->getCompTutorialList(),
              (std::vector<ETutorial>{static_cast<ETutorial>(2), static_cast<ETutorial>(5)}));
    EXPECT_TRUE(pd->isCompTutorial(14));
    // Despite their names, getHero and getEnemy record a number as met. The two records are
    // separate: 1001 is known as an enemy and stays unknown as a hero.
    pd->getHero(3);
    pd->getEnemy(1001);
    EXPECT_TRUE(pd->isGetHero(3));
    EXPECT_FALSE(pd->isGetHero(1001));
    EXPECT_TRUE(pd->isGetEnemy(1001));
}

TEST_F(PlaydataTest, StageClearsFollowTheStageRecord)
{
    master.stages[3].no = 3;
    master.stages[3].quests = {31, 32};
    // A stage stores how many of its quests are cleared. The quest at index i counts as cleared
    // once that number exceeds i, so a count of 0 clears nothing, and 1 clears index 0 but not
    // index 1.
    pd->setClearQuest(3, 0);
    EXPECT_FALSE(pd->isClearQuest(3, 0));
    pd->addClearQuest(3);
    EXPECT_TRUE(pd->isClearQuest(3, 0));
    EXPECT_FALSE(pd->isClearQuest(3, 1));
    EXPECT_FALSE(pd->isClearStage(3));
    // The count reaches 2, the number of quests in the record, and that is what makes the stage
    // cleared.
    pd->addClearQuest(3);
    EXPECT_TRUE(pd->isClearStage(3));
    EXPECT_EQ(pd->getQuestMaxNum(3), 2);
    EXPECT_EQ(pd->getQuestNo(3, 1), 32);
    // Indices start at 0, so with two quests both 2 and -1 lie outside the list and give quest
    // number 0.
    EXPECT_EQ(pd->getQuestNo(3, 2), 0);
    EXPECT_EQ(pd->getQuestNo(3, -1), 0);
    EXPECT_EQ(pd->getQuestMaxNum(0), 0);
    pd->setClearQuest(4, -1);
    EXPECT_EQ(pd->getQuestClearNum(4), 0);
    // A stage without quests is never cleared, whatever its count.
    EXPECT_FALSE(pd->isClearStage(9));
}

TEST_F(PlaydataTest, FriendsComeFromTheInstalledList)
{
    std::vector<SPlaydataFriend> friends(2);
    friends[0].userId = "u1";
    friends[1].userId = "u2";
    friends[1].name = "Second";
    // The lambda refers to the local vector, and the source is set on the class, not on the
    // instance. It must be removed before the test returns, or it would refer to a destroyed
    // vector.
    Playdata::setFriendListSource([&] { return friends; });
    EXPECT_EQ(pd->getFriendNum(), 2);
    EXPECT_EQ(pd->getFriendIndex("u2"), 1);
    EXPECT_EQ(pd->getFriendIndex(""), -1);
    EXPECT_EQ(pd->getFriendIndex("zz"), -1);
    auto second = pd->getDataFriend(1);
    ASSERT_TRUE(second);
    auto first = pd->getDataFriend(0);
    EXPECT_EQ(second->name, "Second"); // an earlier result is not changed by a later lookup
    EXPECT_FALSE(pd->getDataFriend(-1));
    EXPECT_FALSE(pd->getDataFriend(2));
    Playdata::setFriendListSource({});
    EXPECT_EQ(pd->getFriendNum(), 0);
}

TEST_F(PlaydataTest, DebugFlagsIgnoreIndicesOutOfRange)
{
    pd->setDebugFlag(8, true);
    // Flags 0 to 7 exist. Writes on either side of that range are dropped, and reading index 8
    // gives false.
    pd->setDebugFlag(-1, true);
    EXPECT_FALSE(pd->getDebugFlag(8));
    pd->setDebugFlag(7, true);
    EXPECT_TRUE(pd->getDebugFlag(7));
    EXPECT_EQ(pd->getDebugCmMenu(), 3);
    EXPECT_EQ(pd->getDebugQuest(), 1);
}

TEST_F(PlaydataTest, ResetKeepsDeviceValuesClearKeepsProperties)
{
    pd->setUserUUID("dev");
    pd->setUserName("n");
    // 4 differs from the 10 a cleared state has, so the checks below can tell a kept stamina from
    // one put back to its start value.
    pd->setValStamina(4);
    pd->addValGold(50);
    pd->readNotice(3);
    pd->compTutorial(1);
    pd->addDataHero(hero("a", 1, 1), false);
    pd->setDataPartyHero(0, 0, 0);
    pd->setBgmVol(20);
    pd->setSceneStartIndex(2);
    pd->resetData();
    EXPECT_EQ(pd->getUserUUID(), "dev");
    EXPECT_EQ(pd->getUserName(), "");
    EXPECT_EQ(pd->getValStamina(), 4);
    EXPECT_EQ(pd->getValGold(), 0u);
    EXPECT_TRUE(pd->isReadNotice(3));
    EXPECT_FALSE(pd->isCompTutorial(1));
    EXPECT_EQ(pd->getHeroNum(), 0);
    // -1 stands for an empty deck slot, so the hero placed in slot 0 is gone together with the
    // hero list.
    EXPECT_EQ(pd->getHeroIndex(0, 0), -1);
    EXPECT_EQ(pd->getBgmVol(), 20);

    // Goes further than resetData: the UUID, stamina, read notices and volume, which survived the
    // first call, return to their start values here.
    pd->clearData();
    EXPECT_EQ(pd->getUserUUID(), "");
    EXPECT_EQ(pd->getValStamina(), 10);
    EXPECT_FALSE(pd->isReadNotice(3));
    EXPECT_EQ(pd->getBgmVol(), 50);
    EXPECT_EQ(pd->getSceneStartIndex(), 2); // properties are not part of the body
}
