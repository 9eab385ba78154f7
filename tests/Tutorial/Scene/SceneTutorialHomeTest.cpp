// The tutorial home against the local game server: a new device's player put by its tutorial
// steps into each of the five visits, played with the taps a finger gives (the name typed into
// the edit box), down to the screen each visit leads to, with the requests the server saw and the
// player state; the resumes after a failed rental start and after the gift receipt.

#include "Scene/ScreenFixture.h"
#include "gameserver/TutorialAccount.h"

#include "Layer/HbdLayerConnecting.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "Scene/HbdSceneHome.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/TitleRoute.h"
#include "Tutorial/Scene/HbdSceneTutorialHome.h"
#include "Tutorial/Scene/HbdSceneTutorialHomeRules.h"

#include "engine/Button.h"
#include "engine/InputHooks.h"
#include "engine/MenuItem.h"
#include "engine/TMXTiledMap.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <set>

using namespace velorin;

namespace {

using Paths = std::vector<std::string>;

// The requests a visit's closing save sends, in this order. The tests put it at the end of an
// expected list, so it also proves that nothing else was sent between a visit's own requests and
// its save. The third visit is the exception: it sends nothing.
const Paths kTutorialHomeSave = {"/user/mod", "/user/get", "/etc/tutorial/save"};

// Joins the parts in the order given and keeps duplicates, because the result is compared element
// by element with the server's log. A single path still needs its own braces to count as a part.
Paths concat(std::initializer_list<Paths> parts)
{
    Paths all;
    for (const Paths& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The parentheses matter: they pick the vector's count-and-value constructor, so ("/rental/start",
// 2) gives that path twice.
Paths repeated(const std::string& path, int times)
{
    return Paths(static_cast<size_t>(times), path);
}

// A consumable the player does not hold has no entry and counts as 0, so a count taken before a
// gift also works for an item held for the first time.
int consumCount(Playdata* pd, int id)
{
    const auto& held = pd->getItemConsum();
    const auto found = held.find(id);
    return found != held.end() ? found->second : 0;
}

} // namespace

// The bool helpers stop at their first failed wait or tap and return false, so they chain with &&
// and belong inside ASSERT_TRUE. The void helpers use ASSERT themselves, which leaves only the
// helper: the calling test runs on after it.
class SceneTutorialHomeTest : public ScreenFixture {
protected:
    // A new device's player whose tutorial stands at the first missing step `next` (2 to 9): the
    // server's account as the saves before it left it, then the title's loads and its route.
    void enterTutorialAt(int next, const std::function<void(gameserver::User&)>& change = {})
    {
        // The login comes first because the account is looked up by the player's UUID, and at()
        // throws for a user the server does not know.
        logIn();
        m_Server->withState([&](gameserver::Seed& seed, std::map<std::string, gameserver::User>& users) {
            gameserver::User& user = users.at(pd->getUserUUID());
            // The caller's change runs after this, so it can override what the placement set, such
            // as cutting the presents to three. Both touch only the server's state; the player
            // data follows through the loads in restart().
            gameserver::placeTutorialAccount(seed, user, next);
            if (change)
                change(user);
        });
        restart();
    }

    // What a restart does before the tutorial home: the title's loads and its route.
    void restart()
    {
        // The loads go out one at a time: each is sent, pumped until its answer is in and checked
        // before the next one starts. The label tells which of them failed.
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
            ASSERT_TRUE(net->getIsNetResult()) << load.label;
        }
        // The route is worked out from the player data, so it has to come after the last load.
        const STitleRoute route = titleRouteFor(*pd);
        ASSERT_EQ(route.screen, EScreen::TutorialHome);
        applyTitleRoute(route, *pd);
        // Drops the requests of the login and the loads. From here the log holds just what the
        // screen sends, which lets the tests compare whole lists, also for the second run of a
        // resume.
        m_Server->clearRequests();
    }

    // Gives null when the start failed or another screen is up. The EXPECT only records a failure,
    // so callers check the pointer before using it.
    SceneTutorialHome* startHome()
    {
        EXPECT_TRUE(m_Driver.start([] { return SceneTutorialHome::createScene(CmMenuMenu, false); }));
        return dynamic_cast<SceneTutorialHome*>(m_Driver.screen());
    }

    // The visit a player at the first missing step `next` is routed to, started.
    SceneTutorialHome* startVisit(int next, int phase)
    {
        // The tests use next 2, 4, 6, 7 and 9 for the five visits. The phase names skip one: the
        // third visit is PhaseFourth, the fourth PhaseFifth and the last PhaseSixth.
        enterTutorialAt(next);
        SceneTutorialHome* screen = startHome();
        EXPECT_TRUE(screen != nullptr && screen->getSequence() == phase) << "phase " << phase;
        return screen;
    }

    // Asks the driver again on each call instead of keeping a pointer, since the screen is
    // replaced at the end of a visit. It is null once another screen is up.
    SceneTutorialHome* home() const { return dynamic_cast<SceneTutorialHome*>(m_Driver.screen()); }

    engine::Node* talk() const { return m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagTalkDialog}); }

    // The talk that a touch moves on: it shows the next-page mark (a waiting talk has none).
    engine::Node* touchTalk() const
    {
        engine::Node* shown = talk();
        return shown != nullptr && m_Driver.findTagBelow(shown, NodeTagDialogNextIcon) != nullptr ? shown : nullptr;
    }

    // False while another screen is shown, so a wait on it runs into its cap instead of using a
    // null screen.
    bool atStep(int step) const
    {
        SceneTutorialHome* screen = home();
        return screen != nullptr && screen->getSeqStep() == step;
    }

    // The cap counts driver steps. At 60 a second, as the corridor check below reckons, 1200 of
    // them are 20 seconds of play.
    bool waitStep(int step, int cap = 1200)
    {
        return m_Driver.runUntil([this, step] { return atStep(step); }, cap, "step " + std::to_string(step));
    }

    // At each step in turn, a touch on its talk.
    bool talkThrough(std::initializer_list<int> steps)
    {
        for (int step : steps) {
            // The step number alone is not enough: the scene can be at the step before its talk is
            // up or before the talk shows its mark. A tap in that gap would not move the talk on.
            if (!m_Driver.runUntil([this, step] { return atStep(step) && touchTalk() != nullptr; }, 1200,
                                   "the talk of step " + std::to_string(step)))
                return false;
            if (!m_Driver.tapNode(touchTalk(), "talk of step " + std::to_string(step)))
                return false;
            // Gives the scene a frame to act on the touch before the next step is looked for.
            m_Driver.step();
        }
        return true;
    }

    bool tapItem(engine::Node* parent, int tag, const std::string& what)
    {
        return m_Driver.tapNode(CmUtil::getSwfConvBtn(parent, tag), what);
    }

    bool tapDialogButton(engine::Node* parent)
    {
        // The dialog has to be a direct child of the parent, while its button may sit deeper below
        // it. A null parent is let through as a null dialog.
        engine::Node* dialog = parent != nullptr ? parent->getChildByTag(NodeTagDialog) : nullptr;
        return m_Driver.tapNode(driver::ScreenDriver::findItemBelow(dialog, NodeTagDialogButton), "dialog button");
    }

    // The present dialog, once open, checked and answered.
    bool acceptPresent(const std::function<void()>& whileShown)
    {
        if (!m_Driver.runUntil([this] { return home()->getChildByTag(SceneTutorialHome::kDialogTag) != nullptr; }, 60,
                               "the present"))
            return false;
        // The dialog's node exists before the dialog is ready to be tapped; 40 steps are two
        // thirds of a second for it to open.
        m_Driver.step(40);
        // Runs before the answer, so the checks see the player state while the present is on
        // screen, such as the flag that shows the gold.
        whileShown();
        return tapDialogButton(home());
    }

    bool showsNetworkError() const
    {
        // The connecting layer by itself proves nothing, as it has other states too; only its
        // error state counts.
        auto* layer = dynamic_cast<LayerConnecting*>(m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
        return layer != nullptr && layer->getState() == LayerConnecting::StateError;
    }

    void failOnce(const std::string& path)
    {
        gameserver::WallClockAnswer fault;
        fault.kind = gameserver::WallClockAnswer::Kind::HttpError;
        // One failure only: the next request to the same path gets the server's normal answer. The
        // resumed runs depend on this, as they send the failed request again.
        fault.times = 1;
        m_Server->script(path, fault);
    }

    // ---- Visit 1 ----

    bool typeName(const std::string& name)
    {
        // The text goes in through the engine's input hook, as typing would, instead of being set
        // on the box. The tests rely on the scene's reaction: the warning for a blank and the
        // decide button switching on.
        SceneTutorialHome* screen = home();
        return screen != nullptr && screen->getNameEditBox() != nullptr &&
               engine::InputHooks::typeInto(screen->getNameEditBox(), name);
    }

    engine::Button* decideButton() const
    {
        // Looked up on each call, because the name window is gone once the name is confirmed; the
        // button is then null.
        engine::Node* window = home()->getChildByTag(SceneTutorialHome::kNameWindowTag);
        return window != nullptr
                   ? dynamic_cast<engine::Button*>(window->getChildByTag(SceneTutorialHome::kDecideButtonTag))
                   : nullptr;
    }

    // From the start to the name window, the name typed, decided and confirmed.
    bool playToRentalButton(const std::string& name)
    {
        // Step 12 waits for the name and step 13 asks whether it is right. Yes leads on to the
        // talk of step 14, while No would lead back to step 12.
        if (!talkThrough({4, 5, 6, 7, 8, 9, 10, 11}) || !waitStep(12) || !typeName(name))
            return false;
        if (!m_Driver.tapNode(decideButton(), "decide") || !waitStep(13))
            return false;
        m_Driver.step();
        return m_Driver.answerYesNo(SceneTutorialHome::kYesNoTag, true) && talkThrough({14, 15, 16, 17, 18}) &&
               waitStep(19);
    }

    // One row of the rental window: its detail, the rent button, yes.
    bool chooseRental(int row)
    {
        // Step 23 is the list waiting for a choice. The scene comes back to it after the first row
        // is rented, so the same helper serves both rows.
        if (!waitStep(23))
            return false;
        m_Driver.step();
        engine::Node* window = home()->getChildByTag(SceneTutorialHome::kRentalWindow);
        // The rows share one tag, and a lookup by tag would find just the first. Collecting them
        // in child order makes the index the row number. A missing window leaves the list empty
        // and ends in the failure below.
        std::vector<engine::Node*> blocks;
        if (window != nullptr) {
            for (engine::Node* child : window->getChildren())
                if (child->getTag() == SceneTutorialHome::kRentalBlock)
                    blocks.push_back(child);
        }
        if (static_cast<size_t>(row) >= blocks.size())
            return m_Driver.fail("no block for rental row " + std::to_string(row));
        if (!m_Driver.tapNode(blocks[static_cast<size_t>(row)]->getChildByTag(SceneTutorialHome::kRentalDetailButton),
                              "detail of row " + std::to_string(row)))
            return false;
        // Walks from the screen to the button afresh on each call and accepts the button only once
        // the tutorial's arrow hangs on it. One wait on this covers the detail opening, its popup
        // and the arrow.
        auto rent = [this]() -> engine::Node* {
            engine::Node* detail =
                home() != nullptr ? home()->getChildByTag(SceneTutorialHome::kRentalDetail) : nullptr;
            engine::Node* popup = detail != nullptr ? detail->getChildByTag(LayerHeroDetail::kWindowTag) : nullptr;
            engine::MenuItem* item = CmUtil::getSwfConvBtn(popup, LayerHeroDetail::kActionTag);
            return item != nullptr && item->getChildByTag(LayerHeroDetail::kTutorialMarkerTag) != nullptr ? item
                                                                                                          : nullptr;
        };
        if (!m_Driver.runUntil([&rent] { return rent() != nullptr; }, 300, "the rent button with its arrow"))
            return false;
        m_Driver.step(30);
        if (!m_Driver.tapNode(rent(), "rent"))
            return false;
        if (!m_Driver.runUntil([this] { return m_Driver.openYesNoWindow(SceneTutorialHome::kYesNoTag) != nullptr; },
                               300, "the rent question"))
            return false;
        // Half a second for the question to open before it is answered.
        m_Driver.step(30);
        return m_Driver.answerYesNo(SceneTutorialHome::kYesNoTag, true);
    }

    bool openRentals()
    {
        // This tap sends the rental list request. The talk of step 21 comes after the answer, so
        // the wait inside talkThrough also covers the request.
        return tapItem(home()->getBaseLayer(), SceneTutorialHome::kRentalButton, "rental heroes") &&
               talkThrough({21, 22});
    }

    // From the decks' talks to the quest selection.
    bool finishFirstVisit()
    {
        // Step 33 is where the footer's tab can be used; at the start of the visit the tabs are
        // out of reach.
        if (!talkThrough({30, 31, 32}) || !waitStep(33))
            return false;
        m_Driver.step();
        return m_Driver.tapTab(1) && m_Driver.waitForScreen("SceneTutorialMission", 600);
    }

    // Every deck holds only held heroes, each once, the own hero in its first slot.
    void expectValidDecks(size_t members)
    {
        // Slots hold indexes into the hero list, so the own hero is compared by index as well.
        // Without an own hero the check of the first slot would mean nothing, hence the stop on a
        // negative index.
        const int own = pd->getUserHeroIndex();
        ASSERT_GE(own, 0);
        for (size_t deck = 0; deck < pd->getDecks().size(); ++deck) {
            std::set<int> seen;
            size_t filled = 0;
            // A negative slot is empty and skipped. With two heroes held and the own hero at index
            // 1, a deck {1, 0, -1} passes for two members: two slots filled, no index twice, index
            // 1 in front.
            for (int slot : pd->getDecks()[deck]) {
                if (slot < 0)
                    continue;
                ++filled;
                EXPECT_LT(slot, pd->getHeroNum()) << "deck " << deck;
                EXPECT_TRUE(seen.insert(slot).second) << "hero " << slot << " twice in deck " << deck;
            }
            EXPECT_EQ(filled, members) << "deck " << deck;
            EXPECT_EQ(pd->getDecks()[deck][0], own) << "deck " << deck;
        }
    }

    // The server's side of a deck: hero ids such as "R1", where the player data has indexes. The
    // argument counts from 0, so deck 1 here is deckNo 2 in the requests.
    std::array<std::string, 3> serverDeck(size_t deck)
    {
        std::array<std::string, 3> members;
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            members = users.at(pd->getUserUUID()).decks[deck];
        });
        return members;
    }

    // The first visit played through where no hero is rented: the rental list, then the save.
    void playFirstVisitWithoutRentals(const std::function<void(gameserver::User&)>& change, int held)
    {
        // Both rows are still chosen in the window although no contract follows. The exact path
        // list is the proof: neither a rental start nor a deck request is in it.
        enterTutorialAt(2, change);
        ASSERT_NE(startHome(), nullptr);
        ASSERT_TRUE(playToRentalButton("Ayla"));
        m_Driver.step();
        ASSERT_TRUE(openRentals());
        ASSERT_TRUE(chooseRental(0));
        // Works even when the server offers a single hero, because the window fills a missing row
        // with the tutorial's own hero for that row.
        ASSERT_TRUE(chooseRental(1));
        ASSERT_TRUE(finishFirstVisit());
        EXPECT_EQ(m_Driver.serverPaths(), concat({{"/rental/list"}, kTutorialHomeSave}));
        EXPECT_EQ(pd->getHeroNum(), held);
        // The number of held heroes is also the expected deck size, which holds here because the
        // callers pass 3 and 1, no more than a deck's three slots.
        expectValidDecks(static_cast<size_t>(held));
    }

    // ---- Visit 5 ----

    // The last visit with three gifts, failed at the path, then restarted and played again.
    void resumeLastVisit(const std::string& failing, const Paths& firstRun, const Paths& resumed)
    {
        enterTutorialAt(9, [](gameserver::User& user) { user.presents.resize(3); });
        // Scripted after the title's loads are done, so that none of them can use up the single
        // failure.
        failOnce(failing);
        ASSERT_NE(startHome(), nullptr);
        ASSERT_TRUE(playGifts());
        EXPECT_EQ(home()->getTutorialGifts().size(), 3u) << "a shorter list gives fewer tutorial gifts";
        ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 600, "the error"));
        // The whole log is compared, which shows that the visit stops at the failed request and
        // sends nothing after it.
        EXPECT_EQ(m_Driver.serverPaths(), firstRun);

        // The same account is loaded again without being placed anew, so whatever the server did
        // before the failure stays done.
        restart();
        ASSERT_NE(startHome(), nullptr);
        ASSERT_TRUE(playGifts());
        ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 900));
        const Paths paths = m_Driver.serverPaths();
        ASSERT_GE(paths.size(), resumed.size());
        // Only the front of the log is compared: the home screen is already up, and requests of
        // its own may follow. The size check above keeps the end iterator inside the list.
        EXPECT_EQ(Paths(paths.begin(), paths.begin() + static_cast<long>(resumed.size())), resumed);
        EXPECT_TRUE(pd->isCompTutorial(10));
        expectValidDecks(3);
    }

    // Plays the whole gift lesson by taps, up to the last talk; the receipt goes out after that.
    // It also works when the account has no gifts left, as in the resume after a receipt that went
    // through.
    bool playGifts()
    {
        if (!talkThrough({1, 2, 3, 4, 5}) || !waitStep(6))
            return false;
        m_Driver.step();
        if (!tapItem(home()->getBaseLayer(), SceneTutorialHome::kGiftButton, "gifts") || !talkThrough({7, 8, 9}) ||
            !waitStep(10))
            return false;
        m_Driver.step(40);
        engine::Node* window = home()->getChildByTag(SceneTutorialHome::kGiftWindow);
        if (!tapItem(window, SceneTutorialHome::kGiftAllButton, "receive all") || !waitStep(11))
            return false;
        m_Driver.step(40);
        if (!tapDialogButton(home()) || !talkThrough({12}) || !waitStep(13))
            return false;
        m_Driver.step(40);
        // Fetched again by its tag, so a window replaced while the gifts were received cannot
        // leave a stale pointer.
        window = home()->getChildByTag(SceneTutorialHome::kGiftWindow);
        return tapItem(window, SceneTutorialHome::kWindowBack, "back") && talkThrough({14, 15, 16, 17, 18, 19, 20});
    }
};

