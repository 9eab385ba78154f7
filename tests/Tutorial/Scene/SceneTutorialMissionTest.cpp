// The tutorial's quest selection against the local game server: the first visit to the start of
// tutorial quest 2, the second with the stamina lesson to quest 3, the lesson's gold on a purse
// below the price, the script taken from the progress rather than the clear count, and a failed
// quest start.

#include "Tutorial/Scene/TutorialScreenFixture.h"

#include "Layer/HbdLayerStory.h"
#include "System/HbdPlaydataQuest.h"
#include "Tutorial/Scene/HbdSceneTutorialMission.h"
#include "VelorinEngine/VleIF.h"

#include "engine/ScrollView.h"

using namespace velorin;

// Drives the mission screen like a player and checks the screen's sequence steps, the local player
// data and the requests that reached the local server. A test places the player, starts the
// screen, then passes the story, the helper list and the confirmation. The helpers return bool and
// stop at the first failed wait or tap, so a test wraps them in ASSERT_TRUE. Their order matters:
// they wait for particular steps, and a guide's talk has to be tapped away before the step behind
// it is reached.
class SceneTutorialMissionTest : public TutorialScreenFixture {
protected:
    // Any number other than 2 gives the second visit. Quest 2 needs steps 1 and 2 done with one
    // quest cleared; quest 3 needs steps 1 to 4 with two cleared. The rentals fill the two deck
    // places after the own hero.
    void placeForQuest(int quest, int gold = 5000)
    {
        if (quest == 2)
            placePlayer({1, 2}, 1, {{"R81", 81, 400}, {"R26", 26, 400}}, gold);
        else
            placePlayer({1, 2, 3, 4}, 2, {{"R81", 81, 400}, {"R26", 26, 400}}, gold);
    }

    // Null once another screen has taken over, so callers that use the result directly must first
    // have waited for a step of this scene.
    SceneTutorialMission* mission() const { return dynamic_cast<SceneTutorialMission*>(m_Driver.screen()); }

    bool start()
    {
        return m_Driver.start([] { return SceneTutorialMission::createScene(CmMenuMenu, false); }) &&
               m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqBase, 0, 30);
    }

    // Positions count from 0 while quests count from 1: position 1 is quest 2 and position 2 is
    // quest 3.
    bool tapQuest(int position)
    {
        return m_Driver.tapNode(mission()->getQuestButton(position), "quest " + std::to_string(position));
    }

    // The story's pages tapped through, then the start question answered yes.
    bool readStoryAndSayYes()
    {
        // The condition does the tapping itself: it returns false after a page so that the run
        // goes on, and true once the step has left the story wait.
        if (!m_Driver.runUntil(
                [this] {
                    if (m_Driver.seqStep() != SceneTutorialMission::DetailWaitStory)
                        return true;
                    // The story or its page may not be there on a given frame; both lookups then
                    // give null and the loop tries again on a later one.
                    engine::Node* story = m_Driver.screen()->getChildByTag(LayerStory::kTag);
                    engine::Node* page = story != nullptr ? story->getChildByTag(LayerStory::kTalkTag) : nullptr;
                    // The extra 30 frames let the tapped page react before the next look, so one
                    // page is not tapped repeatedly.
                    if (page != nullptr && m_Driver.tapNode(page, "story page"))
                        m_Driver.step(30);
                    return false;
                },
                600, "the story"))
            return false;
        return answerWhenAsked(SceneTutorialMission::kYesNo, true);
    }

    // From the helpers to the tutorial quest scene: a helper chosen, the talks, start.
    bool chooseHelperAndStart(int talksBeforeStart)
    {
        // Step 2 is where a helper can be chosen. On the first visit a talk holds the list at step
        // 1, so the caller taps it away beforehand.
        if (!m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqFriendList, 2, 300) || !settle())
            return false;
        if (!m_Driver.tapNode(mission()->getHelperChooseButton(0), "the helper"))
            return false;
        // With talks to come the confirmation is caught at step 1; without them it is expected
        // straight at step 3, where the start button is used.
        if (!m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqQuestConf, talksBeforeStart ? 1 : 3, 300))
            return false;
        for (int i = 0; i < talksBeforeStart; ++i)
            if (!tapTalk())
                return false;
        // Returns as soon as start is tapped. The quest start's answer is still open then, so the
        // caller waits for the next screen or for the error.
        return m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqQuestConf, 3, 60) && settle() &&
               m_Driver.tapNode(mission()->getStartButton(), "start");
    }

    int questStamina(int quest) const
    {
        const velorinengine::SQuestInfo* info = velorinengine::VleIF::getInstance()->getQuestInfo(quest);
        // A quest without master data counts as costing nothing.
        return info != nullptr ? info->stamina : 0;
    }
};

