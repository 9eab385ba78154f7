// The tavern against the local game server: a deck edited and saved on leaving, the jump to the
// blacksmith after an edit, a rental hero kept for gems (and the gem shop when they are too
// few), a hero sold and one that may not be, friends released, requests answered, the search by
// user code, and a failure at each request leaving the player as the server has it.

#include "Scene/HomeMissionFixture.h"

#include "Layer/HbdLayerFriend.h"
#include "Layer/HbdLayerFriendSearch.h"
#include "Layer/HbdLayerHeroDeck.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerHeroEdit.h"
#include "Layer/HbdLayerHeroList.h"
#include "Layer/HeroGrid.h"
#include "Scene/HbdSceneEdit.h"
#include "System/GemProducts.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "Utility/kputil/Localization.h"

#include "engine/EditBox.h"
#include "engine/InputHooks.h"
#include "engine/ScrollView.h"
#include "engine/TableView.h"

#include <algorithm>
#include <tuple>

using namespace velorin;

namespace {

// Tag paths for the tavern's window and popups start here; paths to the gem shop and the network
// error start at SceneBase::kOverlayLayerTag instead.
constexpr int kScreen = SceneBase::kScreenLayerTag;

// Three adds, nine dels and one choice. The saving tests change only one or two places of a full
// first deck and still expect this whole list, so a save writes the decks out in full: twelve
// member calls, an add for a filled place and a del for an empty one, then the choice of the
// active deck.
const std::vector<std::string> kDeckSavePaths = {
    "//bar/member/add", "//bar/member/add", "//bar/member/add", "//bar/member/del", "//bar/member/del",
    "//bar/member/del", "//bar/member/del", "//bar/member/del", "//bar/member/del", "//bar/member/del",
    "//bar/member/del", "//bar/member/del", "/bar/deck/choice"};

} // namespace

// Drives the real tavern screen by taps and compares two records of the player: pd and net on the
// game's side, m_Server on the other. The bool helpers return false at the first tap or wait that
// fails, so tests chain them with && inside one ASSERT_TRUE.
class SceneEditTest : public HomeMissionFixture {
protected:
    // Besides the deck of three: a normal hero, a rental hero (gem price 20) and three agree
    // heroes, none of them in a deck.
    void prepareUser(gameserver::User& user) override
    {
        // The second value is the status that serverSummary() turns into a position: 0 is a normal
        // hero, 3 a rental one and 4 an agree one.
        user.heroes.push_back({"H4", 0, 12, 2});
        user.heroes.push_back({"H5", 3, 81, 4, 0, 0, 0, 0, 20, 4102444800});
        // Three agree heroes are the fewest with which one may be sold. With only two, the A1 case
        // of HeroesThatMayNotBeSoldSendNothing would meet the other refusal,
        // comment_edit_navi_agree_error_msg1.
        user.heroes.push_back({"A1", 4, 41, 2});
        user.heroes.push_back({"A2", 4, 55, 2});
        user.heroes.push_back({"A3", 4, 68, 2});
    }