TEST(SceneTutorialHomeRulesTest, DecksHoldTheHeroesHeldOnceOwnHeroFirst)
{
    std::vector<SPlaydataHero> heroes(4);
    // Four held with the own hero at 2 gives {2, 0, 1}: the own hero first, then the others from
    // the lowest index, and hero 3 finds no slot. An own index outside the list, 5 of 2, is
    // ignored and gives {0, 1}.
    const struct {
        size_t held;
        int own;
        std::vector<int> members;
    } cases[] = {
        {3, 0, {0, 1, 2}}, {4, 2, {2, 0, 1}}, {1, 0, {0}}, {2, 1, {1, 0}}, {0, -1, {}}, {2, 5, {0, 1}},
    };
    for (const auto& c : cases) {
        const std::vector<SPlaydataHero> held(heroes.begin(), heroes.begin() + static_cast<long>(c.held));
        EXPECT_EQ(tutorialDeckMembers(held, c.own), c.members) << c.held << " held, own " << c.own;
    }
}

TEST(SceneTutorialHomeRulesTest, RentalRowsNamesAndGifts)
{
    SPlaydataHero offered;
    offered.heroId = 12;
    offered.lv = 9;
    offered.trnHeroId = "R3";
    EXPECT_EQ(tutorialRentalRow({offered}, 0).trnHeroId, "R3");
    const SPlaydataHero missing = tutorialRentalRow({offered}, 1);
    EXPECT_EQ(missing.heroId, 26) << "the tutorial's own hero of row 1 when the server offers one row";
    EXPECT_TRUE(missing.trnHeroId.empty());
    EXPECT_EQ(tutorialRentalRow({}, 0).heroId, 81);
    // The arguments are the heroes held and the heroes offered. Renting takes two offers and fewer
    // than three heroes: 1 held with 1 offer is refused, 2 held with 2 offers is allowed, 3 held
    // with 4 offers is refused.
    EXPECT_FALSE(tutorialRents(1, 1));
    EXPECT_TRUE(tutorialRents(2, 2));
    EXPECT_FALSE(tutorialRents(3, 4));

    EXPECT_TRUE(tutorialNameAccepted("Ayla"));
    EXPECT_FALSE(tutorialNameAccepted(""));
    EXPECT_FALSE(tutorialNameAccepted("A yl"));

    // Seven gifts, so that the cut to the tutorial's count shows. The consumable ids run from 20
    // to 26.
    std::vector<SNetGiftData> gifts(7);
    for (size_t i = 0; i < gifts.size(); ++i) {
        gifts[i].presentId = "p" + std::to_string(i);
        gifts[i].kind = GiftKindConsum;
        gifts[i].consumId = 20 + static_cast<int>(i);
        gifts[i].title = "server title";
    }
    // Consumable 20 is the one id with a text, so gift 0 takes the title "Salve", while gift 2, id
    // 22, gets an empty text and keeps its own title.
    gifts[1].kind = GiftKindMaterial;
    const std::vector<SNetGiftData> chosen =
        tutorialGiftsOf(gifts, [](const std::string& key) { return key == "tutorial_gift_20" ? "Salve" : ""; });
    ASSERT_EQ(chosen.size(), kTutorialGiftCount);
    EXPECT_EQ(chosen[0].title, "Salve");
    EXPECT_EQ(chosen[1].kind, GiftKindMaterial) << "each gift keeps its kind";
    EXPECT_EQ(chosen[2].title, "server title") << "no text for it: the server's title";
    EXPECT_EQ(tutorialGiftsOf({gifts[0]}, {}).size(), 1u);
}

