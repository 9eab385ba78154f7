// The title against the local game server: the debug tutorial skip, and a trip to the background
// while one of the start sequence's requests or downloads is on its way.

#include "roads/RoadFixture.h"

#include "Layer/HbdLayerDownload.h"
#include "System/Network/HbdStartLoads.h"

#include "engine/Director.h"

#include <algorithm>

namespace {

using velorin::LayerDownload;
using velorin::SceneTitle;

class SceneTitleTest : public RoadFixture {};

// Debug flag 7 on a new device: after the first load the skip makes the player one who finished
// the first ten tutorial steps, on the server as well, and the second load routes to home.
TEST_F(SceneTitleTest, TheDebugTutorialSkipFinishesTheTutorialOnTheServerAndReloads)
{
    launch();
    playToTitle();
    Playdata::getInstance()->setDebugFlag(7, true);
    pressStart();
    ASSERT_TRUE(m_Road.toArrival(2 * kRoadFrames));
    EXPECT_EQ(m_Driver.screenName(), "SceneHome");

    const std::vector<std::string> skip = {
        "/user/mod",        "/user/get",          "/log/start",         "/result/save",     "/log/start",
        "/result/save",     "/log/start",         "/result/save",       "/rental/list",     "/rental/start",
        "/rental/start",    "/rental/possession", "/rental/contract",   "/rental/contract", "//bar/member/add",
        "//bar/member/add", "//bar/member/add",   "/etc/tutorial/save",
    };
    std::vector<std::string> expected = skip;
    for (const std::string& load : loadPaths())
        expected.push_back(load);
    // The first load ends with the friends; the skip follows it, then the whole load again.
    const auto paths = m_Server->paths();
    const auto firstSkip = std::find(paths.begin(), paths.end(), "/user/mod");
    ASSERT_NE(firstSkip, paths.end());
    EXPECT_EQ(std::vector<std::string>(firstSkip, paths.end()), expected);
    EXPECT_EQ(std::vector<std::string>(firstSkip - static_cast<std::ptrdiff_t>(loadPaths().size()), firstSkip),
              loadPaths());

    const std::string uuid = Playdata::getInstance()->getUserUUID();
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        const gameserver::User& user = users.at(uuid);
        for (int step = 1; step <= 10; ++step)
            EXPECT_NE(std::find(user.tutorial.begin(), user.tutorial.end(), step), user.tutorial.end()) << step;
        for (int quest = 1; quest <= 3; ++quest)
            EXPECT_EQ(user.quests.at(quest).status, 2) << quest;
        for (const int kept : {81, 26}) {
            const auto hero = std::find_if(user.heroes.begin(), user.heroes.end(),
                                           [kept](const gameserver::Hero& h) { return h.heroId == kept; });
            ASSERT_NE(hero, user.heroes.end()) << kept;
            EXPECT_EQ(hero->status, 4) << kept << " kept for good, an agree hero";
        }
        for (const std::string& member : user.decks[0])
            EXPECT_FALSE(member.empty());
        EXPECT_FALSE(user.myHeroId.empty());
    });
    Playdata* pd = Playdata::getInstance();
    EXPECT_EQ(pd->getUserName(), "テスター");
    EXPECT_TRUE(pd->isCompTutorial(10));
    EXPECT_TRUE(pd->getStaminaAutoRecovery());
    EXPECT_EQ(pd->getPartyHeroNum(0), 3);
}

