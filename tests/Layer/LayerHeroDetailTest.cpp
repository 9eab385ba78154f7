// The hero detail popup: what every mode builds, which callback each of its buttons reaches
// (behind its yes/no where it has one), the hero it shows, the rental time and price, and the
// records it refuses.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerYesNo.h"
#include "System/Network/HbdNetTime.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/MenuItem.h"

using namespace velorin;

namespace {

// Drives the hero detail popup by taps on a test screen and checks both the node tree it builds
// and the callbacks it runs. open() hands the popup callbacks that each append their own position
// to m_Calls, so a test reads from that list which ones ran and in what order. The popup hangs
// under the overlay by kPopupTag, and its window and question are found again by tag path at each
// use. Frames are stepped after taps because opening, closing and button locks take time.
// closeAll() drops the popup and the record together, which lets one test open many kinds in a
// loop.
constexpr int kPopupTag = 1400001;
constexpr int kOverlay = SceneBase::kOverlayLayerTag;
constexpr int kWindow = LayerHeroDetail::kWindowTag;

} // namespace

class LayerHeroDetailTest : public PopupFixture {
protected:
    // A friend's hero of the seed (Maple's hero 15, level 12).
    SPlaydataHero sampleHero() const
    {
        // Copied into a local, so the reference from front() stays valid until the hero has been
        // copied out. EXPECT is used because ASSERT returns without a value and cannot stand in a
        // function that returns one; with an empty list the test fails but gets a default hero
        // instead of reading front() of an empty vector.
        const std::vector<SPlaydataFriend> friends = net->getMyFriend();
        EXPECT_FALSE(friends.empty());
        return friends.empty() ? SPlaydataHero{} : friends.front().hero;
    }

    // Opens the popup with `count` callbacks that record their positions; steps it open.
    LayerHeroDetail* open(int kind, const SPlaydataHero& hero, size_t count = 4, bool backButton = true,
                          const std::string& name = "")
    {
        LayerHeroDetail::Callbacks callbacks;
        // The index is captured by value, so callback 0 records 0, callback 1 records 1 and so on.
        // With count 2 the list ends at position 1, and a button that would use position 2 finds
        // none.
        for (size_t i = 0; i < count; ++i)
            callbacks.push_back([this, i] { m_Calls.push_back(static_cast<int>(i)); });
        LayerHeroDetail* popup = LayerHeroDetail::create(static_cast<EHeroDetailKind>(kind), hero, callbacks, name,
                                                         kPopupTag, true, backButton);
        // create() gives null for records it refuses, so the child is added only when there is
        // one; the callers assert on the returned pointer.
        if (popup != nullptr)
            overlay()->addChild(popup, 4);
        // The popup needs these frames to finish opening before its buttons are tapped. Tests that
        // count frames must include them.
        m_Driver.step(30);
        return popup;
    }
    void closeAll()
    {
        // Also reached after cases in which the popup has already removed itself, when no child
        // carries the tag any more.
        overlay()->removeChildByTag(kPopupTag);
        m_Calls.clear();
        m_Driver.step(1);
    }
    // Looked up by tag at each call instead of keeping the pointer from open(), because a back
    // press can destroy the popup and leave such a pointer dangling.
    engine::Node* popup() const { return overlay()->getChildByTag(kPopupTag); }
    engine::Node* window() const { return m_Driver.find({kOverlay, kPopupTag, kWindow}); }
    engine::Node* question() const
    {
        // The tag appears twice because the question sits inside a node of the popup that carries
        // the same tag. Null means that no question is open.
        return m_Driver.find({kOverlay, kPopupTag, LayerHeroDetail::kYesNoTag, LayerHeroDetail::kYesNoTag});
    }
    bool answer(bool yes)
    {
        const bool tapped = m_Driver.tap({kOverlay, kPopupTag, LayerHeroDetail::kYesNoTag, LayerHeroDetail::kYesNoTag,
                                          LayerYesNo::kMenuTag, yes ? LayerYesNo::kYesTag : LayerYesNo::kNoTag});
        // Lets the question close and its callback run, so the caller can compare m_Calls and
        // question() straight after the answer.
        m_Driver.step(30);
        return tapped;
    }

    std::vector<int> m_Calls;
};