TEST_F(SceneTutorialHomeTest, ThePhaseFollowsTheStepsDoneNotTheClearCount)
{
    // The first missing step decides: 2 gives visit 1, 4 gives 2, 6 gives 3, 7 gives 4 and 9 gives
    // 5. With 1 to 5 and 7 done, step 6 is still the first one missing, so the visit stays 3.
    const struct {
        std::vector<int> done;
        int clearCount;
        int phase;
    } cases[] = {
        {{1}, 1, 1},
        {{1}, 0, 1},
        {{1, 2, 3}, 2, 2},
        {{1, 2, 3}, 1, 2}, // the result's save failed after the steps went out
        {{1, 2, 3, 4, 5}, 3, 3},
        {{1, 2, 3, 4, 5, 7}, 3, 3},
        {{1, 2, 3, 4, 5, 6}, 3, 4},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 3, 5},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, 1}, // no visit left: the clear count's choice
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, 5},
    };
    for (const auto& c : cases) {
        // The cases share one player, so the steps of the case before have to go first.
        pd->clearTutorial();
        for (int id : c.done)
            pd->compTutorial(id);
        pd->setClearQuest(1, c.clearCount);
        EXPECT_EQ(tutorialHomePhase(*pd), c.phase) << c.done.size() << " steps, clear count " << c.clearCount;
    }
}

