// The scene base's save machine, driven frame by frame on the test screen against the local game
// server: which requests each save type and mode sends, when the scene change comes, and what a
// failure at any request of a script does.
//
// Frame counts: the tap (or goTo) happens between frames; frame 1 is the first tick after it. The
// fade toward the target starts in the frame the screen replaces itself; the tests allow one
// frame either way, as the first-step rule of actions and the delivery frame of an answer may
// shift a count by one.

#include "Scene/ScreenFixture.h"
#include "System/PlaydataFixture.h"

#include "Layer/HbdLayerConnecting.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/SaveScript.h"

#include "engine/Director.h"

#include <algorithm>

using namespace velorin;

namespace {

const std::string kHome = "SceneHome";

std::vector<std::string> deckPaths()
{
    // Decks as the fixture's server holds them: {H1, -, H81}, {-, H26, -}, then two empty decks.
    std::vector<std::string> paths = {"//bar/member/add", "//bar/member/del", "//bar/member/add",
                                      "//bar/member/del", "//bar/member/add", "//bar/member/del"};
    for (int i = 0; i < 6; ++i)
        paths.push_back("//bar/member/del");
    paths.push_back("/bar/deck/choice");
    return paths;
}

struct SaveCase {
    int type, mode;
    std::vector<std::string> paths;
};

// Every save type and mode with the requests its script sends (the fixture's player).
const std::vector<SaveCase>& saveCases()
{
    const std::vector<std::string> none;
    static const std::vector<SaveCase> cases = {
        {SaveTypeHome, 0, none},
        {SaveTypeMission, 0, none},
        {SaveTypeBar, 0, deckPaths()},
        {SaveTypeBlacksmith, 0, none},
        {SaveTypeShop, 0, none},
        {SaveTypeOther, 0, none},
        {SaveTypeFirstQuest, 0, none},
        {SaveTypeQuestResult, 0, none},
        {SaveTypeFirstQuest,
         1,
         {"/user/mod", "/user/get", "/rental/possession", "/result/save", "//bar/member/add", "/etc/tutorial/save"}},
        {SaveTypeHome, 2, {"/user/mod", "/user/get", "/etc/tutorial/save"}},
        {SaveTypeMission, 2, none},
        {SaveTypeBar, 2, {"/etc/tutorial/save", "/rental/contract", "/rental/contract"}},
        {SaveTypeBlacksmith, 2, {"/etc/tutorial/save", "/blacksmith/strengthening"}},
        {SaveTypeShop, 2, none},
        {SaveTypeOther, 2, none},
        {SaveTypeFirstQuest, 2, none},
        {SaveTypeQuestResult, 2, {"/etc/tutorial/save", "/result/point2user", "/result/save"}},
    };
    return cases;
}

} // namespace

class SceneBaseSaveTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logIn();
        // An own hero, two rental heroes (81 and 26) and decks with gaps.
        m_Server->withState([this](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            gameserver::User& user = users.at(pd->getUserUUID());
            user.heroes = {{"H1", 0, 1, 3}, {"H81", 3, 81, 1, 0, 0, 0, 0, 5}, {"H26", 3, 26, 1, 0, 0, 0, 0, 7}};
            user.myHeroId = "H1";
            user.decks[0] = {"H1", "", "H81"};
            user.decks[1] = {"", "H26", ""};
            user.mileage = 5000;
        });
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
        }
        m_Server->clearRequests();
        scriptAnswersOfRealWork();
    }

    // Answers the sample server gives only for a quest really played or a synthesis it can make
    // are taken as given.
    void scriptAnswersOfRealWork()
    {
        gameserver::WallClockAnswer ok;
        ok.kind = gameserver::WallClockAnswer::Kind::Body;
        ok.body = R"({"status":"OK","results":null})";
        for (const char* path : {"/result/save", "/blacksmith/strengthening"})
            m_Server->script(path, ok);
    }

    // Dirty state, a scene change to home; true once home runs.
    bool saveAndChange(TestScreen*& screen, int type, int mode)
    {
        pd->saveSetFlag();
        screen = startScreen(type, mode);
        screen->goTo(NextSceneHome);
        return m_Driver.waitForScreen(kHome, 400);
    }
};

