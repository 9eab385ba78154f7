/*
 * Checks the hero list, the decks that refer to it, the material list and the synthesis lookup of
 * Playdata. Decks store positions in the hero list, not ids, so sorting or deleting heroes has to
 * rewrite the slots, and the tests compare decks by id to prove it. Many checks first clear the
 * save flag, then look at whether a call raised it, which separates a real change from a call that
 * was ignored.
 */
#include "PlaydataFixture.h"

namespace {

// Gives the raw slot values, hero list positions or -1 for empty, where deckIds shows the heroes
// they lead to. The deck number is not checked here.
std::vector<int32_t> deck(Playdata* p, int d)
{
    return p->getDecks()[static_cast<size_t>(d)];
}

} // namespace

// Heroes a to e with ties in every key; deck 0 holds c, a and e, deck 1 holds b.
class PlaydataSortTest : public PlaydataTest {
protected:
    // The base set-up must run first, since it installs the master and sets pd. The
    // setDataPartyHero arguments are hero position, deck and slot, so (2, 0, 0) puts "c", the
    // third hero added, in the first slot of deck 0.
    void SetUp() override
    {
        PlaydataTest::SetUp();
        // number: rarity, class; status maxima HP, ATK, DEF
        master.addHero(1, 3, 2);
        master.addHero(2, 5, 1);
        master.addHero(3, 3, 3);
        master.addHero(4, 1, 2);
        master.statusMax[1] = {500, 80, 40};
        master.statusMax[2] = {300, 80, 60};
        master.statusMax[3] = {700, 20, 60};
        master.statusMax[4] = {100, 90, 10};
        pd->addDataHero(hero("a", 1, 10), false);
        pd->addDataHero(hero("b", 2, 30), false);
        pd->addDataHero(hero("c", 3, 10), false);
        pd->addDataHero(hero("d", 4, 50), false);
        pd->addDataHero(hero("e", 0, 20), false); // no master record
        pd->setDataPartyHero(2, 0, 0);
        pd->setDataPartyHero(0, 0, 1);
        pd->setDataPartyHero(4, 0, 2);
        pd->setDataPartyHero(1, 1, 0);
    }
    // The instance ids of deck d's slots ("-" for empty).
    std::vector<std::string> deckIds(int d)
    {
        std::vector<std::string> ids;
        for (int s = 0; s < 3; ++s) {
            const SPlaydataHero* h = pd->getDataPartyHero(d, s);
            ids.push_back(h != nullptr ? h->trnHeroId : "-");
        }
        return ids;
    }
};

// The expected decks are the same for each kind although the list order changes, which holds only
// if the sort moves the stored positions along with the heroes.
TEST_F(PlaydataSortTest, EveryKindOrdersKeepsEveryHeroAndFollowsTheDecks)
{
    struct Case {
        int kind;
        std::vector<std::string> order;
    };
    // Ties keep the earlier order; "e" has no master record and goes last for kinds 2 to 6.
    const Case cases[] = {
        {CharSortLevel, {"d", "b", "e", "a", "c"}},  {CharSortRarity, {"b", "a", "c", "d", "e"}},
        {CharSortClass, {"b", "a", "d", "c", "e"}},  {CharSortMaxHp, {"c", "a", "b", "d", "e"}},
        {CharSortMaxAtk, {"d", "a", "b", "c", "e"}}, {CharSortMaxDef, {"b", "c", "a", "d", "e"}},
    };
    // The cases share one list, so each sort starts from the order the one before it left, and
    // reordering the cases can change the expected ties. For attack, "a" and "b" both have 80, and
    // "a" comes first because the health sort had put it ahead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Lowered before each sort, so that the raised flag below comes from this sort and not
        // from an earlier one.
        clearFlag();
        pd->sortHero(c.kind);
        EXPECT_EQ(heroIds(), c.order);
        EXPECT_EQ(pd->getHeroSortKind(), c.kind);
        EXPECT_TRUE(pd->getSaveFlag());
        EXPECT_EQ(deckIds(0), (std::vector<std::string>{"c", "a", "e"}));
        EXPECT_EQ(deckIds(1), (std::vector<std::string>{"b", "-", "-"}));
    }
}