TEST_F(SceneTutorialHomeTest, TheFirstVisitNamesThePlayerRentsBothHeroesAndFillsTheFourDecks)
{
    SceneTutorialHome* screen = startVisit(2, SceneTutorialHome::PhaseFirst);
    ASSERT_NE(screen, nullptr);
    const unsigned goldBefore = pd->getValGold();
    // The footer stays shut until the visit's end.
    m_Driver.step();
    for (int tab = 0; tab < 6; ++tab)
        EXPECT_FALSE(driver::ScreenDriver::reachable(screen->getMenuChrome().getTab(tab))) << tab;

    // The corridor scrolls from step 2 on; 7 s after step 4's talk the home's map gives way to
    // the corridor too.
    auto firstMap = [&] {
        // Looks up the map piece on each call, because the piece is replaced when the corridor
        // takes over and a kept pointer would be stale.
        engine::Node* ground = screen->getBaseLayer()->getChildByTag(SceneTutorialHome::kBackgroundTag);
        return ground != nullptr ? dynamic_cast<engine::TMXTiledMap*>(ground->getChildByTag(TiledMap::kPieceTagBase))
                                 : nullptr;
    };
    ASSERT_NE(firstMap(), nullptr);
    EXPECT_EQ(firstMap()->getFileName(), "map_home.tmx");
    const float startY = firstMap()->getPositionY();
    ASSERT_TRUE(waitStep(4));
    EXPECT_LT(firstMap()->getPositionY(), startY);
    ASSERT_TRUE(m_Driver.runUntil([&] { return touchTalk() != nullptr; }, 60, "the talk of step 4"));
    // 422 steps: seven seconds at 60 a second and two steps of margin. The talk is left untouched
    // meanwhile, so the scene is still at step 4 and the talks below begin there.
    m_Driver.step(7 * 60 + 2);
    EXPECT_EQ(firstMap()->getFileName(), "map_home_corridor.tmx");

    ASSERT_TRUE(talkThrough({4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_TRUE(waitStep(12));
    EXPECT_FALSE(decideButton()->isEnabled()) << "an empty name cannot be decided";
    // A blank brings the warning, and the decide button refuses the name.
    ASSERT_TRUE(typeName("A yl"));
    m_Driver.step();
    ASSERT_NE(screen->getChildByTag(SceneTutorialHome::kDialogTag), nullptr);
    ASSERT_TRUE(tapDialogButton(screen));
    ASSERT_TRUE(m_Driver.runUntil(
        [&] {
            // Searches by type instead of tag, so any dialog still among the children, even one
            // that is closing, holds the wait.
            const auto& children = screen->getChildren();
            return std::none_of(children.begin(), children.end(),
                                [](engine::Node* child) { return dynamic_cast<Dialog*>(child) != nullptr; });
        },
        120, "the warning closed"));
    ASSERT_TRUE(waitStep(12));
    m_Driver.step();
    ASSERT_TRUE(typeName("Ayla"));
    ASSERT_TRUE(decideButton()->isEnabled());
    ASSERT_TRUE(m_Driver.tapNode(decideButton(), "decide"));
    ASSERT_TRUE(waitStep(13));
    // The name is stored as soon as it is decided, before the question about it is answered.
    EXPECT_EQ(pd->getUserName(), "Ayla");
    // No keeps the name window and the typed name.
    m_Driver.step();
    ASSERT_TRUE(m_Driver.answerYesNo(SceneTutorialHome::kYesNoTag, false));
    ASSERT_TRUE(waitStep(12));
    EXPECT_EQ(screen->getNameEditBox()->getText(), "Ayla");
    ASSERT_TRUE(m_Driver.tapNode(decideButton(), "decide"));
    ASSERT_TRUE(waitStep(13));
    m_Driver.step();
    ASSERT_TRUE(m_Driver.answerYesNo(SceneTutorialHome::kYesNoTag, true));
    ASSERT_TRUE(talkThrough({14, 15, 16, 17, 18}));
    ASSERT_TRUE(waitStep(19));
    EXPECT_EQ(screen->getChildByTag(SceneTutorialHome::kNameWindowTag), nullptr);
    EXPECT_TRUE(m_Driver.showsText("Ayla")) << "the header shows the name";

    m_Driver.step();
    ASSERT_TRUE(openRentals());
    ASSERT_TRUE(chooseRental(0));
    ASSERT_TRUE(waitStep(23));
    m_Driver.step();
    // The chosen row is covered, its detail shut.
    engine::Node* window = screen->getChildByTag(SceneTutorialHome::kRentalWindow);
    ASSERT_NE(window, nullptr);
    // The lookup gives the first block with the tag, which is row 0, the one just chosen.
    engine::Node* first = window->getChildByTag(SceneTutorialHome::kRentalBlock);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->getChildByTag(SceneTutorialHome::kRentalCover), nullptr);
    EXPECT_EQ(screen->getChosenRentalRows(), std::vector<int>{0});
    ASSERT_TRUE(chooseRental(1));
    ASSERT_TRUE(finishFirstVisit());

    // The eleven deck requests are two that come first and then nine, three held heroes times
    // decks 2, 3 and 4.
    EXPECT_EQ(
        m_Driver.serverPaths(),
        concat({{"/rental/list"}, repeated("/rental/start", 2), repeated("//bar/member/add", 11), kTutorialHomeSave}));
    // The deck requests: deck 2, 3, 4 for each held hero in turn.
    std::vector<std::string> decks;
    for (const gameserver::SeenRequest& request : m_Server->requests())
        if (request.path == "//bar/member/add")
            decks.push_back(request.jsonData.substr(request.jsonData.find("\"deckNo\"")));
    ASSERT_EQ(decks.size(), 11u);
    // After the two leading requests, index 2 is the first hero in deck 2, index 3 the same hero
    // in deck 3, and index 5 the next hero back in deck 2. The other nesting, deck by deck, would
    // put deck 2 at index 3.
    EXPECT_NE(decks[2].find("\"deckNo\":\"2\""), std::string::npos) << decks[2];
    EXPECT_NE(decks[3].find("\"deckNo\":\"3\""), std::string::npos) << decks[3];
    EXPECT_NE(decks[5].find("\"deckNo\":\"2\""), std::string::npos) << decks[5];
    ASSERT_EQ(pd->getHeroNum(), 3);
    expectValidDecks(3);
    for (size_t deck = 0; deck < 4; ++deck)
        EXPECT_EQ(serverDeck(deck), (std::array<std::string, 3>{"OWN", "R1", "R2"})) << deck;
    EXPECT_TRUE(pd->isCompTutorial(2));
    // The save refetched the purse and hid again the 2000 the next visit presents.
    EXPECT_EQ(pd->getValGold(), goldBefore);
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        EXPECT_EQ(users.at(pd->getUserUUID()).name, "Ayla");
        EXPECT_EQ(users.at(pd->getUserUUID()).tutorial, (std::vector<int>{1, 2}));
    });
}