TEST_F(LayerHeroDetailTest, EveryKindBuildsItsTitleBackButtonActionsAndQuestion)
{
    struct Case {
        int kind;
        // Passed to create() as input; the fields after it are expectations. Kind 6 is listed with
        // both values and has a back button only with true, while kind 12 has none even with true.
        bool backFlag;
        const char* title;
        bool back;
        // Separate from the field above because a button can be there and refuse taps: kind 4
        // shows a back button that is disabled.
        bool backEnabled;
        int actions; // action buttons: menu items, or 1 widget for the release
        // The question is open as soon as the popup is, without a press. Kinds 6, 7 and 12 do this
        // and have no action button.
        bool questionAtOnce;
        // Whether the popup keeps taps from the screen beneath it. Kind 5 is the one row that lets
        // them through.
        bool modal;
    };
    const Case cases[] = {
        {1, true, "Hero Detail", true, true, 0, false, true},    {2, true, "Hero Detail", true, true, 1, false, true},
        {3, true, "Rental Hero", true, true, 1, false, true},    {4, true, "Rental Hero", true, false, 1, false, true},
        {5, true, "Rental Hero", true, true, 0, false, false},   {6, true, "Rental Hero", true, true, 0, true, true},
        {6, false, "Rental Hero", false, false, 0, true, true},  {7, true, "Rental Hero", true, true, 0, true, true},
        {8, true, "Friend's Hero", true, true, 0, false, true},  {9, true, "Friend's Hero", true, true, 2, false, true},
        {10, true, "Friend's Hero", true, true, 1, false, true}, {11, true, "Hero Detail", true, true, 1, false, true},
        {12, true, "Hero Detail", false, false, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.backFlag ? "" : " without back flag"));
        auto* detail = open(c.kind, sampleHero(), 4, c.backFlag);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->getSeqStep(), c.kind == 6 ? LayerHeroDetail::SeqStepCountdown : LayerHeroDetail::SeqStepIdle);
        EXPECT_TRUE(shows(window()->getChildByTag(LayerHeroDetail::kTitleTag), c.title));
        // The cast of a null node is null too, so a missing button and a node of another type both
        // count as no back button.
        auto* back = dynamic_cast<engine::MenuItem*>(
            m_Driver.find({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kBackTag, LayerHeroDetail::kBackTag}));
        EXPECT_EQ(back != nullptr, c.back);
        if (back != nullptr) {
            EXPECT_EQ(back->isEnabled(), c.backEnabled);
        }
        engine::Node* actions = window()->getChildByTag(LayerHeroDetail::kActionTag);
        // Most kinds put a menu under kActionTag, and its children are the buttons, so kind 9
        // counts 2. Kind 10 puts a single Button widget there instead, which has to count as 1
        // whatever children it has itself.
        const int actionCount = actions == nullptr                                  ? 0
                                : dynamic_cast<engine::Button*>(actions) != nullptr ? 1
                                                                                    : actions->getChildrenCount();
        EXPECT_EQ(actionCount, c.actions);
        EXPECT_EQ(question() != nullptr, c.questionAtOnce);
        // Read anew for each case, because the screen outlives the popups and its count keeps
        // growing. A modal popup must leave it unchanged, and kind 5 must raise it by exactly 1.
        const int tapsBefore = m_Screen->taps();
        const bool refused = refusedTap({SceneBase::kScreenLayerTag, TestScreen::kButtonTag, TestScreen::kButtonTag});
        EXPECT_EQ(refused, c.modal) << "the screen beneath";
        EXPECT_EQ(m_Screen->taps(), tapsBefore + (c.modal ? 0 : 1));
        closeAll();
    }
}

