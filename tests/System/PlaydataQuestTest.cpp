/*
 * Checks the quest record that Playdata builds when a quest starts: what it copies from the
 * player's data, how its counters are bounded, and how the quest calls behave before a record
 * exists. A record comes from initDataQuest, which takes the deck and a helper, or from
 * initDataQuestPrologue, which takes four heroes from the master data. The quest setters and
 * getters then work on that record, so one of the two has to run first. The tests share the
 * fixture's pd and master, and clearFlag resets the save mark ahead of the checks that a call
 * leaves it alone.
 */
#include "PlaydataFixture.h"

TEST_F(PlaydataTest, WithoutAQuestRecordNothingHappens)
{
    EXPECT_EQ(pd->getDataQuest(), nullptr);
    // With no record the setters return without effect, and the getters answer 0, false or null
    // instead of reading through a null record.
    pd->addValQuestGold(100);
    pd->setQuestClear();
    pd->addEnemyKillCnt(3);
    pd->setConsumItemAction(2, true);
    EXPECT_EQ(pd->getValQuestGold(), 0u);
    EXPECT_FALSE(pd->getQuestClear());
    EXPECT_EQ(pd->getEnemyKillCnt(), 0);
    EXPECT_FALSE(pd->getConsumItemAction(2));
    EXPECT_EQ(pd->getDataQuestHero(0), nullptr);
    EXPECT_FALSE(pd->addDataQuestHeroExp(0, 10));
}

TEST_F(PlaydataTest, QuestRecordTakesTheDeckAndTheHelper)
{
    pd->addDataHero(hero("a", 1, 5), false);
    pd->addDataHero(hero("b", 2, 6), false);
    pd->addDataHero(hero("c", 3, 7), false);
    // The first argument is the hero's index and the last the slot: index 2, hero c, takes slot 0,
    // then a takes slot 1 and b slot 2. The record follows the slots, not the order in which the
    // heroes were added.
    pd->setDataPartyHero(2, 0, 0);
    pd->setDataPartyHero(0, 0, 1);
    pd->setDataPartyHero(1, 0, 2);
    pd->setValItemConsum(11, 4);
    pd->setValGold(77);
    SPlaydataFriend helper;
    helper.userId = "f1";
    helper.name = "Helper";
    helper.hero = hero("fh", 9, 30, HeroPositionFriend);
    clearFlag();

    SPlaydataQuest* q = pd->initDataQuest(12, helper);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->questId, 12);
    EXPECT_EQ(q->user.gold, 77u);
    ASSERT_EQ(q->heroes.size(), 4u);
    EXPECT_EQ(q->heroes[0].trnHeroId, "c");
    EXPECT_EQ(q->heroes[1].trnHeroId, "a");
    EXPECT_EQ(q->heroes[2].trnHeroId, "b");
    EXPECT_EQ(q->heroes[3].trnHeroId, "fh");
    EXPECT_EQ(q->friendData.name, "Helper");
    EXPECT_EQ(q->deadFlags.size(), 4u);
    EXPECT_EQ(pd->getValQuestUseItemConsum(11), 4);
    EXPECT_FALSE(pd->getSaveFlag()); // preparing the record marks nothing
    pd->addValItemConsum(11, -1);
    EXPECT_EQ(pd->getValQuestUseItemConsum(11), 4); // a copy, not a view
    clearFlag();
    pd->setDeadHero("b", true);
    pd->setDeadHero("zz", true);
    EXPECT_TRUE(q->deadFlags["b"]);
    // The check uses count because operator[] would insert "zz" itself and hide whether
    // setDeadHero had done so.
    EXPECT_EQ(q->deadFlags.count("zz"), 0u);
    EXPECT_EQ(pd->getDataQuestHero(4), nullptr);
    EXPECT_EQ(pd->getDataQuestHero(-1), nullptr);
    EXPECT_EQ(pd->getDataQuestHero(3)->trnHeroId, "fh");
    pd->clrDataHero();
    EXPECT_FALSE(pd->getSaveFlag()); // neither the quest operations nor clrDataHero mark
    // The record keeps its own copies.
    EXPECT_EQ(pd->getDataQuestHero(0)->trnHeroId, "c");

    // An empty deck slot (callers check first) still keeps the helper fourth.
    pd->initDataQuest(1, helper);
    ASSERT_EQ(pd->getDataQuest()->heroes.size(), 4u);
    EXPECT_EQ(pd->getDataQuestHero(0)->trnHeroId, "");
    EXPECT_EQ(pd->getDataQuestHero(3)->trnHeroId, "fh");
}