TEST_F(SceneTutorialHomeTest, AResumeAfterAFailedRentalStartKeepsTheDecksValid)
{
    enterTutorialAt(2);
    ASSERT_NE(startHome(), nullptr);
    ASSERT_TRUE(playToRentalButton("Ayla"));
    m_Driver.step();
    ASSERT_TRUE(openRentals());
    ASSERT_TRUE(chooseRental(0));
    ASSERT_TRUE(chooseRental(1));
    // The first rental goes through, the second fails.
    ASSERT_TRUE(waitStep(26, 600));
    // Scripted only at step 26, once the first rental has gone through. Set any earlier, the
    // single failure would hit that one instead.
    failOnce("/rental/start");
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
    EXPECT_EQ(m_Driver.serverPaths(), concat({{"/rental/list"}, repeated("/rental/start", 2)}));

    // The restart finds the first rental held: the visit rents two more heroes from the offer.
    restart();
    // The own hero and the first rental, which the server kept although the visit broke off.
    ASSERT_EQ(pd->getHeroNum(), 2);
    ASSERT_NE(startHome(), nullptr);
    ASSERT_TRUE(playToRentalButton("Ayla"));
    m_Driver.step();
    ASSERT_TRUE(openRentals());
    ASSERT_TRUE(chooseRental(0));
    ASSERT_TRUE(chooseRental(1));
    ASSERT_TRUE(finishFirstVisit());
    EXPECT_EQ(
        m_Driver.serverPaths(),
        concat({{"/rental/list"}, repeated("/rental/start", 2), repeated("//bar/member/add", 11), kTutorialHomeSave}));
    // One own hero, one rental from the broken run and two from this one. The deck requests stay
    // at eleven, as only three heroes fit a deck.
    EXPECT_EQ(pd->getHeroNum(), 4);
    expectValidDecks(3);
    for (size_t deck = 1; deck < 4; ++deck) {
        const std::array<std::string, 3> members = serverDeck(deck);
        EXPECT_EQ(members[0], "OWN");
        // Four heroes are held for three slots, so the test asks for three different members and
        // leaves open which rentals they are.
        EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), 3u) << deck;
    }
}