    // Starts a new tavern at each call, so loops use it to begin every case from a clean screen.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value;
    // callers therefore wrap the result in ASSERT_NE against nullptr.
    SceneEdit* startTavern()
    {
        EXPECT_TRUE(m_Driver.start([] { return SceneEdit::createScene(CmMenuMenu, false); }));
        EXPECT_TRUE(m_Driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, 300));
        return tavern();
    }
    // Looked up anew at each call, because the current screen changes during a test. The result is
    // null once another screen, such as home, has taken over.
    SceneEdit* tavern() const { return dynamic_cast<SceneEdit*>(m_Driver.screen()); }

    // A menu button of the tavern's window, then the sequence idle (or waiting) at the step.
    bool openMenu(int button, int sequence, int step)
    {
        // The wait names both sequence and step, since a sequence passes through several steps: -1
        // is the idle step, while lists that wait for a choice have a step of their own, such as
        // AgreeWaitChoice.
        return m_Driver.tap({kScreen, SceneEdit::kWindowTag, SceneEdit::kMenuTag, button}) &&
               m_Driver.waitFor<SceneEdit>(sequence, step, 300) && settle();
    }
    // The slides and popup openings end.
    bool settle()
    {
        // A fixed 30 frames with no condition to check. The constant true lets the call stand
        // between taps in an && chain.
        m_Driver.step(30);
        return true;
    }

    // The button is looked up under the deck in use, so a tap lands in whichever deck is active at
    // that moment.
    bool tapSlot(int slot)
    {
        LayerHeroDeck* strip = tavern()->getHeroDeck();
        return m_Driver.tapNode(strip != nullptr ? strip->slotButton(pd->getDataUseParty(), slot) : nullptr,
                                "slot " + std::to_string(slot));
    }
    // Finds a hero's block in the grid of a popup's window. The blocks are tagged with the hero's
    // index in the player state, not with its id, so callers convert the id with getHeroIndex()
    // just before the tap. A missing popup, window or grid gives null.
    static engine::Node* block(engine::Node* popup, int heroIndex)
    {
        engine::Node* window = popup != nullptr ? popup->getChildByTag(LayerHeroEdit::kWindowTag) : nullptr;
        engine::ScrollView* view = HeroGrid::viewOf(window);
        return view != nullptr ? view->getChildByTag(heroIndex) : nullptr;
    }
    // The picker is the popup of the deck editor; tapListHero() does the same in the hero list
    // behind the member and agree menus. The two popups are separate, so the helper must match the
    // menu that was opened.
    bool tapPickerHero(const std::string& id)
    {
        return m_Driver.tapNode(block(tavern()->getHeroEdit(), pd->getHeroIndex(id)), "picker hero " + id);
    }
    bool tapListHero(const std::string& id)
    {
        return m_Driver.tapNode(block(tavern()->getHeroList(), pd->getHeroIndex(id)), "listed hero " + id);
    }
    // Slot 0 of the active deck takes the hero: the slot, the hero, yes, the message.
    bool putIntoFirstSlot(const std::string& id)
    {
        // The order is that of the screen: the picker's choice raises the question, and the yes
        // raises the message. settle() stands before each answer so that the tap falls on a popup
        // that has finished opening.
        return tapSlot(0) && tapPickerHero(id) &&
               m_Driver.runUntil([this] { return openYesNoWindow(LayerHeroDetail::kYesNoTag) != nullptr; }, 120,
                                 "the confirmation") &&
               settle() && m_Driver.answerYesNo(LayerHeroDetail::kYesNoTag, true) &&
               m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 120, "the change message") &&
               settle() && tapMessageButton() && settle();
    }
    bool closePicker()
    {
        // The last tag stands twice because the node and the child to be tapped carry the same
        // one.
        return m_Driver.tap({kScreen, LayerHeroEdit::kLayerTag, LayerHeroEdit::kWindowTag, SceneEdit::kHomeMenuTag,
                             SceneEdit::kHomeMenuTag});
    }
    // The detail's question (kinds that ask at once) answered.
    bool answerDetail(bool yes)
    {
        // Waits for the question itself, as it opens some frames after the hero is tapped. Only
        // the detail's own question is answered here; a sale then asks a second one in the scene's
        // kYesNo layer.
        return m_Driver.runUntil([this] { return openYesNoWindow(LayerHeroDetail::kYesNoTag) != nullptr; }, 120,
                                 "the detail's question") &&
               settle() && m_Driver.answerYesNo(LayerHeroDetail::kYesNoTag, yes);
    }
    // True for whichever message is open. Tests that care which one it is also compare its text
    // with showsText().
    bool messageShown() { return findOnScreen(NodeTagDialog) != nullptr; }

    // The server's own record of the player.
    gameserver::User serverUser()
    {
        // Copied inside the callback, so the tests can go on reading the record after withState()
        // has returned. at() throws when the server has no user with this id.
        gameserver::User copy;
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            copy = users.at(pd->getUserUUID());
        });
        return copy;
    }
    // The result points into the user passed in, so keep the copy from serverUser() in a named
    // variable for as long as the pointer is used.
    const gameserver::Hero* serverHero(const gameserver::User& user, const std::string& id)
    {
        for (const gameserver::Hero& hero : user.heroes)
            if (hero.trnHeroId == id)
                return &hero;
        return nullptr;
    }
    // The loads of a start again, as after the title: the player state is what the server holds.
    void reload()
    {
        // The loads run in their listed order, each sent and pumped to its end before the next. A
        // failed ASSERT marks the test as failed but leaves only this helper, so the calling test
        // goes on.
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
        }
    }
    // What the player state says of heroes, decks and money, for comparing before and after.
    std::string playerSummary()
    {
        // The text has the form "gold 100 gems 30 A1:p H1:p | H1 H2 H3 | - - - friends 2", with
        // the position's number for p and a dash for an empty slot. serverSummary() must build
        // exactly the same form, or the failure test would report differences that are only of
        // layout.
        std::string out = "gold " + std::to_string(pd->getValGold()) + " gems " + std::to_string(pd->getValCharge());
        std::vector<std::string> heroes;
        for (const SPlaydataHero& hero : pd->getDataHero())
            heroes.push_back(hero.trnHeroId + ":" + std::to_string(hero.position));
        // Heroes are compared as a set, whatever their order in either record. The decks below
        // keep their slot order, because there the place is part of the state.
        std::sort(heroes.begin(), heroes.end());
        for (const std::string& hero : heroes)
            out += " " + hero;
        for (int deck = 0; deck < pd->getUnitNum(); ++deck) {
            out += " |";
            for (int slot = 0; slot < Playdata::kDeckSlots; ++slot) {
                const SPlaydataHero* member = pd->getDataPartyHero(deck, slot);
                out += " " + (member != nullptr ? member->trnHeroId : std::string("-"));
            }
        }
        // The friend list is held by net, not by the player state, so this count changes only when
        // a list has been loaded.
        return out + " friends " + std::to_string(net->getMyFriend().size());
    }
};

