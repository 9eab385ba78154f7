// Road 4's screens on a device the title routes into the tutorial: a new device registered, its
// account on the local server put where the saves before a step leave it, then launched again
// and played by the finger that follows the guide, until the tutorial's next battle or the normal
// home. One row per step the title resumes at: where it arrives, where the walk ends, and the
// requests on the way.

#include "roads/RoadFixture.h"

#include "driver/RoadBackground.h"
#include "driver/RoadTutorial.h"
#include "gameserver/TutorialAccount.h"

#include "Tutorial/Scene/HbdSceneTutorialResult.h"
#include "Tutorial/System/TutorialProgress.h"

#include "engine/UserDefault.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>

namespace {

using Paths = std::vector<std::string>;

Paths joined(std::initializer_list<Paths> parts)
{
    Paths all;
    for (const Paths& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Paths kHomeSave = {"/user/mod", "/user/get", "/etc/tutorial/save"};
const Paths kFromTavern = {"/etc/tutorial/save", "/rental/contract", "/rental/contract"};
// The third visit sends nothing; the blacksmith, the fourth visit, the tavern.
const Paths kFromBlacksmith = joined({{"/etc/tutorial/save", "/blacksmith/strengthening"}, kHomeSave, kFromTavern});
const Paths kLastVisit = joined({{"/present/receive", "/rental/possession"}, Paths(4, "/bar/member/list"), kHomeSave});

class RoadTutorialTest : public RoadFixture {
protected:
    // A restart: the game launched again on the device, through the title to its route.
    void relaunch()
    {
        launch();
        playToTitle();
        pressStart();
        ASSERT_TRUE(m_Road.toArrival());
        m_Server->clearRequests();
    }

    void failOnce(const std::string& path, gameserver::WallClockAnswer::Kind kind)
    {
        gameserver::WallClockAnswer fault;
        fault.kind = kind;
        fault.times = 1;
        m_Server->script(path, fault);
    }

    // The server's decks hold held heroes only, each once, the own hero first.
    void expectServerDecksValid()
    {
        const gameserver::User user = serverUser();
        for (const auto& deck : user.decks) {
            EXPECT_EQ(deck[0], user.myHeroId);
            std::set<std::string> members;
            for (const std::string& id : deck) {
                const bool held = std::any_of(user.heroes.begin(), user.heroes.end(),
                                              [&id](const gameserver::Hero& hero) { return hero.trnHeroId == id; });
                EXPECT_TRUE(held) << id;
                members.insert(id);
            }
            EXPECT_EQ(members.size(), 3u);
        }
    }

    // A new device registered, its account put where the saves before step `next` leave it,
    // then a relaunch.
    void resumeAt(int next, const std::function<void(gameserver::User&)>& change = {})
    {
        playRoad("ScenePrologue");
        m_Server->withState([&](gameserver::Seed& seed, std::map<std::string, gameserver::User>& users) {
            gameserver::User& user = users.at(pd()->getUserUUID());
            gameserver::placeTutorialAccount(seed, user, next);
            if (change)
                change(user);
        });
        relaunch();
    }

    void TearDown() override
    {
        // What the walk told, for the failure's context.
        if (HasFailure())
            for (const std::string& line : m_Told)
                std::fprintf(stderr, "walk: %s\n", line.c_str());
        RoadFixture::TearDown();
    }

    std::vector<std::string> m_Told;
    driver::RoadTutorial m_Tutorial{m_Driver, [this](const std::string& line) { m_Told.push_back(line); }};
};

struct SResume {
    int next; // the first step not done
    const char* arrival;
    const char* end;
    Paths paths; // after the arrival, up to the end
};

void PrintTo(const SResume& row, std::ostream* out)
{
    *out << "resumed at step " << row.next;
}

class RoadTutorialResumeTest : public RoadTutorialTest, public testing::WithParamInterface<SResume> {};

TEST_P(RoadTutorialResumeTest, ArrivesWhereTheProgressSaysAndPlaysOnToTheNextBattleOrHome)
{
    const SResume& c = GetParam();
    resumeAt(c.next);
    ASSERT_EQ(m_Driver.screenName(), c.arrival);
    ASSERT_TRUE(m_Tutorial.playUntil(c.end));
    const Paths paths = m_Server->paths();
    ASSERT_GE(paths.size(), c.paths.size());
    EXPECT_EQ(Paths(paths.begin(), paths.begin() + static_cast<long>(c.paths.size())), c.paths);
    if (std::string(c.end) == "SceneTutorialBasic")
        EXPECT_EQ(paths.back(), "/log/start") << "nothing after the quest's start";
    else
        EXPECT_TRUE(tutorialProgress(*pd()).finished());
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, RoadTutorialResumeTest,
    testing::Values(SResume{2, "SceneTutorialHome", "SceneTutorialBasic",
                            joined({{"/rental/list"},
                                    Paths(2, "/rental/start"),
                                    Paths(11, "//bar/member/add"),
                                    kHomeSave,
                                    {"/log/start"}})},
                    SResume{3, "SceneTutorialMission", "SceneTutorialBasic", {"/log/start"}},
                    SResume{4, "SceneTutorialHome", "SceneTutorialBasic", joined({kHomeSave, {"/log/start"}})},
                    SResume{5, "SceneTutorialMission", "SceneTutorialBasic", {"/log/start"}},
                    SResume{6, "SceneTutorialHome", "SceneHome", joined({kFromBlacksmith, kLastVisit})},
                    SResume{7, "SceneTutorialHome", "SceneHome", joined({kHomeSave, kFromTavern, kLastVisit})},
                    SResume{8, "SceneTutorialBar", "SceneHome", joined({kFromTavern, kLastVisit})},
                    SResume{9, "SceneTutorialHome", "SceneHome", kLastVisit},
                    SResume{11, "SceneHome", "SceneHome", {}}),
    [](const testing::TestParamInfo<SResume>& info) { return "Step" + std::to_string(info.param.next); });

TEST_F(RoadTutorialTest, TheLastLessonsLeaveThePlayerWithTheTutorialDoneOnTheServerAndAtHome)
{
    resumeAt(6);
    const gameserver::User before = serverUser();
    ASSERT_TRUE(m_Tutorial.playToHome());
    EXPECT_GT(m_Tutorial.getTalksShown(), 40);

    const gameserver::User after = serverUser();
    EXPECT_EQ(after.tutorial, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(after.name, "Pat");
    // The weapon powered up one step of its line, for its gold and materials.
    EXPECT_EQ(after.heroes[0].weaponId, 1002);
    EXPECT_LT(after.mileage, before.mileage);
    EXPECT_EQ(after.materials.count(1004) != 0 ? after.materials.at(1004) : 0, before.materials.at(1004) - 5);
    // Both rentals kept for good, paid in gems.
    for (const gameserver::Hero& hero : after.heroes)
        EXPECT_NE(hero.status, 3) << hero.trnHeroId << " is still a rental";
    EXPECT_LT(after.gem, before.gem);
    // The tutorial's gifts received.
    const auto received = std::count_if(after.presents.begin(), after.presents.end(),
                                        [](const gameserver::Present& p) { return p.status == 2; });
    EXPECT_GE(received, 1);
    // Locally: done, the decks the server's, every deck the three heroes once each.
    EXPECT_TRUE(engine::UserDefault::shared().getBool("CompFirstTutorial", false));
    EXPECT_TRUE(tutorialProgress(*pd()).finished());
    for (const auto& deck : pd()->getDecks()) {
        std::set<int> members(deck.begin(), deck.end());
        EXPECT_EQ(members.size(), 3u);
        EXPECT_EQ(members.count(-1), 0u);
    }
}

// Road 4 from a new device's prologue: the whole chain with its three battles played, to the
// normal home, with the requests in their order and the player as the server and the device keep
// them at the end.
TEST_F(RoadTutorialTest, TheWholeChainFromANewDevicesPrologueEndsAtTheNormalHome)
{
    playRoad("ScenePrologue");
    m_Server->clearRequests();
    ASSERT_TRUE(m_Tutorial.playToHome());
    const Paths resultSave = {"/etc/tutorial/save", "/result/point2user", "/result/save"};
    const Paths expected = joined({{"/log/start", "/user/mod", "/user/get", "/rental/possession", "/result/save",
                                    "//bar/member/add", "/etc/tutorial/save"},
                                   {"/rental/list"},
                                   Paths(2, "/rental/start"),
                                   Paths(11, "//bar/member/add"),
                                   kHomeSave,
                                   {"/log/start"},
                                   resultSave,
                                   kHomeSave,
                                   {"/log/start", "/shop/life/recovery"},
                                   resultSave,
                                   kFromBlacksmith,
                                   kLastVisit});
    // The chain's 53 requests after the title.
    ASSERT_EQ(expected.size(), 53u);
    const Paths paths = m_Server->paths();
    ASSERT_GE(paths.size(), expected.size());
    EXPECT_EQ(Paths(paths.begin(), paths.begin() + static_cast<long>(expected.size())), expected);

    const gameserver::User user = serverUser();
    EXPECT_EQ(user.tutorial, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(user.name, driver::RoadTutorial::kPlayerName);
    EXPECT_EQ(user.quests.at(2).clear, 1) << "tutorial quest 2 reported cleared";
    EXPECT_EQ(pd()->getQuestClearNum(1), 3) << "both results counted";
    const gameserver::Hero* own = nullptr;
    for (const gameserver::Hero& hero : user.heroes) {
        EXPECT_NE(hero.status, 3) << hero.trnHeroId << " is still a rental";
        if (hero.trnHeroId == user.myHeroId)
            own = &hero;
    }
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(user.heroes.size(), 3u);
    expectServerDecksValid();
    EXPECT_TRUE(engine::UserDefault::shared().getBool("CompFirstTutorial", false));
    EXPECT_TRUE(tutorialProgress(*pd()).finished());
    EXPECT_EQ(pd()->getUserName(), driver::RoadTutorial::kPlayerName);
    EXPECT_EQ(pd()->getHeroNum(), 3);
}

// The last lessons with the application sent to the background and back at each step that
// waits: every return checks out, and each request of the saves reaches the server once.
TEST_F(RoadTutorialTest, TheLastLessonsSentAwayAtEveryWaitingStepSendEachRequestOnce)
{
    resumeAt(6);
    driver::RoadBackground away(m_Driver, [this] { return m_App.get(); });
    away.attach();
    away.beginRoad("road 4");
    ASSERT_TRUE(m_Tutorial.playToHome());
    away.detach();
    EXPECT_TRUE(away.allPassed());
    std::set<std::string> screens;
    for (const driver::RoadBackground::Row& row : away.rows())
        screens.insert(row.screen);
    for (const char* screen : {"SceneTutorialHome", "SceneTutorialBlacksmith", "SceneTutorialBar"})
        EXPECT_EQ(screens.count(screen), 1u) << screen << " was never sent away";
    Paths paths = m_Server->paths();
    paths.erase(std::remove(paths.begin(), paths.end(), "/common/date"), paths.end());
    const Paths expected = joined({kFromBlacksmith, kLastVisit});
    ASSERT_GE(paths.size(), expected.size());
    EXPECT_EQ(Paths(paths.begin(), paths.begin() + static_cast<long>(expected.size())), expected);
}

// The result's leg on the quest record the quest selection made, as a battle with no kill
// would leave it: its windows tapped through to the tutorial home, whose second visit leads to
// the next quest's start.
TEST_F(RoadTutorialTest, TheFirstResultPlaysThroughTheSecondVisitToTheNextQuestsStart)
{
    resumeAt(3);
    ASSERT_TRUE(m_Tutorial.playUntil("SceneTutorialBasic"));
    ASSERT_NE(pd()->getDataQuest(), nullptr);
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.start([] { return velorin::SceneTutorialResult::createScene(CmMenuMenu, false); }));
    ASSERT_TRUE(m_Tutorial.playUntil("SceneTutorialBasic"));
    const Paths paths = m_Server->paths();
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(paths.front(), "/etc/tutorial/save");
    EXPECT_EQ(Paths(paths.end() - 4, paths.end()), joined({kHomeSave, {"/log/start"}}));
    EXPECT_EQ(serverUser().tutorial, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(pd()->getDataQuest()->questId, 3);
}

// A restart after each hazard of the tutorial's saves: the request fails (or goes through with
// its answer lost), the walk stops at the network error, the game is launched again, and the
// walk plays on from where the title routes it to where the tutorial goes on, with no soft-lock.
struct SHazard {
    const char* name;
    int next; // where the account stands
    std::function<void(gameserver::User&)> change;
    bool fromResult; // the walk begins at the result of the quest the selection starts
    const char* failing;
    gameserver::WallClockAnswer::Kind kind;
    const char* resumedAt; // the screen the restart arrives at
    const char* end;
};

void PrintTo(const SHazard& row, std::ostream* out)
{
    *out << row.name;
}

class RoadTutorialHazardTest : public RoadTutorialTest, public testing::WithParamInterface<SHazard> {};

TEST_P(RoadTutorialHazardTest, ARestartAfterTheFailurePlaysOnToWhereTheTutorialGoesOn)
{
    const SHazard& c = GetParam();
    resumeAt(c.next, c.change);
    if (c.fromResult) {
        ASSERT_TRUE(m_Tutorial.playUntil("SceneTutorialBasic"));
        ASSERT_TRUE(m_Driver.start([] { return velorin::SceneTutorialResult::createScene(CmMenuMenu, false); }));
    }
    failOnce(c.failing, c.kind);
    EXPECT_FALSE(m_Tutorial.playUntil(c.end));
    ASSERT_TRUE(m_Tutorial.stoppedAtNetworkError()) << "stopped on " << m_Driver.screenName();
    EXPECT_EQ(m_Server->paths().back(), c.failing);

    relaunch();
    EXPECT_EQ(m_Driver.screenName(), c.resumedAt);
    ASSERT_TRUE(m_Tutorial.playUntil(c.end));
    for (const gameserver::SeenRequest& request : m_Server->requests()) {
        EXPECT_EQ(request.jsonData.find(R"("trnHeroId":"")"), std::string::npos) << request.path;
        EXPECT_EQ(request.jsonData.find(R"("presentIds":[])"), std::string::npos) << request.path;
    }
    expectServerDecksValid();
}

INSTANTIATE_TEST_SUITE_P(
    EachHazard, RoadTutorialHazardTest,
    testing::Values(SHazard{"AFirstRentalAppliedItsAnswerLost",
                            2,
                            {},
                            false,
                            "/rental/start",
                            gameserver::WallClockAnswer::Kind::AppliedThenLost,
                            "SceneTutorialHome",
                            "SceneTutorialBasic"},
                    // The result's save marks the step first: the restart follows the steps to the second visit.
                    SHazard{"TheResultsQuestReportFails",
                            3,
                            {},
                            true,
                            "/result/save",
                            gameserver::WallClockAnswer::Kind::HttpError,
                            "SceneTutorialHome",
                            "SceneTutorialBasic"},
                    SHazard{"AContractFailsWithRentalsTheSaveDoesNotName", 8,
                            [](gameserver::User& user) {
                                user.heroes[1].heroId = 41;
                                user.heroes[2].heroId = 26;
                            },
                            false, "/rental/contract", gameserver::WallClockAnswer::Kind::HttpError,
                            "SceneTutorialHome", "SceneHome"},
                    SHazard{"TheGiftReceiptAppliedItsAnswerLost",
                            9,
                            {},
                            false,
                            "/present/receive",
                            gameserver::WallClockAnswer::Kind::AppliedThenLost,
                            "SceneTutorialHome",
                            "SceneHome"}),
    [](const testing::TestParamInfo<SHazard>& info) { return std::string(info.param.name); });

} // namespace