TEST_F(SceneTutorialHomeTest, AResumeWithTheRentalsHeldRentsNothingAndBuildsTheDecksFromTheHeroesHeld)
{
    // Two rentals beside the own hero make three held, where the visit rents nothing more. Their
    // high level moves the own hero off the front of the list, so its first slot in the decks has
    // to come from its index.
    playFirstVisitWithoutRentals(
        [](gameserver::User& user) {
            for (const char* id : {"R1", "R2"}) {
                gameserver::Hero rental;
                rental.trnHeroId = id;
                rental.heroId = 12;
                rental.lv = 40; // listed before the own hero
                rental.status = 3;
                user.heroes.push_back(rental);
            }
        },
        3);
}

TEST_F(SceneTutorialHomeTest, OneRentalHeroOfferedRentsNothingAndLeavesTheOtherSlotsEmpty)
{
    // Changed before the login and the loads, so one hero is all the visit gets from the rental
    // list.
    m_Server->withState([](gameserver::Seed& seed, auto&) { seed.rentals.resize(1); });
    // A purse below the 2000 the save hides: it ends empty, never wrapped around.
    playFirstVisitWithoutRentals([](gameserver::User& user) { user.mileage = 500; }, 1);
    // The purse is unsigned: 500 minus 2000 would wrap around to 4294965796 where unsigned has 32
    // bits, so the subtraction has to stop at 0.
    EXPECT_EQ(pd->getValGold(), 0u);
}