TEST(TavernRulesTest, SaleNeedsThreeAgreeHeroesAndNoneOfItsKindInADeck)
{
    // The player state is one shared instance, so the test starts by dropping what an earlier one
    // left and drops its own at the end. The hero indexes used below count on an empty start.
    Playdata::deleteInstance();
    Playdata* pd = Playdata::getInstance();
    auto hero = [](const char* id, EHeroPosition position, int heroId) {
        SPlaydataHero h;
        h.trnHeroId = id;
        h.position = position;
        h.heroId = heroId;
        return h;
    };
    pd->addDataHero(hero("A1", HeroPositionAgree, 41), false);
    pd->addDataHero(hero("A2", HeroPositionAgree, 55), false);
    pd->addDataHero(hero("N1", HeroPositionNormal, 5), false);
    // A deck holds hero indexes, with -1 for an empty slot. A1, A2 and N1 have the indexes 0, 1
    // and 2, so N1 stands in the first slot.
    pd->addDataUnit({2, -1, -1});
    EXPECT_EQ(heroSaleRefusalKey(*pd, pd->getDataHero(0)), "comment_edit_navi_agree_error_msg1") << "two agree heroes";
    // The third agree hero lifts the refusal for A1: the count now reaches three, and the only
    // hero in the deck has another master number, 5 against 41.
    pd->addDataHero(hero("A3", HeroPositionAgree, 68), false);
    EXPECT_EQ(heroSaleRefusalKey(*pd, pd->getDataHero(0)), "") << "three agree heroes";
    pd->addDataHero(hero("N2", HeroPositionNormal, 5), false);
    // Index 4 is N2, after A1, A2, N1 and A3. N2 is in no deck itself, but it shares master number
    // 5 with N1, which is; the rule looks at the kind of hero and not at the single hero.
    EXPECT_EQ(heroSaleRefusalKey(*pd, pd->getDataHero(4)), "comment_edit_navi_agree_error_msg2")
        << "a hero of the same master number stands in a deck";
    Playdata::deleteInstance();
}

// Editing changes only the player state; the requests go out when the tavern is left. The test
// checks both halves: no request while the editor is open, then the full save before home opens.
TEST_F(SceneEditTest, ADeckEditIsSavedWhenTheTavernIsLeftInDeckThenPlaceOrder)
{
    ASSERT_NE(startTavern(), nullptr);
    ASSERT_TRUE(openMenu(SceneEdit::kDeckButton, SceneEdit::SeqEdit, -1));
    ASSERT_NE(tavern()->getHeroDeck(), nullptr);
    ASSERT_TRUE(putIntoFirstSlot("H4"));
    EXPECT_EQ(pd->getDataPartyHero(0, 0)->trnHeroId, "H4");
    // The hero already in the slot is refused.
    ASSERT_TRUE(tapSlot(0));
    // H4 is now in slot 0, so choosing it for the same slot brings the refusal message at once
    // instead of the yes/no question.
    ASSERT_TRUE(tapPickerHero("H4"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 120, "the refusal"));
    EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString("comment_edit_cant_change_hero")));
    ASSERT_TRUE(settle() && tapMessageButton() && settle());
    // The refused choice leaves slot 0 selected. Were it left so, a tap on another slot would swap
    // the two heroes, as two taps in a row do.
    ASSERT_TRUE(tapSlot(0)); // unselected again
    EXPECT_TRUE(m_Server->paths().empty()) << "nothing is sent while editing";
    ASSERT_TRUE(closePicker());
    ASSERT_TRUE(m_Driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, 300));
    m_Server->clearRequests();
    ASSERT_TRUE(tapTab(0));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 600));
    std::vector<std::string> paths = m_Server->paths();
    // Checked before the resize, because resize() would fill a list that is too short with empty
    // strings and hide how many requests were really sent.
    ASSERT_GE(paths.size(), kDeckSavePaths.size());
    paths.resize(kDeckSavePaths.size()); // home's own requests follow
    EXPECT_EQ(paths, kDeckSavePaths);
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.decks[0], (std::array<std::string, 3>{"H4", "H2", "H3"}));
    // The same deck is index 0 in the player state and number 1 on the server, which counts its
    // active deck from one.
    EXPECT_EQ(user.activeDeckNo, 1);
}

TEST_F(SceneEditTest, ADeckWithAnEmptySlotCannotBeClosed)
{
    ASSERT_NE(startTavern(), nullptr);
    ASSERT_TRUE(openMenu(SceneEdit::kDeckButton, SceneEdit::SeqEdit, -1));
    // The arguments are hero index, deck and slot, so this empties the third slot of the first
    // deck. It is set in the player state directly, with the editor already open.
    pd->setDataPartyHero(-1, 0, 2);
    ASSERT_TRUE(closePicker());
    ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 120, "the empty-deck message"));
    EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString("comment_edit_deck_empty")));
    // Closing is refused as a whole: the strip of slots remains and the sequence is still the edit
    // one, so the player has to fill the slot first.
    EXPECT_NE(tavern()->getHeroDeck(), nullptr) << "the editor stays";
    EXPECT_EQ(m_Driver.sequence(), SceneEdit::SeqEdit);
}

