// The prologue on a new device, reached from the title against the local game server: the
// picture show played with a finger's taps, quest 1's start on the server and the tutorial quest
// scene; a failed start; and the prologue resumed after a prologue save that failed part-way.

#include "roads/RoadFixture.h"

#include "Scene/SceneFactory.h"
#include "System/SaveScript.h"
#include "Tutorial/Scene/HbdScenePrologue.h"
#include "driver/RoadPrologue.h"

#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace {

using velorin::ScenePrologue;

class ScenePrologueTest : public RoadFixture {
protected:
    ScenePrologue* prologue() const { return dynamic_cast<ScenePrologue*>(m_Driver.screen()); }
    engine::Node* picture() const
    {
        return m_Driver.find({velorin::SceneBase::kScreenLayerTag, ScenePrologue::kPictureTag});
    }

    std::string talkText() const
    {
        engine::Node* talk = m_Driver.find({velorin::SceneBase::kOverlayLayerTag, dialogtag::kTalkDialog});
        std::string text;
        for (const std::string& line : talk != nullptr ? m_Driver.labelTexts(talk) : std::vector<std::string>{})
            text += line;
        return text;
    }

    // From the title to the tutorial quest scene, the prologue played through.
    void playToTutorialQuest()
    {
        playRoad("ScenePrologue");
        ASSERT_TRUE(driver::RoadPrologue(m_Driver).play());
    }

    // What the prologue battle leaves before its save (its step 50): the chosen hero as the
    // player's own (the battle names it by its block), the stage and step 1.
    static void endPrologueBattle()
    {
        Playdata* pd = Playdata::getInstance();
        SPlaydataHero hero;
        hero.trnHeroId = "002";
        hero.heroId = 2;
        hero.position = HeroPositionUser;
        hero.lv = 1;
        pd->addDataHero(hero, true);
        pd->setClearQuest(1, 1);
        pd->compTutorial(1);
    }

    gameserver::User serverUser()
    {
        gameserver::User copy;
        const std::string uuid = Playdata::getInstance()->getUserUUID();
        m_Server->withState(
            [&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) { copy = users.at(uuid); });
        return copy;
    }

    // The tutorial quest scene as the resumed road reaches it: the prologue record and its save.
    void expectPrologueStart()
    {
        velorin::SceneBase* screen = m_Driver.screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(m_Driver.screenName(), "SceneTutorialBasic");
        EXPECT_EQ(screen->getSaveType(), SaveTypeFirstQuest);
        EXPECT_EQ(screen->getSaveMode(), SaveModePrologue);
        EXPECT_EQ(saveKindFor(screen->getSaveType(), screen->getSaveMode()), SaveKindPrologue);
        const SPlaydataQuest* record = Playdata::getInstance()->getDataQuest();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->questId, 1);
        EXPECT_EQ(record->heroes.size(), 4u);
    }
};

// Only a faded-in picture takes a tap; four pictures, each with its line of the guide; then
// quest 1 is started and the tutorial quest scene opens with the prologue's record and save.
TEST_F(ScenePrologueTest, FourPicturesEachTappedOnceFadedInThenQuestOneAndTheTutorialQuestScene)
{
    playRoad("ScenePrologue");
    m_Server->clearRequests();
    for (int n = 1; n <= ScenePrologue::kPictureCount; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(m_Driver.runUntil(
            [this, n] {
                return prologue()->getSeqStep() == ScenePrologue::InsertFadeIn && prologue()->getPictureNo() == n &&
                       picture() != nullptr;
            },
            60, "the picture fading in"));
        // A tap while the picture fades in is taken and does nothing.
        ASSERT_TRUE(m_Driver.tapNode(picture(), "the fading picture"));
        EXPECT_EQ(prologue()->getSeqStep(), ScenePrologue::InsertFadeIn);
        EXPECT_EQ(prologue()->getPictureNo(), n);
        ASSERT_TRUE(m_Driver.waitFor<ScenePrologue>(ScenePrologue::SeqInsert, ScenePrologue::InsertWaitTap,
                                                    driver::RoadPrologue::kPictureFrames));
        EXPECT_NE(m_Driver.findPicture(ScenePrologue::pictureName(n)), nullptr);
        EXPECT_EQ(talkText(), Localization::getInstance()->getString(ScenePrologue::talkKey(n)));
        ASSERT_TRUE(m_Driver.tapNode(picture(), "the picture"));
        EXPECT_EQ(prologue()->getSeqStep(), ScenePrologue::InsertFadeOut);
        // A second tap while it fades out changes nothing either.
        ASSERT_TRUE(m_Driver.tapNode(picture(), "the picture fading out"));
        EXPECT_EQ(prologue()->getSeqStep(), ScenePrologue::InsertFadeOut);
        EXPECT_TRUE(m_Server->paths().empty());
    }
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialBasic", driver::RoadPrologue::kQuestStartFrames));

    ASSERT_EQ(m_Server->paths(), std::vector<std::string>{"/log/start"});
    const std::string body = m_Server->requests()[0].jsonData;
    EXPECT_EQ(body.rfind(R"({"token":")", 0), 0u) << body;
    EXPECT_NE(body.find(R"(","questId":"1"})"), std::string::npos) << body;
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.quests.at(1).challenge, 1);
    EXPECT_EQ(user.questLogs.size(), 1u);
    EXPECT_EQ(velorin::SceneFactory::nameOf(EScreen::TutorialBasic), "SceneTutorialBasic");
    EXPECT_EQ(m_Driver.screen()->getCmMenu(), CmMenuQuestNoPause);
    expectPrologueStart();
}