TEST(SaveKindTableTest, TypeAndModeChooseTheKind)
{
    struct Row {
        int type;
        ESaveKind normal, prologue, tutorial;
    };
    const Row rows[] = {
        {SaveTypeHome, SaveKindHome, SaveKindHome, SaveKindTutoHome},
        {SaveTypeMission, SaveKindMission, SaveKindMission, SaveKindTutoMission},
        {SaveTypeBar, SaveKindEdit, SaveKindEdit, SaveKindTutoEdit},
        {SaveTypeBlacksmith, SaveKindCustom, SaveKindCustom, SaveKindTutoCustom},
        {SaveTypeShop, SaveKindShop, SaveKindShop, SaveKindTutoShop},
        {SaveTypeOther, SaveKindEtc, SaveKindEtc, SaveKindTutoEtc},
        {SaveTypeFirstQuest, SaveKindGameBasic, SaveKindPrologue, SaveKindTutoGameBasic},
        {SaveTypeQuestResult, SaveKindGameResult, SaveKindGameResult, SaveKindTutoGameResult},
        {SaveTypeNone, SaveKindNone, SaveKindNone, SaveKindNone},
        {9, SaveKindNone, SaveKindNone, SaveKindNone},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(saveKindFor(row.type, SaveModeNormal), row.normal) << row.type;
        EXPECT_EQ(saveKindFor(row.type, SaveModePrologue), row.prologue) << row.type;
        EXPECT_EQ(saveKindFor(row.type, SaveModeTutorial), row.tutorial) << row.type;
    }
}

// Every save type and mode against the requests the server saw, in order; each ends in the local
// save and the scene change. Kinds 10, 16, 17 and 18 have no script: a plain local save.
TEST_F(SceneBaseSaveTest, EachSaveKindSendsItsScriptThenSavesAndChangesScene)
{
    for (const SaveCase& c : saveCases()) {
        SCOPED_TRACE("save type " + std::to_string(c.type) + " mode " + std::to_string(c.mode));
        m_Server->clearRequests();
        m_Saved.clear();
        pd->initDataQuest(2, SPlaydataFriend());
        TestScreen* screen = nullptr;
        ASSERT_TRUE(saveAndChange(screen, c.type, c.mode));
        EXPECT_EQ(m_Server->paths(), c.paths);
        EXPECT_FALSE(pd->getSaveFlag());
        EXPECT_FALSE(m_Saved.empty()) << "the local save";
    }
}

TEST_F(SceneBaseSaveTest, TutorialSavesLowerTheGoldLocallyAsTheirScriptsSay)
{
    TestScreen* screen = nullptr;
    // The prologue lowers the gold after the user record came back.
    ASSERT_TRUE(saveAndChange(screen, SaveTypeFirstQuest, SaveModePrologue));
    EXPECT_EQ(pd->getValGold(), 3000u);
    EXPECT_TRUE(pd->isGetHero(1)) << "the own hero is in the hero book";

    // The tutorial home lowers it only while fewer than four tutorial steps are done.
    ASSERT_TRUE(saveAndChange(screen, SaveTypeHome, SaveModeTutorial));
    EXPECT_EQ(pd->getValGold(), 3000u);
    for (int id = 1; id <= 4; ++id)
        pd->compTutorial(id);
    ASSERT_TRUE(saveAndChange(screen, SaveTypeHome, SaveModeTutorial));
    EXPECT_EQ(pd->getValGold(), 5000u);
}

TEST_F(SceneBaseSaveTest, TutorialResultSkipsTheFriendPointsOfAQuestWithoutUserPoints)
{
    FakeMaster master;
    master.quests[2].no = 2;
    master.quests[2].exp = 0;
    MasterLookup::install(&master);
    pd->initDataQuest(2, SPlaydataFriend());
    TestScreen* screen = nullptr;
    ASSERT_TRUE(saveAndChange(screen, SaveTypeQuestResult, SaveModeTutorial));
    MasterLookup::install(nullptr);
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/etc/tutorial/save", "/result/save"}));
}

TEST_F(SceneBaseSaveTest, SceneChangesComeOnTheFramesTheStepsGive)
{
    struct Case {
        const char* what;
        bool dirty;
        int type;
        int frames;
    };
    // Clean: doSave, the base finishes, the screen replaces itself. Dirty home: one frame to pick
    // the kind. The tavern: two frames per request (12 places, the active deck), then the ending.
    const Case cases[] = {{"clean", false, SaveTypeBar, 3},
                          {"dirty home", true, SaveTypeHome, 4},
                          {"dirty tavern", true, SaveTypeBar, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.dirty)
            pd->saveSetFlag();
        else
            pd->saveDoIfFlag();
        m_Server->clearRequests();
        TestScreen* screen = startScreen(c.type, SaveModeNormal);
        screen->goTo(NextSceneHome);
        const int frames = framesUntilSceneChange(60);
        EXPECT_NEAR(frames, c.frames, 1);
        EXPECT_EQ(m_Driver.screenName(), kHome);
        EXPECT_EQ(screen->getSaveKind(), SaveKindFinished);
        EXPECT_EQ(m_Server->paths().empty(), !(c.dirty && c.type == SaveTypeBar));
    }
}