TEST_F(PlaydataSortTest, UnknownKindOrSingleHeroChangesNothing)
{
    pd->sortHero(CharSortMaxAtk);
    clearFlag();
    const auto before = heroIds();
    // 7 and 0 lie just outside the known kinds. Such a call must keep the order, the remembered
    // kind and the save flag.
    pd->sortHero(7);
    pd->sortHero(0);
    EXPECT_EQ(heroIds(), before);
    EXPECT_EQ(pd->getHeroSortKind(), CharSortMaxAtk);
    EXPECT_FALSE(pd->getSaveFlag());

    pd->clrDataHero();
    pd->addDataHero(hero("", 1, 1), false);
    pd->sortHero(1);
    EXPECT_EQ(pd->getHeroNum(), 1); // fewer than two heroes: not even an empty one goes
}

TEST_F(PlaydataSortTest, DeleteDropsTheHeroAndItsSlots)
{
    // Before the delete deck 0 holds positions 4, 3 and 2. Removing "a" at 3 empties its slot and
    // moves "c" from 4 to 3, while "e" stays at 2, hence {3, -1, 2}.
    pd->sortHero(CharSortLevel); // d b e a c; deck 0 = c a e
    pd->deleteHero("a");
    EXPECT_EQ(heroIds(), (std::vector<std::string>{"d", "b", "e", "c"}));
    EXPECT_EQ(deckIds(0), (std::vector<std::string>{"c", "-", "e"}));
    EXPECT_EQ(deck(pd, 0), (std::vector<int32_t>{3, -1, 2}));
    // A number that matches nothing and an empty id both remove no hero.
    pd->deleteHero(99);
    pd->deleteHero("");
    EXPECT_EQ(pd->getHeroNum(), 4);

    // The last two heroes: once one is left, the sort no longer runs, but the delete still holds.
    pd->clrDataHero();
    pd->addDataHero(hero("x", 1, 1), false);
    pd->addDataHero(hero("y", 2, 1), false);
    // Slot 0 refers to "y" at position 1. Deleting "x" shifts "y" to the front, and deleting "y"
    // must then leave no slot pointing at a hero that is gone.
    pd->setDataPartyHero(1, 0, 0);
    pd->deleteHero("x");
    pd->deleteHero("y");
    EXPECT_EQ(pd->getHeroNum(), 0);
    EXPECT_EQ(deck(pd, 0), (std::vector<int32_t>{-1, -1, -1}));
}

TEST_F(PlaydataTest, DeckSlotsAndTheActiveDeck)
{
    pd->addDataHero(hero("a", 1, 1, HeroPositionUser), false);
    pd->addDataHero(hero("b", 2, 1, HeroPositionAgree), false);
    clearFlag();
    // Positions below -1, decks outside 0 to 3 and slots outside 0 to 2 are ignored and do not
    // raise the save flag. -1 itself is valid and empties a slot, as used further down.
    pd->setDataPartyHero(-2, 0, 2);
    pd->setDataPartyHero(0, 4, 0);
    pd->setDataPartyHero(0, 0, 3);
    pd->setDataPartyHero(0, -1, 0);
    EXPECT_FALSE(pd->getSaveFlag());
    pd->setDataPartyHero(1, 0, 2);
    EXPECT_EQ(pd->getDataPartyHero(0, 2)->trnHeroId, "b");
    pd->setDataPartyHero(-1, 0, 2);
    EXPECT_EQ(pd->getDataPartyHero(0, 2), nullptr);
    pd->setDataPartyHero(9, 0, 1); // an index past the heroes reads as empty
    EXPECT_EQ(pd->getDataPartyHero(0, 1), nullptr);
    EXPECT_FALSE(pd->isExistParty("a"));
    // Deck 0 is still the active one here, so isExistParty has to look beyond the active deck to
    // find "a" in deck 3.
    pd->setDataPartyHero(0, 3, 1);
    EXPECT_TRUE(pd->isExistParty("a"));
    EXPECT_FALSE(pd->isExistParty(""));

    clearFlag();
    pd->setDataUseParty(-1);
    pd->setDataUseParty(4);
    // Choosing the deck that is already active counts as no change, so nothing needs saving.
    pd->setDataUseParty(0);
    EXPECT_FALSE(pd->getSaveFlag());
    pd->setDataUseParty(3);
    EXPECT_EQ(pd->getDataUseParty(), 3);
    // Without a deck argument the active deck is used, so this reads slot 1 of deck 3.
    EXPECT_EQ(pd->getDataPartyHero(1)->trnHeroId, "a");
    EXPECT_EQ(pd->getPartyHeroNum(4), 0);
    // The result is 3 although this test filled only one slot of deck 3, so it must not be read as
    // the number of heroes placed.
    EXPECT_EQ(pd->getPartyHeroNum(), 3);
    EXPECT_EQ(pd->getHeroIndex(0, 5), -1);
    // Four decks exist already, and the return value is the count after adding the fifth.
    EXPECT_EQ(pd->addDataUnit({-1, -1, -1}), 5);

    EXPECT_EQ(pd->getUserHeroIndex(), 0);
    EXPECT_EQ(pd->getUserHeroNo(), 1);
    EXPECT_EQ(pd->getAgreeHeroNum(), 1);
    clearFlag();
    // "b" already has this position, so the call must not ask for a save; the change to normal
    // below must.
    pd->chgDataHero("b", HeroPositionAgree);
    EXPECT_FALSE(pd->getSaveFlag());
    pd->chgDataHero("b", HeroPositionNormal);
    EXPECT_TRUE(pd->getSaveFlag());
    EXPECT_EQ(pd->getAgreeHeroNum(), 0);
}