// A refused quest start leaves the prologue on the wait layer's error; its tap returns to the
// title, which routes the player to the prologue again.
TEST_F(ScenePrologueTest, AFailedQuestStartShowsTheErrorAndItsTapLeadsBackToThePrologue)
{
    playRoad("ScenePrologue");
    gameserver::WallClockAnswer refused;
    refused.kind = gameserver::WallClockAnswer::Kind::HttpError;
    refused.times = 1;
    m_Server->script("/log/start", refused);
    driver::RoadPrologue road(m_Driver);
    for (int n = 1; n <= ScenePrologue::kPictureCount; ++n)
        ASSERT_TRUE(road.tapNextPicture());
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsConnectionError(); }, driver::RoadPrologue::kQuestStartFrames,
                                  "the error"));
    EXPECT_EQ(m_Driver.screenName(), "ScenePrologue");
    EXPECT_EQ(m_Driver.sequence(), ScenePrologue::SeqSceneNext);
    EXPECT_EQ(m_Driver.seqStep(), -1);
    m_Driver.step(60);
    EXPECT_EQ(m_Driver.screenName(), "ScenePrologue");

    ASSERT_TRUE(
        m_Driver.tapNode(m_Driver.find({velorin::SceneBase::kOverlayLayerTag, NodeTagConnecting}), "the error"));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTitle", kRoadFrames));
    pressStart();
    ASSERT_TRUE(m_Road.toArrival());
    EXPECT_EQ(m_Driver.screenName(), "ScenePrologue");
}