TEST_F(SceneEditTest, TheJumpToTheBlacksmithAfterAnEditSavesTheDecksFirst)
{
    ASSERT_NE(startTavern(), nullptr);
    ASSERT_TRUE(openMenu(SceneEdit::kDeckButton, SceneEdit::SeqEdit, -1));
    // Two slots tapped one after the other swap their heroes.
    ASSERT_TRUE(tapSlot(0) && tapSlot(1));
    // H1 and H2 have changed places with no picker, question or message in between.
    EXPECT_EQ(pd->getDataPartyHero(0, 0)->trnHeroId, "H2");
    EXPECT_EQ(pd->getDataPartyHero(0, 1)->trnHeroId, "H1");
    ASSERT_TRUE(settle() && closePicker());
    ASSERT_TRUE(m_Driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, 300));
    ASSERT_TRUE(openMenu(SceneEdit::kHeroListButton, SceneEdit::SeqMenber, SceneEdit::MenberWaitChoice));
    ASSERT_TRUE(tapListHero("H4"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(LayerHeroDetail::kWindowTag) != nullptr; }, 60,
                                  "the hero's detail"));
    ASSERT_TRUE(settle());
    // The action tag is used twice, for the menu in the detail's window and for the power-up item
    // inside it, so it is looked up in two steps.
    engine::Node* detail = findOnScreen(LayerHeroDetail::kWindowTag);
    engine::Node* menu = detail != nullptr ? detail->getChildByTag(LayerHeroDetail::kActionTag) : nullptr;
    // Cleared before the jump, so the list checked below holds only what the jump itself sends.
    m_Server->clearRequests();
    ASSERT_TRUE(
        m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(LayerHeroDetail::kActionTag) : nullptr, "power-up"));
    ASSERT_TRUE(answerDetail(true));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneBlacksmith", 600));
    // Compared as a whole, unlike the list after leaving for home: when the blacksmith opens, the
    // save is complete and nothing else has been sent.
    EXPECT_EQ(m_Server->paths(), kDeckSavePaths);
    EXPECT_EQ(serverUser().decks[0], (std::array<std::string, 3>{"H2", "H1", "H3"}));
    // The jump hands its target over through the player state: start index 1 and the index of the
    // chosen hero, which is H4.
    EXPECT_EQ(pd->getSceneStartIndex(), 1);
    EXPECT_EQ(pd->getSceneTableIndex(), pd->getHeroIndex(std::string("H4")));
}

TEST_F(SceneEditTest, ARentalHeroKeptForGemsBecomesAnAgreeHeroOnBothSides)
{
    ASSERT_NE(startTavern(), nullptr);
    // Noted before the contract, so the check below can expect exactly the price of 20 less.
    const unsigned gems = pd->getValCharge();
    ASSERT_TRUE(openMenu(SceneEdit::kAgreeButton, SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice));
    ASSERT_TRUE(tapListHero("H5"));
    ASSERT_TRUE(answerDetail(true));
    // Applied as the answer arrives, before the effect plays.
    ASSERT_TRUE(m_Driver.runUntil([this] { return !m_Server->paths().empty(); }, 300, "the contract"));
    // One more frame after the request is seen at the server. The position is checked here, before
    // the joined message, and again once that message is up, so neither the effect nor the message
    // may be what applies the change.
    m_Driver.step(1);
    EXPECT_EQ(pd->getDataHero(std::string("H5"))->position, HeroPositionAgree);
    ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 400, "the joined message"));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/rental/contract"});
    EXPECT_EQ(pd->getDataHero(std::string("H5"))->position, HeroPositionAgree);
    EXPECT_EQ(pd->getValCharge(), gems - 20);
    const gameserver::User user = serverUser();
    // The price must come off once on each side; a double or missing charge on one of them would
    // make the two balances differ.
    EXPECT_EQ(static_cast<unsigned>(user.gem), pd->getValCharge());
    ASSERT_TRUE(settle() && tapMessageButton());
    ASSERT_TRUE(m_Driver.waitFor<SceneEdit>(SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice, 120));
    // The effect layer must be gone when the list waits for a choice again.
    EXPECT_EQ(findOnScreen(SceneEdit::kEffectLayerTag), nullptr);
    // A reload takes the state from the server. If the game had changed something only on its own
    // side, the summary after the reload would differ from this one.
    const std::string before = playerSummary();
    reload();
    EXPECT_EQ(playerSummary(), before) << "the contracted hero reloads as an agree hero";
}

TEST_F(SceneEditTest, TooFewGemsOpenTheGemShopWhosePurchaseIsLoggedAsTheTavernsAndClosingReopensTheDetail)
{
    gemtest::addProducts(m_Activity->store());
    ASSERT_NE(startTavern(), nullptr);
    // Five gems against a price of 20, so the yes leads to the shop instead of the contract. Only
    // the game's own balance is lowered here; the server's record is left as it was.
    pd->setValCharge(5);
    ASSERT_TRUE(openMenu(SceneEdit::kAgreeButton, SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice));
    ASSERT_TRUE(tapListHero("H5"));
    ASSERT_TRUE(answerDetail(true));
    ASSERT_TRUE(buyFirstGemBag());
    // Both conditions are needed: the request has been recorded, and the scene is back at its idle
    // step after handling it.
    ASSERT_TRUE(m_Driver.runUntil([this] { return m_Driver.seqStep() == -1 && m_Server->paths().size() == 1; }, 400,
                                  "the charge log"));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/charge_log/charge"});
    // The log names the screen the purchase was made from, and kind 4 is the tavern's.
    EXPECT_NE(m_Server->requests().back().jsonData.find("\"kind\":\"4\""), std::string::npos);
    // A purchase stays in the pending logs until its log is accepted, so an empty list shows that
    // nothing is left to be sent again.
    EXPECT_TRUE(pd->getPendingChargeLogs().empty());
    // The 5 gems set above plus 100 from the first bag.
    EXPECT_EQ(pd->getValCharge(), 105u);
    EXPECT_EQ(findOnScreen(SceneEdit::kAgreeDetailTag), nullptr) << "not before the shop closes";
    // The purchase's dialog first, then the shop's back.
    engine::Node* menu =
        findTag(m_Driver.find({SceneBase::kOverlayLayerTag, SceneEdit::kGemShop, LayerCharge::kDialogTag}),
                LayerCharge::kDialogButtonTag);
    ASSERT_TRUE(m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(LayerCharge::kDialogButtonTag) : nullptr,
                                 "the purchase's yes"));
    m_Driver.step(30);
    ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, SceneEdit::kGemShop, LayerCharge::kWindowTag,
                              LayerCharge::kBackButtonTag, LayerCharge::kBackButtonTag}));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneEdit::kAgreeDetailTag) != nullptr; }, 120,
                                  "the detail of the same hero again"));
    // The scene kept its choice while the shop was open, so the detail that reopens belongs to H5
    // without another tap in the list.
    EXPECT_EQ(tavern()->getSelectedHeroIndex(), pd->getHeroIndex(std::string("H5")));
}