TEST_F(SceneTutorialHomeTest, TheSecondVisitGivesTwoThousandGoldOnceThenLeadsToTheQuestSelection)
{
    SceneTutorialHome* screen = startVisit(4, SceneTutorialHome::PhaseSecond);
    ASSERT_NE(screen, nullptr);
    const unsigned gold = pd->getValGold();
    m_Driver.step();
    EXPECT_EQ(pd->getValStamina(), 0) << "the stamina lesson follows";
    ASSERT_TRUE(talkThrough({1, 2, 3, 4, 5, 6, 7}));
    ASSERT_TRUE(waitStep(9));
    ASSERT_TRUE(acceptPresent([&] {
        EXPECT_EQ(pd->getValGold(), gold + 2000);
        EXPECT_TRUE(pd->getIsGoldShow());
    }));
    ASSERT_TRUE(talkThrough({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    ASSERT_TRUE(waitStep(20));
    m_Driver.step();
    EXPECT_FALSE(driver::ScreenDriver::reachable(screen->getMenuChrome().getTab(2)));
    ASSERT_TRUE(m_Driver.tapTab(1));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialMission", 600));
    EXPECT_EQ(m_Driver.serverPaths(), kTutorialHomeSave);
    EXPECT_TRUE(pd->isCompTutorial(4));
    // Still 2000 more and not 4000: the save's refetch replaces the amount shown with the server's
    // and adds nothing to it.
    EXPECT_EQ(pd->getValGold(), gold + 2000) << "the server's purse, no longer lowered";
}

TEST_F(SceneTutorialHomeTest, TheThirdVisitRefillsStaminaAndLeadsToTheBlacksmithWithoutARequest)
{
    enterTutorialAt(6);
    // Emptied after the loads and before the screen starts, so a full bar below can only come from
    // the start of the visit.
    pd->setValStamina(0);
    SceneTutorialHome* screen = startHome();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getSequence(), SceneTutorialHome::PhaseFourth);
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    ASSERT_TRUE(talkThrough({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_TRUE(pd->getStaminaAutoRecovery());
    ASSERT_TRUE(waitStep(15));
    m_Driver.step();
    ASSERT_TRUE(m_Driver.tapTab(3));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialBlacksmith", 600));
    // This visit saves no step of its own, so not even the usual save requests appear.
    EXPECT_TRUE(m_Driver.serverPaths().empty());
}

TEST_F(SceneTutorialHomeTest, TheFourthVisitSetsTheGemsToAThousandThenLeadsToTheTavern)
{
    SceneTutorialHome* screen = startVisit(7, SceneTutorialHome::PhaseFifth);
    ASSERT_NE(screen, nullptr);
    // An odd starting amount tells the two outcomes apart: setting gives 1000, adding would give
    // 1007.
    pd->setValCharge(7);
    ASSERT_TRUE(talkThrough({1, 2, 3, 4}));
    EXPECT_EQ(pd->getValCharge(), 1000u) << "set, not added";
    ASSERT_TRUE(waitStep(5));
    ASSERT_TRUE(acceptPresent([this] { EXPECT_TRUE(pd->getIsChargeShow()); }));
    ASSERT_TRUE(talkThrough({6, 7}));
    ASSERT_TRUE(waitStep(8));
    m_Driver.step();
    ASSERT_TRUE(m_Driver.tapTab(2));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialBar", 600));
    EXPECT_EQ(m_Driver.serverPaths(), kTutorialHomeSave);
    EXPECT_TRUE(pd->isCompTutorial(7));
}

TEST_F(SceneTutorialHomeTest, TheLastVisitReceivesTheFirstFiveGiftsReloadsHeroesAndDecksAndEndsTheTutorial)
{
    enterTutorialAt(9);
    // A copy taken before the visit, because receiving the gifts changes the list and the counts
    // below need the original entries.
    const std::vector<SNetGiftData> listed = net->getGiftData();
    ASSERT_GT(listed.size(), kTutorialGiftCount);
    std::map<int, int> before;
    for (size_t i = 0; i < kTutorialGiftCount; ++i)
        before[listed[i].consumId] = consumCount(pd, listed[i].consumId);
    SceneTutorialHome* screen = startHome();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getSequence(), SceneTutorialHome::PhaseSixth);
    ASSERT_TRUE(playGifts());
    // Read while the tutorial home still stands: the change to home releases it.
    EXPECT_EQ(screen->getTutorialGifts().size(), kTutorialGiftCount);
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 900));
    const Paths paths = m_Driver.serverPaths();
    const Paths expected =
        concat({{"/present/receive", "/rental/possession"}, repeated("/bar/member/list", 4), kTutorialHomeSave});
    ASSERT_GE(paths.size(), expected.size());
    EXPECT_EQ(Paths(paths.begin(), paths.begin() + static_cast<long>(expected.size())), expected);
    // Summed by consumable, since two of the gifts may give the same one: 2 and 3 of one id have
    // to show up as 5 more.
    std::map<int, int> gained;
    for (size_t i = 0; i < kTutorialGiftCount; ++i)
        gained[listed[i].consumId] += listed[i].consumCount;
    for (const auto& [id, count] : gained)
        EXPECT_EQ(consumCount(pd, id), before[id] + count) << "consumable " << id;
    EXPECT_TRUE(pd->isCompTutorial(9));
    EXPECT_TRUE(pd->isCompTutorial(10));
    EXPECT_TRUE(engine::UserDefault::shared().getBool("CompFirstTutorial", false));
    expectValidDecks(3);
}

TEST_F(SceneTutorialHomeTest, TheLastVisitResumedAfterAFailedReceiptReceivesTheGifts)
{
    // The failed receipt gave nothing, so the second run has to send it again before the heroes
    // and decks are reloaded.
    resumeLastVisit(
        "/present/receive", {"/present/receive"},
        concat({{"/present/receive", "/rental/possession"}, repeated("/bar/member/list", 4), kTutorialHomeSave}));
}

TEST_F(SceneTutorialHomeTest, TheLastVisitResumedAfterTheReceiptWentThroughSendsNoEmptyReceipt)
{
    // Every gift was received: the resumed visit has none left.
    resumeLastVisit("/rental/possession", {"/present/receive", "/rental/possession"},
                    concat({{"/rental/possession"}, repeated("/bar/member/list", 4), kTutorialHomeSave}));
}

TEST_F(SceneTutorialHomeTest, ANewDeviceRegistersWithWhatTheTutorialTakesForGranted)
{
    // Only the login, with no placement, so the account is exactly as the registration left it.
    logIn();
    m_Server->withState([this](gameserver::Seed& seed, std::map<std::string, gameserver::User>& users) {
        const gameserver::User& user = users.at(pd->getUserUUID());
        EXPECT_TRUE(user.heroes.empty()) << "the prologue makes the own hero";
        EXPECT_EQ(user.mileage, 2000) << "the gold the tutorial presents";
        ASSERT_GE(seed.rentals.size(), 2u);
        // The same two heroes, in the same order, that the rules fall back on when an offer is
        // missing.
        EXPECT_EQ(seed.rentals[0].hero.heroId, 81);
        EXPECT_EQ(seed.rentals[1].hero.heroId, 26);
        EXPECT_GE(user.gem, seed.rentals[0].hero.gem + seed.rentals[1].hero.gem) << "both contracts";
        EXPECT_GE(user.presents.size(), 1u);
        // The count is asked first because at() throws for a material without an entry; a missing
        // one is treated as 0 and fails the check plainly.
        EXPECT_GE(user.materials.count(8) != 0 ? user.materials.at(8) : 0, 1);
        EXPECT_GE(user.materials.count(1004) != 0 ? user.materials.at(1004) : 0, 5);
    });
}

TEST_F(SceneTutorialHomeTest, AFailedRentalListStopsOnTheErrorAndRentsNothing)
{
    ASSERT_NE(startVisit(2, SceneTutorialHome::PhaseFirst), nullptr);
    ASSERT_TRUE(playToRentalButton("Ayla"));
    m_Driver.step();
    failOnce("/rental/list");
    // The button is tapped directly instead of through openRentals(), which would wait for the
    // talks of steps 21 and 22 that do not come after a failed list.
    ASSERT_TRUE(tapItem(home()->getBaseLayer(), SceneTutorialHome::kRentalButton, "rental heroes"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
    // Step -1 is where the sequence rests after the error, so no later step can start a rental.
    EXPECT_EQ(home()->getSeqStep(), -1);
    EXPECT_EQ(m_Driver.serverPaths(), Paths{"/rental/list"});
    EXPECT_EQ(pd->getHeroNum(), 1);
}