// The prologue save from the tutorial quest scene, and a failure at each of its requests: the
// next launch resumes by the steps the server holds. Step 1 missing, the prologue plays again
// whatever quest 1's clear says, builds its record, and saves with the prologue save once more.
TEST_F(ScenePrologueTest, APrologueSaveFailedAtAnyRequestResumesAtThePrologueAndSavesAgain)
{
    const std::vector<std::string> save = {"/user/mod",    "/user/get",        "/rental/possession",
                                           "/result/save", "//bar/member/add", "/etc/tutorial/save"};
    using Kind = gameserver::WallClockAnswer::Kind;
    const struct Case {
        size_t failing;
        Kind kind;
        const char* resumesAt;
        bool sameProcess = false; // the error's tap to the title, not a new launch
    } cases[] = {
        {0, Kind::HttpError, "SceneTutorialBasic"},
        {1, Kind::HttpError, "SceneTutorialBasic"},
        {2, Kind::HttpError, "SceneTutorialBasic"},
        {3, Kind::HttpError, "SceneTutorialBasic"},
        // Quest 1 cleared on the server, step 1 not: the clear count is ahead of the steps.
        {4, Kind::HttpError, "SceneTutorialBasic"},
        {5, Kind::HttpError, "SceneTutorialBasic"},
        // The same in the process that failed: its quest record and clear count are left over.
        {4, Kind::HttpError, "SceneTutorialBasic", true},
        {5, Kind::HttpError, "SceneTutorialBasic", true},
        // The steps reached the server; only the answer was lost: the tutorial home follows.
        {5, Kind::AppliedThenLost, "SceneTutorialHome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(save[c.failing] + (c.kind == Kind::AppliedThenLost ? " applied, answer lost" : " refused") +
                     (c.sameProcess ? ", the same process" : ""));
        m_Server->clearScripts();
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
        newActivity("1.0.0");
        playToTutorialQuest();
        expectPrologueStart();

        gameserver::WallClockAnswer failure;
        failure.kind = c.kind;
        failure.times = 1;
        m_Server->script(save[c.failing], failure);
        m_Server->clearRequests();
        endPrologueBattle();
        m_Driver.screen()->doSave();
        ASSERT_TRUE(m_Driver.runUntil([this] { return showsConnectionError(); }, kRoadFrames, "the save's error"));
        EXPECT_EQ(m_Server->paths(), std::vector<std::string>(save.begin(), save.begin() + c.failing + 1));
        EXPECT_FALSE(m_Driver.screen()->getIsPossibleSceneNext());

        const std::string arrival = c.resumesAt == std::string("SceneTutorialBasic") ? "ScenePrologue" : c.resumesAt;
        if (c.sameProcess) {
            ASSERT_TRUE(m_Driver.tapNode(m_Driver.find({velorin::SceneBase::kOverlayLayerTag, NodeTagConnecting}),
                                         "the error"));
            ASSERT_TRUE(m_Driver.waitForScreen("SceneTitle", kRoadFrames));
            pressStart();
            ASSERT_TRUE(m_Road.toArrival());
            EXPECT_EQ(m_Driver.screenName(), arrival);
        } else {
            playRoad(arrival); // a new process on the same device
        }
        if (c.resumesAt != std::string("SceneTutorialBasic"))
            continue;
        const int stage = Playdata::getInstance()->getQuestClearNum(1);
        EXPECT_EQ(stage, c.failing >= 4 ? 1 : 0);
        ASSERT_TRUE(driver::RoadPrologue(m_Driver).play());
        expectPrologueStart();

        m_Server->clearScripts();
        m_Server->clearRequests();
        endPrologueBattle();
        m_Driver.screen()->doSave();
        ASSERT_TRUE(m_Driver.runUntil([this] { return m_Driver.screen()->getIsPossibleSceneNext(); }, kRoadFrames,
                                      "the save again"));
        EXPECT_EQ(m_Server->paths(), save);
        const gameserver::User user = serverUser();
        EXPECT_EQ(user.tutorial, std::vector<int>{1});
        EXPECT_EQ(user.quests.at(1).status, 2);
        ASSERT_FALSE(user.myHeroId.empty());
        EXPECT_EQ(std::count_if(user.heroes.begin(), user.heroes.end(),
                                [&](const gameserver::Hero& hero) { return hero.trnHeroId == user.myHeroId; }),
                  1);
        EXPECT_EQ(user.decks[0][0], user.myHeroId);
        // What the requests carry: the chosen hero's number, the prologue's one-hero clear at level 1,
        // the own hero in the first place of deck 1, and the steps done.
        const auto seen = m_Server->requests();
        ASSERT_EQ(seen.size(), save.size());
        const auto has = [](const std::string& body, const std::string& part) {
            return body.find(part) != std::string::npos;
        };
        EXPECT_TRUE(has(seen[0].jsonData, R"("heroId":"2")")) << seen[0].jsonData;
        EXPECT_TRUE(has(seen[3].jsonData, R"("clear":"true")")) << seen[3].jsonData;
        EXPECT_TRUE(has(seen[3].jsonData, R"("heros":[{"trnHeroId":")" + user.myHeroId + R"(","lv":"1","exp":"0")"))
            << seen[3].jsonData;
        EXPECT_TRUE(has(seen[4].jsonData, R"("deckNo":"1","memberId":")" + user.myHeroId + R"(","location":"1")"))
            << seen[4].jsonData;
        EXPECT_TRUE(has(seen[5].jsonData, R"("progress":[{"progressId":"1"}])")) << seen[5].jsonData;
    }
}

} // namespace