TEST_F(SceneBaseSaveTest, DoSaveTwiceOrAfterTheEndChangesNothing)
{
    pd->saveSetFlag();
    TestScreen* screen = startScreen(SaveTypeBar, SaveModeNormal);
    screen->doSave();
    screen->doSave();
    ASSERT_TRUE(m_Driver.runUntil([&] { return screen->getSaveKind() == SaveKindFinished; }, 60, "the save"));
    EXPECT_EQ(m_Server->paths(), deckPaths());
    screen->doSave();
    m_Driver.step(5);
    EXPECT_EQ(screen->getSaveKind(), SaveKindFinished);
    EXPECT_EQ(m_Server->paths().size(), deckPaths().size());
}

// A failure at any request of a script: the error window, no scene change, and the tap on it
// leads to the title.
TEST_F(SceneBaseSaveTest, AFailedRequestShowsTheErrorAndTheTapLeadsToTheTitle)
{
    const std::string error = Localization::getInstance()->getString("inapp_connecting_error", "");
    ASSERT_FALSE(error.empty());
    for (const SaveCase& c : saveCases()) {
        for (size_t k = 0; k < c.paths.size(); ++k) {
            // A path that came before answers normally: only its first request can be made to fail.
            if (std::find(c.paths.begin(), c.paths.begin() + static_cast<long>(k), c.paths[k]) !=
                c.paths.begin() + static_cast<long>(k))
                continue;
            SCOPED_TRACE("save type " + std::to_string(c.type) + " mode " + std::to_string(c.mode) + ": failure at " +
                         c.paths[k]);
            m_Server->clearRequests();
            m_Server->clearScripts();
            scriptAnswersOfRealWork();
            gameserver::WallClockAnswer failure;
            failure.kind = gameserver::WallClockAnswer::Kind::HttpError;
            failure.times = 1;
            m_Server->script(c.paths[k], failure);
            pd->initDataQuest(2, SPlaydataFriend());
            pd->saveSetFlag();
            TestScreen* screen = startScreen(c.type, c.mode);
            screen->goTo(NextSceneHome);
            ASSERT_TRUE(m_Driver.runUntil([&] { return screen->getBaseSeqStep() == -1; }, 100, "the failure"));
            m_Driver.step(120);
            EXPECT_EQ(m_Driver.screenName(), "TestScreen");
            EXPECT_FALSE(screen->getIsPossibleSceneNext());
            EXPECT_TRUE(m_Driver.showsText(error));
            EXPECT_EQ(m_Server->paths(), std::vector<std::string>(c.paths.begin(), c.paths.begin() + k + 1));
            EXPECT_TRUE(pd->getSaveFlag()) << "nothing was saved";
            ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
            EXPECT_TRUE(m_Driver.waitForScreen("SceneTitle", 200));
        }
    }
}

// A request step polls only a request the client sent: one dropped for another in flight goes
// out again once that one is answered; a refused one (no token) fails the save at once.
TEST_F(SceneBaseSaveTest, ARequestInFlightDelaysTheSaveAndARefusedOneFailsIt)
{
    pd->saveSetFlag();
    TestScreen* screen = startScreen(SaveTypeHome, SaveModeTutorial);
    screen->goTo(NextSceneHome);
    m_Driver.step(2); // the kind is chosen
    ASSERT_TRUE(net->getNoticeList()) << "another request in flight";
    ASSERT_TRUE(m_Driver.waitForScreen(kHome, 100));
    EXPECT_EQ(m_Server->paths(),
              (std::vector<std::string>{"/notice/list", "/user/mod", "/user/get", "/etc/tutorial/save"}));

    net->setTokenForTest("");
    m_Server->clearRequests();
    pd->saveSetFlag();
    screen = startScreen(SaveTypeHome, SaveModeTutorial);
    screen->goTo(NextSceneHome);
    ASSERT_TRUE(m_Driver.runUntil([&] { return screen->getBaseSeqStep() == -1; }, 10, "the refusal"));
    EXPECT_TRUE(m_Server->paths().empty());
    EXPECT_EQ(m_Driver.screenName(), "TestScreen");
}