// A trip to the background while a request or a download is on its way: the sequence goes on
// where it was, and the clock, once synchronised, is set again from the server's date.
TEST_F(SceneTitleTest, ABackgroundWhileARequestIsOnItsWayResumesWhereItWas)
{
    const auto inFlight = [] { return NetCom::getInstance()->getIsNetProcess(); };
    const auto titleAt = [this](int sequence, int step) {
        auto* title = dynamic_cast<SceneTitle*>(m_Driver.screen());
        return title != nullptr && title->getSequence() == sequence && title->getSeqStep() == step;
    };
    const struct Case {
        const char* what;
        bool finishedTutorial;
        std::function<bool()> when;
        const char* arrival;
    } cases[] = {
        {"the maintenance check", true, [&] { return titleAt(SceneTitle::SeqSvrStatus, 1) && inFlight(); },
         "SceneHome"},
        {"the registration", false, [&] { return titleAt(SceneTitle::SeqUserLogin, 1) && inFlight(); },
         "ScenePrologue"},
        {"the server date", true, [&] { return titleAt(SceneTitle::SeqUserLogin, 2) && inFlight(); }, "SceneHome"},
        {"the server clock just set", true, [&] { return titleAt(SceneTitle::SeqUserLogin, 4); }, "SceneHome"},
        {"a package download", false,
         [&] {
             auto* layer = dynamic_cast<LayerDownload*>(m_Driver.find({10, SceneTitle::kDownloadLayerTag}));
             return layer != nullptr && layer->getStepsDone() == 4 && inFlight();
         },
         "ScenePrologue"},
        {"the ninth load", true,
         [&] {
             auto* title = dynamic_cast<SceneTitle*>(m_Driver.screen());
             return titleAt(SceneTitle::SeqSvrLoad, 1) && title->getServerLoadIndex() == 8 && inFlight();
         },
         "SceneHome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Server->setFinishedTutorial(c.finishedTutorial);
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
        newActivity("1.0.0"); // a device of its own
        launch();
        playToTitle();
        pressStart();
        ASSERT_TRUE(m_Driver.runUntil(c.when, kRoadFrames, "the moment"));
        const bool synchronised = Playdata::getInstance()->getTimerVisible();
        m_App->enterBackground();
        m_Driver.step(20);
        m_App->enterForeground();
        ASSERT_TRUE(m_Road.toArrival());
        EXPECT_EQ(m_Driver.screenName(), c.arrival);

        const auto paths = m_Server->paths();
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/common/date"), synchronised ? 2 : 1);
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/user/get"), 1);
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/consume/item/list"), 1);
        EXPECT_GT(NetTime::getInstance()->getTimeSec(), 0);
        EXPECT_FALSE(showsConnectionError());
    }
}

// A returning device whose packages are one version behind: a failing last package keeps its
// installed version and content, and the run shows the download error.
TEST_F(SceneTitleTest, AFailedUpdateOfAPackageKeepsItsInstalledVersion)
{
    using Kind = gameserver::WallClockAnswer::Kind;
    m_Server->setFinishedTutorial(true);
    playRoad("SceneHome");
    const struct Case {
        const char* what;
        Kind kind;
        bool othersUpdated; // the failure came after the other packages were installed
    } cases[] = {
        {"an HTTP error", Kind::HttpError, false},
        {"a corrupt ZIP", Kind::Malformed, true},
    };
    int installed = serverPackageVersion();
    int offered = installed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++offered;
        m_Server->withState([offered](gameserver::Seed& seed, auto&) { seed.packageVersion = offered; });
        m_Server->clearScripts();
        gameserver::WallClockAnswer failing;
        failing.kind = c.kind;
        failing.httpStatus = 500;
        m_Server->script("/public/package/UI.zip", failing);
        launch();
        playToTitle();
        pressStart();
        ASSERT_TRUE(m_Driver.runUntil(
            [&] { return m_Driver.showsText(Localization::getInstance()->getString("inapp_download_error")); },
            kRoadFrames, "the download error"));
        engine::UserDefault& store = engine::UserDefault::shared();
        EXPECT_EQ(store.getInteger("UI.zip", 0), installed);
        EXPECT_EQ(store.getInteger("Character.zip", 0), c.othersUpdated ? offered : installed);
        EXPECT_TRUE(store.getBool(LayerDownload::kRefreshKey, false));
        EXPECT_NE(engine::FileUtils::shared().fullPathForFilename("setting.vle"), "setting.vle")
            << "the installed packages are still there";
        if (c.othersUpdated) {
            // The next run, with the server well again, fetches and installs everything.
            m_Server->clearScripts();
            playRoad("SceneHome");
            EXPECT_EQ(engine::UserDefault::shared().getInteger("UI.zip", 0), offered);
            installed = offered;
        }
    }
}

} // namespace