TEST_F(SceneEditTest, AHeroSoldIsPaidAndGoneOnBothSides)
{
    ASSERT_NE(startTavern(), nullptr);
    const unsigned gold = pd->getValGold();
    // Read before the sale, because the hero is no longer in the player state afterwards.
    const unsigned price = pd->getHeroSalePrice(pd->getDataHero(std::string("H4")));
    // With a price of 0 the gold check below would pass even if nothing had been paid.
    ASSERT_GT(price, 0u);
    ASSERT_TRUE(openMenu(SceneEdit::kAgreeButton, SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice));
    ASSERT_TRUE(tapListHero("H4"));
    ASSERT_TRUE(answerDetail(true));
    // A sale takes two answers: the detail's question, then this one, which belongs to the scene.
    // The request goes out only after the second.
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneEdit::kYesNo); }, 120, "the sale question"));
    ASSERT_TRUE(settle() && answerYesNoLayer(SceneEdit::kYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 300, "the sale message"));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/bar/member/sale"});
    EXPECT_EQ(pd->getDataHero(std::string("H4")), nullptr);
    EXPECT_EQ(pd->getValGold(), gold + price);
    const gameserver::User user = serverUser();
    EXPECT_EQ(serverHero(user, "H4"), nullptr);
    // The server calls the player's gold mileage.
    EXPECT_EQ(static_cast<unsigned>(user.mileage), pd->getValGold());
}

TEST_F(SceneEditTest, HeroesThatMayNotBeSoldSendNothing)
{
    const struct {
        const char* id;
        const char* key; // the refusal, or empty for the own hero, which has no sale at all
    } cases[] = {{"H1", ""}, {"A1", "comment_edit_navi_agree_error_msg2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(startTavern(), nullptr);
        // Deck index 1, slot 0. It is set after the tavern has started and only in the player
        // state, which is enough because the refusal comes without asking the server.
        if (*c.key != '\0') // A1 itself stands in the second deck
            pd->setDataPartyHero(pd->getHeroIndex(std::string("A1")), 1, 0);
        m_Server->clearRequests();
        ASSERT_TRUE(openMenu(SceneEdit::kAgreeButton, SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice));
        ASSERT_TRUE(tapListHero(c.id));
        if (*c.key == '\0') {
            ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(LayerHeroDetail::kWindowTag) != nullptr; }, 60,
                                          "the own hero's detail"));
            // There is no event to wait for when a question does not come, so the test gives it 60
            // frames to appear before looking.
            m_Driver.step(60);
            EXPECT_EQ(openYesNoWindow(LayerHeroDetail::kYesNoTag), nullptr) << "no sale is offered";
        } else {
            // The refusal comes late: both questions are still asked and answered with yes, and
            // only then does the message appear in place of the request.
            ASSERT_TRUE(answerDetail(true));
            ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneEdit::kYesNo); }, 120, "the question"));
            ASSERT_TRUE(settle() && answerYesNoLayer(SceneEdit::kYesNo, true));
            ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 120, "the refusal"));
            EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString(c.key)));
        }
        EXPECT_TRUE(m_Server->paths().empty());
    }
}

// ---- Friends ----