TEST_F(PlaydataTest, QuestCountersAndFlags)
{
    pd->initDataQuest(1, {});
    pd->setValQuestGold(20);
    pd->addValQuestGold(-50);
    EXPECT_EQ(pd->getValQuestGold(), 0u);
    // The gold was held at 0 by the line before, so this is 0 + 200000000, which stops at
    // 99999999.
    pd->addValQuestGold(200000000);
    EXPECT_EQ(pd->getValQuestGold(), 99999999u);
    pd->setValQuestGold(150000000u); // the setter is not bounded
    EXPECT_EQ(pd->getValQuestGold(), 150000000u);
    pd->addValQuestCoin(-1);
    EXPECT_EQ(pd->getValQuestCoin(), 0u);

    pd->addValQuestCharge(5);
    pd->addValQuestCharge(0);
    // A negative amount counts as use: the charge stays at 5 and chargeUse grows by 3.
    pd->addValQuestCharge(-3);
    EXPECT_EQ(pd->getValQuestCharge(), 5u);
    EXPECT_EQ(pd->getDataQuest()->chargeUse, 3u);

    // Actions run from 1 to 7. The loop tries the neighbours on both sides and a negative value,
    // and none of them may set a flag.
    for (int action : {0, 8, -1})
        pd->setConsumItemAction(action, true);
    for (int action = 0; action <= 8; ++action)
        EXPECT_FALSE(pd->getConsumItemAction(action)) << action;
    pd->setConsumItemAction(7, true);
    EXPECT_TRUE(pd->getConsumItemAction(7));

    pd->addEnemyKillCnt(1001);
    pd->addEnemyKillCnt(1001);
    pd->addEnemyKillCnt(1002);
    // Id 0 is not counted, so 1001 twice and 1002 once give the total of 3.
    pd->addEnemyKillCnt(0);
    EXPECT_EQ(pd->getEnemyKillCnt(1001), 2);
    EXPECT_EQ(pd->getEnemyKillCnt(0), 0);
    EXPECT_EQ(pd->getEnemyKillCnt(), 3);
    pd->clrEnemyKillCnt();
    EXPECT_EQ(pd->getEnemyKillCnt(), 0);

    pd->addValQuestItemMaterial(4, 2);
    pd->addValQuestItemMaterial(4, 3);
    pd->setValQuestItemMaterial(5, -1);
    EXPECT_EQ(pd->getValQuestItemMaterial(4), 5);
    EXPECT_EQ(pd->getValQuestItemMaterial(5), 0);
    pd->runQuestTutorial();
    pd->setQuestClear();
    EXPECT_TRUE(pd->getDataQuest()->tutorial);
    EXPECT_TRUE(pd->getQuestClear());
}

TEST_F(PlaydataTest, PrologueRecordFromTheMasterData)
{
    for (int no = 1; no <= 4; ++no) {
        auto& h = master.addHero(no, 1, 1, no);
        h.recipeWeaponNo = no;
        h.recipeArmorNo = no;
        master.weaponRecipes[no].items = {100 * no + 1, 100 * no + 2};
        master.armorRecipes[no].items = {200 * no + 1};
    }
    master.levelUps[1].values.assign(21, 10); // 20 levels of 10, then 10 inside level 20
    master.levelUps[2].values.assign(5, 7);   // too short: what there is, rest 0
    master.armorRecipes[3].items.clear();
    SPlaydataQuest* q = pd->initDataQuestPrologue();
    ASSERT_EQ(q->heroes.size(), 4u);
    EXPECT_EQ(q->questId, 1);
    EXPECT_EQ(q->heroes[0].trnHeroId, "001");
    EXPECT_EQ(q->heroes[3].trnHeroId, "004");
    EXPECT_EQ(q->heroes[0].lv, 20);
    EXPECT_EQ(q->heroes[0].position, HeroPositionUser);
    EXPECT_EQ(q->heroes[0].exp, 200);
    EXPECT_EQ(q->heroes[0].restExp, 10);
    // Five entries of 7 are summed as far as they go: 5 × 7 = 35, with nothing left for restExp.
    EXPECT_EQ(q->heroes[1].exp, 35);
    EXPECT_EQ(q->heroes[1].restExp, 0);
    // The first item of a recipe is the one worn: 100 × 1 + 1 = 101, not 102. The emptied armour
    // recipe of hero 3 gives armorId 0.
    EXPECT_EQ(q->heroes[0].weaponId, 101);
    EXPECT_EQ(q->heroes[0].armorId, 201);
    EXPECT_EQ(q->heroes[2].armorId, 0);
    EXPECT_EQ(q->heroes[3].exp, 0); // no level-up table at all
    EXPECT_EQ(q->deadFlags.size(), 4u);
}