TEST_F(SceneTutorialMissionTest, TheFirstVisitOpensOnlyQuestTwoAndStartsItWithOneDummyHelper)
{
    placeForQuest(2);
    ASSERT_TRUE(start());
    EXPECT_EQ(mission()->getStage(), 1);
    // Only the middle of the three buttons, quest 2, may take touches and carry the arrow.
    for (int position = 0; position < 3; ++position) {
        auto* button = dynamic_cast<engine::Widget*>(mission()->getQuestButton(position));
        ASSERT_NE(button, nullptr) << position;
        EXPECT_EQ(button->isTouchEnabled(), position == 1) << position;
        EXPECT_EQ(findTag(button, SceneTutorialMission::kArrow) != nullptr, position == 1) << position;
    }
    ASSERT_TRUE(tapTalk());
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqBase, 1, 30));
    ASSERT_TRUE(settle() && tapQuest(1));
    ASSERT_TRUE(readStoryAndSayYes());
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqFriendList, 1, 300));
    EXPECT_EQ(NetCom::getInstance()->getQuestUseFriend().size(), 1u);
    ASSERT_TRUE(tapTalk());
    // Read before the start, because a successful start takes the quest's cost from it.
    const int stamina = pd->getValStamina();
    ASSERT_TRUE(chooseHelperAndStart(2));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialBasic", 300));
    // The requests were cleared after the player was loaded, so this list holds only what the
    // screen itself sent.
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/log/start"}) << "the tutorial's save sends nothing";
    ASSERT_EQ(bodiesOf("/log/start").size(), 1u);
    EXPECT_NE(bodiesOf("/log/start")[0].find("\"questId\":\"2\""), std::string::npos) << bodiesOf("/log/start")[0];
    const SPlaydataQuest* quest = pd->getDataQuest();
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->questId, 2);
    EXPECT_EQ(quest->friendData.hero.heroId, CmUtil::makeDummyFriendTutorial(0).hero.heroId);
    // The cost stops at zero: a player with less stamina than the quest asks ends with 0, not a
    // negative value.
    EXPECT_EQ(pd->getValStamina(), std::max(0, stamina - questStamina(2)));
}

TEST_F(SceneTutorialMissionTest, TheSecondVisitTeachesTheGoldRefillThenStartsQuestThree)
{
    placeForQuest(3);
    ASSERT_TRUE(start());
    EXPECT_EQ(mission()->getStage(), 2);
    // The lesson needs an empty gauge, whatever stamina the loads brought.
    EXPECT_EQ(pd->getValStamina(), 0);
    // A tap on another quest only brings the guide's word; the list keeps scrolling.
    ASSERT_TRUE(settle() && tapQuest(1));
    m_Driver.step();
    EXPECT_EQ(m_Driver.sequence(), SceneTutorialMission::SeqBase);
    EXPECT_TRUE(talkSays("comment_tutorial_mission_2_msg2"));
    auto* list = dynamic_cast<engine::ScrollView*>(findOnScreen(SceneTutorialMission::kListView));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isTouchEnabled());
    ASSERT_TRUE(tapQuest(2));
    ASSERT_TRUE(readStoryAndSayYes());
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqQuestDetail,
                                                       SceneTutorialMission::LessonLackMessage, 60));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneTutorialMission::kMessage) != nullptr; }, 60,
                                  "the stamina message"));
    ASSERT_TRUE(settle() && tapMessageButton());
    // The lesson's talks have consecutive step numbers, so the counter serves both as the step
    // awaited and as the label of a failure.
    for (int step = SceneTutorialMission::LessonFirstTalk; step <= SceneTutorialMission::LessonLastTalk; ++step) {
        ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqQuestDetail, step, 60)) << step;
        ASSERT_TRUE(tapTalk()) << step;
    }
    // Taken before both answers, so a charge on the no would show up too: 5000 must become 4000,
    // not 3000.
    const unsigned gold = pd->getValGold();
    // A no costs nothing and brings the same question again; only the yes moves on to the gauge.
    ASSERT_TRUE(answerWhenAsked(SceneTutorialMission::kYesNo, false));
    ASSERT_TRUE(answerWhenAsked(SceneTutorialMission::kYesNo, true));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqQuestDetail,
                                                       SceneTutorialMission::LessonGauge, 60));
    EXPECT_EQ(pd->getValGold(), gold - 1000);
    // One point of stamina a frame, then full.
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqQuestDetail,
                                                       SceneTutorialMission::LessonFull, pd->getValStaminaMax() + 3));
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    ASSERT_TRUE(tapTalk());
    ASSERT_TRUE(answerWhenAsked(SceneTutorialMission::kYesNo, true));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqFriendList, 2, 300));
    EXPECT_EQ(NetCom::getInstance()->getQuestUseFriend().size(), 4u);
    // No talks on this visit, so the confirmation is awaited directly at step 3.
    ASSERT_TRUE(chooseHelperAndStart(0));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialBasic", 300));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/log/start"}) << "the refill is the lesson's own";
    EXPECT_NE(bodiesOf("/log/start")[0].find("\"questId\":\"3\""), std::string::npos) << bodiesOf("/log/start")[0];
    ASSERT_NE(pd->getDataQuest(), nullptr);
    EXPECT_EQ(pd->getDataQuest()->questId, 3);
    EXPECT_EQ(pd->getDataQuest()->friendData.hero.heroId, CmUtil::makeDummyFriendTutorial(1).hero.heroId);
    // The refill left the gauge full, so what remains is the maximum less quest 3's cost.
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax() - questStamina(3));
}