class SceneEditFriendTest : public SceneEditTest {
protected:
    void prepareUser(gameserver::User& user) override
    {
        // The base's heroes are kept, so the hero helpers and the failure cases work in this
        // fixture too.
        SceneEditTest::prepareUser(user);
        user.friends = {"seed-friend-1", "seed-friend-2"};
        user.receivedRequests = {"seed-request-1", "seed-helper-1"};
    }
    // Returns 0 for a missing popup as well as for an empty list. openList() therefore takes a
    // count above 0 as the sign that the popup is there and filled, and the tests that wait for a
    // new count also wait for the idle step.
    int rows()
    {
        LayerFriend* popup = tavern() != nullptr ? tavern()->getFriendPopup() : nullptr;
        return popup != nullptr ? popup->getRowCount() : 0;
    }
    bool openList(int button, int sequence) { return openMenu(button, sequence, -1) && rows() > 0; }
    // The first row's detail, its button, then yes.
    bool answerFirstRow(int button)
    {
        // The table is reached by its tag path, so the friend popup must be open; without a table
        // or a first cell the search below is given null.
        auto* table = dynamic_cast<engine::TableView*>(
            m_Driver.find({kScreen, SceneEdit::kFriendPopup, LayerFriend::kWindowTag, LayerFriend::kTableTag}));
        engine::Node* cell = table != nullptr ? table->cellAtIndex(0) : nullptr;
        if (!m_Driver.tapNode(cell != nullptr ? cell->getChildByTag(LayerFriend::kDetailButtonTag) : nullptr, "detail"))
            return false;
        m_Driver.step(30);
        // The release is a button of its own, the answers items of one menu.
        engine::Node* action = m_Driver.find({kScreen, SceneEdit::kFriendPopup, LayerFriend::kDetailTag,
                                              LayerHeroDetail::kWindowTag, LayerHeroDetail::kActionTag});
        // A widget is the button itself, so for a release the button argument is not used.
        // Anything else found here is a menu, and the argument picks the item in it.
        if (action != nullptr && dynamic_cast<engine::Widget*>(action) == nullptr)
            action = action->getChildByTag(button);
        if (!m_Driver.tapNode(action, "the detail's button"))
            return false;
        m_Driver.step(30);
        return m_Driver.tap({kScreen, SceneEdit::kFriendPopup, LayerFriend::kYesNoTag, LayerFriend::kYesNoTag,
                             LayerYesNo::kMenuTag, LayerYesNo::kYesTag});
    }
};

TEST_F(SceneEditFriendTest, AFriendReleasedLeavesBothListsAndTheListComesBackInPlace)
{
    ASSERT_NE(startTavern(), nullptr);
    ASSERT_TRUE(openList(SceneEdit::kFriendsButton, SceneEdit::SeqFriend));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/friend/list"});
    // Noted before the release, as the list is loaded again afterwards. It relies on the first row
    // showing the first friend of net's list.
    const std::string released = net->getMyFriend().front().userId;
    m_Server->clearRequests();
    ASSERT_TRUE(answerFirstRow(LayerHeroDetail::kActionTag));
    ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 300, "the release message"));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/friend/release"});
    EXPECT_EQ(serverUser().friends.count(released), 0u);
    ASSERT_TRUE(settle() && tapMessageButton());
    // Two seeded friends less the one released. The list is asked for again once the message is
    // closed, hence the second path checked below.
    ASSERT_TRUE(m_Driver.runUntil([this] { return rows() == 1 && m_Driver.seqStep() == -1; }, 300, "the list again"));
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/friend/release", "/friend/list"}));
    EXPECT_EQ(driver::ScreenDriver::findTagBelow(m_Driver.screen(), SceneEdit::kFriendPopup),
              tavern()->getFriendPopup())
        << "one list, replaced in place";
}

TEST_F(SceneEditFriendTest, ARequestAcceptedAndOneRefused)
{
    ASSERT_NE(startTavern(), nullptr);
    ASSERT_TRUE(openList(SceneEdit::kRequestsButton, SceneEdit::SeqFriendAgree));
    // Opening the requests loads two lists with the same path. One of them refreshes the player's
    // own friends, whose number is needed for the check against the maximum.
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/friend/list", "/friend/list"}));
    const size_t friends = serverUser().friends.size();
    // The second action accepts and the first refuses, so the request that is in the first row is
    // accepted and then the one that moves up is refused.
    for (const int button : {LayerHeroDetail::kSecondActionTag, LayerHeroDetail::kActionTag}) {
        const int before = rows();
        m_Server->clearRequests();
        ASSERT_TRUE(answerFirstRow(button));
        ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 300, "the answer's message"));
        EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/friend/answer"});
        ASSERT_TRUE(settle() && tapMessageButton());
        // The count goes from 2 to 1 and then to 0; the next round must not start before the new
        // list is in place, or it would tap a row of the old one.
        ASSERT_TRUE(m_Driver.runUntil([this, before] { return rows() == before - 1 && m_Driver.seqStep() == -1; }, 300,
                                      "the requests again"));
    }
    const gameserver::User user = serverUser();
    EXPECT_TRUE(user.receivedRequests.empty());
    // Two seeded friends plus one accepted make three on the server, and the game's own list must
    // agree without a reload.
    EXPECT_EQ(user.friends.size(), friends + 1) << "accepted once, refused once";
    EXPECT_EQ(net->getMyFriend().size(), friends + 1);
}

TEST_F(SceneEditFriendTest, AcceptingAtTheFriendMaximumSendsNothing)
{
    // Twenty friends: the sample settings' maximum at level 1.
    m_Server->withState([this](gameserver::Seed& seed, std::map<std::string, gameserver::User>& users) {
        // These come on top of the two seeded friends, so there are 22. Each needs a player record
        // as well as an entry in the user's friends, and both are added before the tavern starts
        // so that the list it loads contains them.
        for (int i = 0; i < 20; ++i) {
            gameserver::Player player;
            player.userId = "many-" + std::to_string(i);
            player.userCode = std::to_string(500000 + i);
            player.hero.heroId = 5;
            seed.players.push_back(player);
            users.at(pd->getUserUUID()).friends.insert(player.userId);
        }
    });
    ASSERT_NE(startTavern(), nullptr);
    ASSERT_TRUE(openList(SceneEdit::kRequestsButton, SceneEdit::SeqFriendAgree));
    // Makes sure the game itself knows of the full list; otherwise a request might go out for the
    // wrong reason and the test would say little about the maximum.
    ASSERT_GE(net->getMyFriend().size(), 20u);
    m_Server->clearRequests();
    ASSERT_TRUE(answerFirstRow(LayerHeroDetail::kSecondActionTag));
    ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 120, "the maximum's message"));
    EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString("comment_edit_friend_max")));
    ASSERT_TRUE(settle() && tapMessageButton());
    // Time for a request that should not come, before the list of paths is checked.
    m_Driver.step(30);
    EXPECT_TRUE(m_Server->paths().empty());
    EXPECT_EQ(serverUser().receivedRequests.size(), 2u);
}