TEST_F(LayerHeroDetailTest, EachButtonReachesItsCallbackBehindItsQuestion)
{
    enum Press { None, Back, First, Second };
    enum Answer { NoAnswer, Yes, No };
    struct Case {
        const char* what;
        int kind;
        Press press;
        Answer answer;
        // Positions in the order they ran, over the press and the answer together. For kind 2, {1,
        // 2} after a yes and {1, 3} after a no show that position 1 belongs to the decision
        // itself, 2 to yes and 3 to no.
        std::vector<int> calls;
        // True for a back press on kinds 1, 2, 8 and 9, where the popup goes by itself. The rental
        // kinds 3 and 5 run callback 0 and stay until their opener removes them.
        bool removesItself;
        // Rows that leave this out get the full list of four. The last three rows shorten it: with
        // 1 callback a decision and its yes find neither position 1 nor 2, so nothing is recorded
        // and nothing may crash.
        size_t callbacks = 4;
    };
    const Case cases[] = {
        {"plain detail: back", 1, Back, NoAnswer, {0}, true},
        {"choose: decide, yes", 2, First, Yes, {1, 2}, false},
        {"choose: decide, no", 2, First, No, {1, 3}, false},
        {"choose: back", 2, Back, NoAnswer, {0}, true},
        {"rental offer: rent, yes", 3, First, Yes, {1}, false},
        {"rental offer: rent, no", 3, First, No, {}, false},
        {"rental offer: back stays", 3, Back, NoAnswer, {0}, false},
        {"tutorial rental: rent, yes", 4, First, Yes, {1}, false},
        {"rental in use: back stays", 5, Back, NoAnswer, {0}, false},
        {"contract: yes", 6, None, Yes, {1}, false},
        {"contract: no", 6, None, No, {2}, false},
        {"sale: yes", 7, None, Yes, {1}, false},
        {"sale: no only closes the question", 7, None, No, {}, false},
        {"friend's hero: back", 8, Back, NoAnswer, {0}, true},
        {"friend request: refuse", 9, First, NoAnswer, {1}, false},
        {"friend request: accept", 9, Second, NoAnswer, {2}, false},
        {"friend request: back", 9, Back, NoAnswer, {0}, true},
        {"friend release: release", 10, First, NoAnswer, {1}, false},
        {"power-up: yes", 11, First, Yes, {1, 2}, false},
        {"power-up: no", 11, First, No, {1, 3}, false},
        {"party change: yes", 12, None, Yes, {1}, false},
        {"party change: no", 12, None, No, {0}, false},
        {"a short list: decide, yes", 2, First, Yes, {}, false, 1},
        {"a short list: friend accept", 9, Second, NoAnswer, {}, false, 2},
        {"no callbacks: back", 1, Back, NoAnswer, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(open(c.kind, sampleHero(), c.callbacks), nullptr);
        // Counted after the popup has opened, so sounds of opening it or of earlier cases do not
        // enter the comparison.
        const int decideSounds = plays(1);
        const int backSounds = plays(3);
        switch (c.press) {
        case Back:
            ASSERT_TRUE(
                m_Driver.tap({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kBackTag, LayerHeroDetail::kBackTag}));
            EXPECT_EQ(plays(3), backSounds + 1);
            break;
        case First:
            // The release button is itself the node under kActionTag, so its path is one tag
            // shorter than that of a menu item, where menu and item share the tag.
            if (c.kind == 10)
                ASSERT_TRUE(m_Driver.tap({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kActionTag}));
            else
                ASSERT_TRUE(m_Driver.tap(
                    {kOverlay, kPopupTag, kWindow, LayerHeroDetail::kActionTag, LayerHeroDetail::kActionTag}));
            EXPECT_EQ(plays(1), decideSounds + 1);
            break;
        case Second:
            ASSERT_TRUE(m_Driver.tap(
                {kOverlay, kPopupTag, kWindow, LayerHeroDetail::kActionTag, LayerHeroDetail::kSecondActionTag}));
            break;
        case None: break;
        }
        // Long enough for a question to open after a decision, or for the popup to close and
        // remove itself after a back.
        m_Driver.step(30);
        if (c.answer != NoAnswer) {
            ASSERT_NE(question(), nullptr) << "the question comes before the decision";
            EXPECT_TRUE(answer(c.answer == Yes));
            EXPECT_EQ(question(), nullptr);
        } else {
            // A press that needs no confirmation must not leave a question open either.
            EXPECT_EQ(question(), nullptr);
        }
        EXPECT_EQ(m_Calls, c.calls);
        EXPECT_EQ(popup() == nullptr, c.removesItself);
        closeAll();
    }
}

// The tutorial's rental: its marker goes with the first press, and a "no" asks again for as long
// as the tutorial supplies its no callback.
TEST_F(LayerHeroDetailTest, TheTutorialRentalAsksAgainAfterANo)
{
    // Three callbacks, so position 2, the tutorial's no, exists. The four-callback default is not
    // needed here.
    auto* detail = open(4, sampleHero(), 3);
    ASSERT_NE(detail, nullptr);
    engine::Node* rent =
        m_Driver.find({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kActionTag, LayerHeroDetail::kActionTag});
    ASSERT_NE(rent, nullptr);
    // The test plays the tutorial's part by hanging a bare node with the marker tag on the rent
    // item; the press has to take it off again.
    rent->addChild(engine::Node::create(), 0, LayerHeroDetail::kTutorialMarkerTag);
    ASSERT_TRUE(m_Driver.tap({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kActionTag, LayerHeroDetail::kActionTag}));
    m_Driver.step(2);
    EXPECT_EQ(rent->getChildByTag(LayerHeroDetail::kTutorialMarkerTag), nullptr);
    ASSERT_TRUE(answer(false));
    EXPECT_NE(question(), nullptr) << "asked again";
    ASSERT_TRUE(answer(false));
    // No second press of the rent button comes before this answer or the one above it: each no has
    // brought the question back by itself. Two noes and a yes therefore record 2, 2 and 1.
    ASSERT_TRUE(answer(true));
    EXPECT_EQ(m_Calls, (std::vector<int>{2, 2, 1}));
    closeAll();

    // Without the no callback a "no" only closes the question.
    ASSERT_NE(open(4, sampleHero(), 2), nullptr);
    ASSERT_TRUE(m_Driver.tap({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kActionTag, LayerHeroDetail::kActionTag}));
    m_Driver.step(2);
    ASSERT_TRUE(answer(false));
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(m_Calls.empty());
}

TEST_F(LayerHeroDetailTest, AStandardBackClosesOnceAndAPlainBackLocksForHalfASecond)
{
    ASSERT_NE(open(1, sampleHero()), nullptr);
    ASSERT_TRUE(m_Driver.tap({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kBackTag, LayerHeroDetail::kBackTag}));
    // Tapped again before any frame is stepped on purpose: the first tap has already started the
    // closing, so a second one must not run callback 0 twice.
    EXPECT_TRUE(refusedTap({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kBackTag, LayerHeroDetail::kBackTag}));
    m_Driver.step(30);
    EXPECT_EQ(m_Calls, (std::vector<int>{0}));
    EXPECT_EQ(popup(), nullptr);

    m_Calls.clear();
    ASSERT_NE(open(3, sampleHero()), nullptr);
    // The array behind an initializer_list lives as long as the object it initialises, so this
    // local can be passed to several taps; copies of the list refer to the same array.
    const std::initializer_list<int> back{kOverlay, kPopupTag, kWindow, LayerHeroDetail::kBackTag,
                                          LayerHeroDetail::kBackTag};
    ASSERT_TRUE(m_Driver.tap(back));
    // Ten frames after the first tap the lock still holds. The 30 that follow make 40, which is
    // past it, so the third tap is accepted.
    m_Driver.step(10);
    EXPECT_TRUE(refusedTap(back)) << "locked within 0.5 s";
    m_Driver.step(30);
    ASSERT_TRUE(m_Driver.tap(back));
    // One entry for each accepted tap; the refused one in between left no trace.
    EXPECT_EQ(m_Calls, (std::vector<int>{0, 0}));
    EXPECT_NE(popup(), nullptr) << "the opener removes it";
}

TEST_F(LayerHeroDetailTest, TheNameOfAFriendsPlayerCharacterIsTheGivenOne)
{
    pd->getUserInfo(); // the player's name is the server's
    const std::string userName = pd->getUserInfo().name;
    struct Case {
        const char* what;
        // Position and hero id decide together which name is shown. With the same friend position
        // and the same given name, id 3 shows "Maple" while id 15 shows its own "Garrick"; with
        // the user position the given name is ignored.
        EHeroPosition position;
        int heroId;
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"the player's own hero", HeroPositionUser, 2, "ignored", userName},
        {"a friend's player character", HeroPositionFriend, 3, "Maple", "Maple"},
        {"a friend's player character without a name", HeroPositionFriend, 4, "", "Traveller"},
        {"a friend's other hero", HeroPositionFriend, 15, "Maple", "Garrick"},
        {"an owned hero", HeroPositionNormal, 15, "Maple", "Garrick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SPlaydataHero hero = sampleHero();
        hero.position = c.position;
        hero.heroId = c.heroId;
        // Checked first on the function alone and then on the label of an opened popup, so the
        // label cannot drift away from the rule.
        EXPECT_EQ(LayerHeroDetail::shownName(hero, c.name), c.shown);
        ASSERT_NE(open(8, hero, 1, true, c.name), nullptr);
        EXPECT_EQ(labelText(window(), LayerHeroDetail::kNameTag), c.shown);
        closeAll();
    }
}

TEST_F(LayerHeroDetailTest, TheHeroIsShownWithItsFigureRarityAndStatusMaxima)
{
    const SPlaydataHero hero = sampleHero();
    ASSERT_NE(open(1, hero), nullptr);
    const auto* info = velorinengine::VleIF::getInstance()->getHeroInfo(hero.heroId);
    ASSERT_NE(info, nullptr);
    auto* vle = velorinengine::VleManager::getInstance();
    // The picture names are built from the hero id: for hero 15 they are
    // "hero_no15_face_normal.png" and "hero_no15_d_seq1.png".
    const std::string base = "hero_no" + std::to_string(hero.heroId);
    EXPECT_NE(m_Driver.findPicture(base + "_face_normal.png"), nullptr);
    EXPECT_NE(m_Driver.findPicture(base + "_d_seq1.png"), nullptr);
    engine::Node* rarity = window()->getChildByTag(LayerHeroDetail::kRarityTag);
    ASSERT_NE(rarity, nullptr);
    EXPECT_EQ(rarity->getChildrenCount(), 5);
    EXPECT_TRUE(shows(window(), "Lv : " + std::to_string(hero.lv)));
    // The expected values come from the same getMax() rule, with 1, 2 and 3 choosing HP, ATK and
    // DEF, so a change in the master data does not break the test. Level, weapon and armor all
    // enter the result.
    EXPECT_TRUE(shows(window(), "HP : " + std::to_string(vle->getMax(1, info, hero.lv, hero.weaponId, hero.armorId))));
    EXPECT_TRUE(shows(window(), "ATK : " + std::to_string(vle->getMax(2, info, hero.lv, hero.weaponId, hero.armorId))));
    EXPECT_TRUE(shows(window(), "DEF : " + std::to_string(vle->getMax(3, info, hero.lv, hero.weaponId, hero.armorId))));
    // The summary of the special attack is a key for the string table, not the text itself, hence
    // the lookup below.
    const auto* special = velorinengine::VleIF::getInstance()->getSpAtkInfo(info->specialNo);
    ASSERT_NE(special, nullptr);
    EXPECT_TRUE(shows(window(), Localization::getInstance()->getString(special->summary)));
}

// The party-member and rental icons, and the modes of a friend's hero that leave them out.
TEST_F(LayerHeroDetailTest, PartyAndRentalIconsShowExceptOnAFriendsHero)
{
    SPlaydataHero rental = sampleHero();
    rental.trnHeroId = "rental-1";
    rental.position = HeroPositionRental;
    pd->addDataHero(rental, false);
    // Relies on the hero just added being the last in the list; it is put into the first slot of
    // the first deck, so that it is a party member as well as a rental.
    pd->setDataPartyHero(static_cast<int>(pd->getDataHero().size()) - 1, 0, 0);
    for (int kind : {1, 5, 8, 9, 10}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ASSERT_NE(open(kind, rental), nullptr);
        // Kinds 8 to 10 show a friend's hero and must leave both icons out, although this hero
        // would qualify for both.
        const bool icons = kind < 8;
        EXPECT_EQ(window()->getChildByTag(LayerHeroDetail::kPartyIconTag) != nullptr, icons);
        EXPECT_EQ(window()->getChildByTag(LayerHeroDetail::kRentalIconTag) != nullptr, icons);
        closeAll();
    }
}

TEST_F(LayerHeroDetailTest, TheRemainingTimeFollowsTheServerClockAboutOnceASecond)
{
    NetTime* clock = NetTime::getInstance();
    clock->startTime(1'700'000'000);
    SPlaydataHero hero = sampleHero();
    hero.position = HeroPositionRental;
    hero.gem = 30;
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, which the label shows as
    // 01:02:05.
    hero.rentalEndDate = 1'700'000'000 + 3725;
    ASSERT_NE(open(6, hero), nullptr);
    engine::Node* w = window();
    EXPECT_EQ(labelText(w, LayerHeroDetail::kRemainingTimeTag), "Time left:01:02:05");
    EXPECT_EQ(labelText(w, LayerHeroDetail::kPriceTag), "30");

    clock->tickForTest(5);
    // 29 frames since the label was written have passed inside open(), and these 31 make 60. The
    // clock is 5 seconds further, but the label changes only with the next frame, to 01:02:00.
    m_Driver.step(60 - 29); // 61 frames since the label was written, less one
    EXPECT_EQ(labelText(w, LayerHeroDetail::kRemainingTimeTag), "Time left:01:02:05");
    m_Driver.step(1);
    EXPECT_EQ(labelText(w, LayerHeroDetail::kRemainingTimeTag), "Time left:01:02:00");

    // The clock is now 4005 seconds past its start, 280 beyond the end of the rental. The label
    // has to stop at zero instead of going negative.
    clock->tickForTest(4000);
    m_Driver.step(61);
    EXPECT_EQ(labelText(w, LayerHeroDetail::kRemainingTimeTag), "Time left:00:00:00") << "once the end has passed";

    clock->stopTime();
    m_Driver.step(61);
    EXPECT_EQ(labelText(w, LayerHeroDetail::kRemainingTimeTag), "Time left:--:--:--") << "a stopped clock";
}

TEST_F(LayerHeroDetailTest, TheSalePriceIsThePlayersRule)
{
    const SPlaydataHero hero = sampleHero();
    const unsigned price = pd->getHeroSalePrice(&hero);
    // A price of 0 would make the comparison below say little, so the test insists on a real one
    // first.
    ASSERT_GT(price, 0u);
    ASSERT_NE(open(7, hero), nullptr);
    EXPECT_EQ(labelText(window(), LayerHeroDetail::kPriceTag), std::to_string(price));
    EXPECT_NE(m_Driver.findPicture("commn_top_icon_mile.png"), nullptr);
}

TEST_F(LayerHeroDetailTest, UnknownKindsAndHeroesBelowOneGiveNull)
{
    SPlaydataHero noHero = sampleHero();
    noHero.heroId = 0;
    // The valid kinds run from 1 to 12, so 0 and 13 are the nearest values outside. The last call
    // has a valid kind and fails on the hero id alone.
    EXPECT_EQ(LayerHeroDetail::create(static_cast<EHeroDetailKind>(0), sampleHero(), {}, "", kPopupTag), nullptr);
    EXPECT_EQ(LayerHeroDetail::create(static_cast<EHeroDetailKind>(13), sampleHero(), {}, "", kPopupTag), nullptr);
    EXPECT_EQ(LayerHeroDetail::create(HeroDetailKindSimple, noHero, {}, "", kPopupTag), nullptr);
}

// A hero the master data does not hold: no figure, face or values, but its decision can still be
// made.
TEST_F(LayerHeroDetailTest, AHeroWithoutMasterRecordKeepsItsButtons)
{
    SPlaydataHero unknown = sampleHero();
    unknown.heroId = 9999;
    ASSERT_NE(open(9, unknown), nullptr);
    EXPECT_EQ(window()->getChildByTag(LayerHeroDetail::kFaceTag), nullptr);
    EXPECT_EQ(window()->getChildByTag(LayerHeroDetail::kFigureTag), nullptr);
    EXPECT_EQ(window()->getChildByTag(LayerHeroDetail::kRarityTag), nullptr);
    // The level is part of the player's own record, not of the master data, so it is still shown.
    EXPECT_TRUE(shows(window(), "Lv : " + std::to_string(unknown.lv)));
    ASSERT_TRUE(
        m_Driver.tap({kOverlay, kPopupTag, kWindow, LayerHeroDetail::kActionTag, LayerHeroDetail::kSecondActionTag}));
    EXPECT_EQ(m_Calls, (std::vector<int>{2}));
}