TEST_F(SceneTutorialMissionTest, TheLessonsGoldNeverWrapsBelowZero)
{
    // 300 gold against a price of 1000. A plain unsigned 32-bit subtraction would give 4294966596
    // instead of stopping at 0.
    placeForQuest(3, 300);
    ASSERT_TRUE(start());
    ASSERT_TRUE(settle() && tapQuest(2) && readStoryAndSayYes());
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneTutorialMission::kMessage) != nullptr; }, 60,
                                  "the stamina message"));
    ASSERT_TRUE(settle() && tapMessageButton());
    for (int step = SceneTutorialMission::LessonFirstTalk; step <= SceneTutorialMission::LessonLastTalk; ++step)
        ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqQuestDetail, step, 60) && tapTalk())
            << step;
    // The talks alone take no gold; the purse changes after the yes.
    EXPECT_EQ(pd->getValGold(), 300u);
    ASSERT_TRUE(answerWhenAsked(SceneTutorialMission::kYesNo, true));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqQuestDetail,
                                                       SceneTutorialMission::LessonGauge, 60));
    EXPECT_EQ(pd->getValGold(), 0u);
}

// The clear count and the steps are written by separate requests; the visit follows the steps.
TEST_F(SceneTutorialMissionTest, TheVisitFollowsTheStepsDoneNotTheClearCount)
{
    // The first and third rows have a clear count ahead of the steps, the second one behind them.
    // With steps 1 and 2 done and two quests cleared, the screen must still be at stage 1 with
    // quest 2.
    const struct Case {
        std::initializer_list<int> steps;
        int cleared;
        int stage;
        int quest;
    } cases[] = {
        {{1, 2}, 2, 1, 2},
        {{1, 2, 3, 4}, 1, 2, 3},
        {{1, 2, 3, 4}, 3, 2, 3},
    };
    for (const Case& c : cases) {
        // The clear count differs in each row, so it is enough to tell which case failed.
        SCOPED_TRACE(c.cleared);
        placePlayer(c.steps, c.cleared, {{"R81", 81, 400}, {"R26", 26, 400}});
        ASSERT_TRUE(start());
        EXPECT_EQ(mission()->getStage(), c.stage);
        EXPECT_EQ(mission()->getStartQuest(), c.quest);
        // The stage doubles as the button position: stage 1 opens position 1, which is quest 2.
        auto* open = dynamic_cast<engine::Widget*>(mission()->getQuestButton(c.stage));
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->isTouchEnabled());
    }
}

TEST_F(SceneTutorialMissionTest, AFailedQuestStartShowsTheErrorAndStartsNothing)
{
    placeForQuest(2);
    ASSERT_TRUE(start());
    ASSERT_TRUE(tapTalk() && settle() && tapQuest(1) && readStoryAndSayYes());
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialMission>(SceneTutorialMission::SeqFriendList, 1, 300));
    ASSERT_TRUE(tapTalk());
    const int stamina = pd->getValStamina();
    // Set only now, after the loads and the talks, so that the single failure falls on the quest
    // start.
    failOnce("/log/start");
    ASSERT_TRUE(chooseHelperAndStart(2));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 400, "the error"));
    EXPECT_EQ(m_Driver.screenName(), "SceneTutorialMission");
    // The sequence rests at step -1 while the error is up.
    EXPECT_EQ(m_Driver.seqStep(), -1);
    // Stamina must not be spent when the server did not accept the start.
    EXPECT_EQ(pd->getValStamina(), stamina);
}