// The release step reached with no list left to name a friend: no finger gets there, so the
// step is set through the scene base's step field.
struct StepField : SceneEdit {
    // The step field is protected in SceneBase, and C++ lets a derived class take its address only
    // through its own name. The result still has the type of a SceneBase member pointer, so it can
    // be applied to the running tavern. No StepField object is ever made.
    static int32_t SceneBase::*step() { return &StepField::m_SeqStep; }
};

TEST_F(SceneEditFriendTest, AnAnswerWithoutTheListSendsNothingAndShowsNoSuccess)
{
    for (const auto& [button, sequence, step] :
         {std::tuple{SceneEdit::kFriendsButton, SceneEdit::SeqFriend, SceneEdit::FriendRelease},
          std::tuple{SceneEdit::kRequestsButton, SceneEdit::SeqFriendAgree, SceneEdit::RequestsAccept},
          std::tuple{SceneEdit::kRequestsButton, SceneEdit::SeqFriendAgree, SceneEdit::RequestsReject}}) {
        SCOPED_TRACE(step);
        // Started again for each step, because the previous round removed the popup from its
        // screen.
        ASSERT_NE(startTavern(), nullptr);
        ASSERT_TRUE(openList(button, sequence));
        m_Server->clearRequests();
        SceneEdit* screen = tavern();
        // The popup goes first and the step is set after it, so that the step finds no list when
        // the next frame runs it.
        screen->removeChildByTag(SceneEdit::kFriendPopup);
        screen->*StepField::step() = step;
        m_Driver.step(60);
        EXPECT_TRUE(m_Server->paths().empty());
        EXPECT_FALSE(messageShown());
        EXPECT_FALSE(showsNetworkError());
        EXPECT_FALSE(screen->existConnectingLayer());
        // The step has to end by itself: back at idle, with no connecting layer left to block the
        // screen.
        EXPECT_EQ(m_Driver.seqStep(), -1);
    }
}

TEST_F(SceneEditFriendTest, TheSearchFindsAPlayerByCodeAndSendsARequest)
{
    const struct {
        const char* code;
        std::vector<std::string> paths;
        const char* key;
    } cases[] = {
        {"300001", {"/friend/search", "/friend/request"}, "comment_edit_send_friend_request"},
        {"999999", {"/friend/search"}, "comment_edit_id_failure"},
        {"", {}, "comment_edit_id_failure"}, // the own code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_NE(startTavern(), nullptr);
        ASSERT_TRUE(openMenu(SceneEdit::kSearchButton, SceneEdit::SeqFriendSearch, -1));
        auto* popup = dynamic_cast<LayerFriendSearch*>(tavern()->getChildByTag(SceneEdit::kSearchPopup));
        ASSERT_NE(popup, nullptr);
        // The own code is known only from the player state, so it is put in here. The table
        // expects no path for it: it is refused in the game, while the unknown code 999999 is
        // refused only after a search.
        const std::string code = *c.code != '\0' ? c.code : pd->getUserCode();
        ASSERT_TRUE(engine::InputHooks::typeInto(popup->getEditBox(), code));
        m_Server->clearRequests();
        ASSERT_TRUE(
            m_Driver.tap({kScreen, SceneEdit::kSearchPopup, LayerFriendSearch::kWindowTag, LayerFriendSearch::kPanelTag,
                          LayerFriendSearch::kSearchMenuTag, LayerFriendSearch::kSearchMenuTag}));
        ASSERT_TRUE(m_Driver.runUntil([this] { return messageShown(); }, 300, "the search's message"));
        EXPECT_EQ(m_Server->paths(), c.paths);
        EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString(c.key)));
    }
    // Code 300001 belongs to this player, and the request must have reached the server's record,
    // not only shown its message.
    EXPECT_EQ(serverUser().sentRequests.count("seed-request-1"), 1u);
}

// ---- A failure at each request ----

class SceneEditFailureTest : public SceneEditFriendTest {
protected:
    // What the server holds, in the player summary's form.
    std::string serverSummary()
    {
        const gameserver::User user = serverUser();
        std::string out = "gold " + std::to_string(user.mileage) + " gems " + std::to_string(user.gem);
        std::vector<std::string> heroes;
        for (const gameserver::Hero& hero : user.heroes) {
            // The own hero is recognised by its id before the status is looked at, because the
            // server keeps no status for it that would give HeroPositionUser.
            const int position = hero.trnHeroId == user.myHeroId ? HeroPositionUser
                                 : hero.status == 3              ? HeroPositionRental
                                 : hero.status == 4              ? HeroPositionAgree
                                                                 : HeroPositionNormal;
            heroes.push_back(hero.trnHeroId + ":" + std::to_string(position));
        }
        std::sort(heroes.begin(), heroes.end());
        for (const std::string& hero : heroes)
            out += " " + hero;
        // Server decks hold hero ids where the player state holds indexes, and an empty id stands
        // for an empty slot.
        for (const auto& deck : user.decks) {
            out += " |";
            for (const std::string& id : deck)
                out += " " + (id.empty() ? std::string("-") : id);
        }
        return out + " friends " + std::to_string(user.friends.size());
    }