TEST_F(PlaydataTest, RentalEndFollowsTheServerClock)
{
    SPlaydataHero rental = hero("r", 1, 1, HeroPositionRental);
    rental.rentalEndDate = 5000;
    pd->addDataHero(rental, false);
    now = 4999;
    EXPECT_EQ(pd->getRentalEndHero(), nullptr);
    now = 5001;
    ASSERT_NE(pd->getRentalEndHero(), nullptr);
    // -1 is what NetTime returns while it has no base. A rental must not end on an unknown time.
    now = -1;
    EXPECT_EQ(pd->getRentalEndHero(), nullptr);
}

// The list has one entry for each unit owned, so item 3 with a quantity of 2 appears twice in a
// row.
TEST_F(PlaydataTest, MaterialSortBuildsTheUnitList)
{
    master.addMaterial(3, 2, 1, 50);
    master.addMaterial(5, 1, 2, 90);
    master.addMaterial(8, 3, 1, 10);
    pd->setValItemMaterial(3, 2);
    pd->setValItemMaterial(5, 1);
    pd->setValItemMaterial(8, 1);
    pd->setValItemMaterial(9, 4); // no master record: not listed
    // Has a master record, added on the next line, but none are owned, so it must not be listed.
    pd->setValItemMaterial(6, 0);
    master.addMaterial(6, 1, 1, 1);
    struct Case {
        int kind;
        std::vector<int32_t> units;
    };
    // Type sorts downwards: item 5 has type 2, while 3 and 8 share type 1 and stay in number
    // order. Rarity goes upwards (1, 2, 2, 3), and so does price (10, 50, 50, 90).
    const Case cases[] = {
        {ItemSortMaterialType, {5, 3, 3, 8}},
        {ItemSortRarity, {5, 3, 3, 8}},
        {ItemSortSellPrice, {8, 3, 3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        pd->sortMaterial(c.kind);
        EXPECT_EQ(pd->getItemMaterialList(), c.units);
        EXPECT_EQ(pd->getMaterialSortKind(), c.kind);
    }
    // An unknown kind leaves the remembered one, here the last of the cases.
    pd->sortMaterial(4);
    EXPECT_EQ(pd->getMaterialSortKind(), ItemSortSellPrice);
}

TEST_F(PlaydataTest, NextSynthesisItemFollowsTheRecipe)
{
    auto& info = master.addHero(1, 1, 1);
    info.recipeWeaponNo = 4;
    info.recipeArmorNo = 5;
    master.weaponRecipes[4].items = {1001, 1002, 1003};
    master.armorRecipes[5].items = {2001, 2002};
    SPlaydataHero h = hero("h", 1, 1);
    h.weaponId = 1002;
    h.armorId = 2002;
    pd->addDataHero(h, false);
    // -7 is no possible position, so it shows whether the call wrote to the output. Weapon 1002 is
    // at index 1 of its recipe, so the next is 1003 at index 2. When there is no next item the
    // result is 0 and the output stays untouched.
    int position = -7;
    EXPECT_EQ(pd->getNextSynthItemNo(SynthItemWeapon, "h", &position), 1003);
    EXPECT_EQ(position, 2);
    position = -7;
    EXPECT_EQ(pd->getNextSynthItemNo(SynthItemArmor, "h", &position), 0); // last of its line
    EXPECT_EQ(position, -7);
    EXPECT_EQ(pd->getNextSynthItemNo(3, "h"), 0);
    EXPECT_EQ(pd->getNextSynthItemNo(SynthItemWeapon, "zz"), 0);
    // getDataHero gives access to the stored hero itself, so this edit is what the next lookup
    // sees.
    pd->getDataHero("h")->weaponId = 999; // not in the recipe
    EXPECT_EQ(pd->getNextSynthItemNo(SynthItemWeapon, "h"), 0);
}