    bool editAndLeave()
    {
        // The two slot taps swap their heroes, so there is an edit to save, and leaving for home
        // through tab 0 starts the save. It stops at the tap, as the request that follows is the
        // one meant to fail.
        return openMenu(SceneEdit::kDeckButton, SceneEdit::SeqEdit, -1) && tapSlot(0) && tapSlot(1) && settle() &&
               closePicker() && m_Driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, 300) && tapTab(0);
    }
    bool keepRental()
    {
        // Where the yes leads depends on the gems: with enough of them to the contract, with too
        // few to the gem shop. The charge log case uses the second way.
        return openMenu(SceneEdit::kAgreeButton, SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice) &&
               tapListHero("H5") && answerDetail(true);
    }
    bool sell()
    {
        // Both questions are answered here, since the sale is sent only after the second yes.
        return openMenu(SceneEdit::kAgreeButton, SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice) &&
               tapListHero("H4") && answerDetail(true) &&
               m_Driver.runUntil([this] { return hasYesNoLayer(SceneEdit::kYesNo); }, 120, "the sale question") &&
               settle() && answerYesNoLayer(SceneEdit::kYesNo, true);
    }
    bool search(const std::string& code)
    {
        if (!openMenu(SceneEdit::kSearchButton, SceneEdit::SeqFriendSearch, -1))
            return false;
        auto* popup = dynamic_cast<LayerFriendSearch*>(tavern()->getChildByTag(SceneEdit::kSearchPopup));
        return popup != nullptr && engine::InputHooks::typeInto(popup->getEditBox(), code) &&
               m_Driver.tap({kScreen, SceneEdit::kSearchPopup, LayerFriendSearch::kWindowTag,
                             LayerFriendSearch::kPanelTag, LayerFriendSearch::kSearchMenuTag,
                             LayerFriendSearch::kSearchMenuTag});
    }
};

TEST_F(SceneEditFailureTest, EachRequestFailingOnceShowsTheErrorLeadsToTheTitleAndTheReloadMatchesTheServer)
{
    // Pairs the request that fails with the actions that lead to it. Each drive stops once that
    // request is due and does not wait for a success.
    const struct {
        const char* path;
        std::function<bool()> drive;
    } cases[] = {
        {"//bar/member/add", [this] { return editAndLeave(); }},
        {"/bar/deck/choice", [this] { return editAndLeave(); }},
        {"/rental/contract", [this] { return keepRental(); }},
        {"/bar/member/sale", [this] { return sell(); }},
        {"/friend/list",
         [this] {
             // A bare tap, because openList() waits for a filled list, and that never comes when
             // the list request itself fails.
             return m_Driver.tap({kScreen, SceneEdit::kWindowTag, SceneEdit::kMenuTag, SceneEdit::kFriendsButton});
         }},
        {"/friend/release",
         [this] {
             // The list has to load first, so that only the release after it meets the failure.
             return openList(SceneEdit::kFriendsButton, SceneEdit::SeqFriend) &&
                    answerFirstRow(LayerHeroDetail::kActionTag);
         }},
        {"/friend/answer",
         [this] {
             return openList(SceneEdit::kRequestsButton, SceneEdit::SeqFriendAgree) &&
                    answerFirstRow(LayerHeroDetail::kSecondActionTag);
         }},
        {"/charge_log/charge",
         [this] {
             // Too few gems on both sides: the gem shop, a bag bought, its log.
             m_Server->withState([this](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
                 users.at(pd->getUserUUID()).gem = 5;
             });
             // Set on this side as well, because the balance was loaded before the tavern started
             // and would otherwise still cover the price.
             pd->setValCharge(5);
             return keepRental() && buyFirstGemBag();
         }},
        {"/friend/search", [this] { return search("300001"); }},
        {"/friend/request", [this] { return search("300001"); }},
    };
    gemtest::addProducts(m_Activity->store());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Removes what the previous case scripted; the reload after it then starts the case from
        // what the server now holds.
        m_Server->clearScripts();
        reload();
        ASSERT_NE(startTavern(), nullptr);
        // Armed after the reload and the start, so that only a request made by the drive can use
        // up the single failure.
        failOnce(c.path);
        ASSERT_TRUE(c.drive());
        ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 600, "the error"));
        // The failing request is the last one: nothing more is sent after it. When the first add
        // of a deck save fails, the remaining twelve calls must not follow.
        EXPECT_EQ(m_Server->paths().back(), c.path);
        m_Driver.step(10);
        // The error stands in the overlay under the connecting tag, and a tap on it leads to the
        // title.
        ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
        ASSERT_TRUE(m_Driver.waitForScreen("SceneTitle", 300));
        reload();
        // Compares the whole state, whatever had already been done when the failure came. For
        // /bar/deck/choice, the last call of a save, the member calls before it have gone through,
        // so the reloaded decks must be the ones the server kept.
        EXPECT_EQ(playerSummary(), serverSummary());
    }
}
