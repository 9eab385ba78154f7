#include "PopupFixture.h"

#include "Layer/HbdLayerResultMission.h"
#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "VelorinEngine/VleIF.h"

#include "engine/ScrollView.h"

using velorin::LayerResultMission;

class LayerResultMissionTest : public PopupFixture {
protected:
    // Quest 2: main "8 kills" (a gold reward), sub "2 of material 1" (a material reward).
    void playQuest(int kills, int materials)
    {
        SPlaydataQuest* quest = pd->initDataQuest(2, SPlaydataFriend{});
        quest->enemyKillCnt = {{1, kills}};
        quest->itemMaterial = {{1, materials}};
    }
    LayerResultMission* open(velorin::EResultSuccessAnimeKind anime)
    {
        LayerResultMission* popup = LayerResultMission::create(nullptr, nullptr, velorin::ResultMissionKindQuest,
                                                               {[this] { ++m_Calls; }}, "title_result", anime);
        if (popup != nullptr)
            overlay()->addChild(popup, 6000);
        return popup;
    }
    engine::Node* stamp(LayerResultMission* popup, int row)
    {
        auto* list = popup->getChildByTag(LayerResultMission::kWindowTag)
                         ->getChildByTag<engine::ScrollView*>(LayerResultMission::kListTag);
        engine::Node* node = list != nullptr ? list->getChildByTag(LayerResultMission::kFirstRowTag + row) : nullptr;
        return node != nullptr ? node->getChildByTag(LayerResultMission::kStampTag) : nullptr;
    }
    // Frames until the callback ran; -1 within the cap.
    int framesToCallback(int cap)
    {
        for (int frame = 1; frame <= cap; ++frame) {
            m_Driver.step();
            if (m_Calls > 0)
                return frame;
        }
        return -1;
    }

    int m_Calls = 0;
};

TEST_F(LayerResultMissionTest, SlidingStampsAndRewardsDelayTheCallback)
{
    playQuest(9, 2);
    LayerResultMission* popup = open(velorin::SuccessAnimeSlide);
    m_Driver.step(3);
    ASSERT_EQ(popup->getStep(), 2);
    EXPECT_EQ(popup->getAchieved(), (std::vector<bool>{true, true}));
    ASSERT_NE(stamp(popup, 0), nullptr);
    ASSERT_NE(stamp(popup, 1), nullptr);
    EXPECT_FLOAT_EQ(stamp(popup, 0)->getPositionX(), 670.0f);
    // Stamps 0.3 and 0.6 s, two rewards 1 s each, then 3.7 s.
    EXPECT_NEAR(popup->getCallbackDelay(), 6.3f, 1e-4f);
    const int frames = framesToCallback(420);
    EXPECT_NEAR(frames, 378, 2);
    EXPECT_FLOAT_EQ(stamp(popup, 0)->getPositionX(), 30.0f);
}

TEST_F(LayerResultMissionTest, StatusViewStampsAtOnceAndOnlyTheMetMissions)
{
    playQuest(2, 2); // only the sub mission
    LayerResultMission* popup = open(velorin::SuccessAnimeAtOnce);
    m_Driver.step(3);
    EXPECT_EQ(popup->getAchieved(), (std::vector<bool>{false, true}));
    EXPECT_EQ(stamp(popup, 0), nullptr);
    ASSERT_NE(stamp(popup, 1), nullptr);
    EXPECT_FLOAT_EQ(stamp(popup, 1)->getPositionX(), 30.0f);
    EXPECT_NEAR(framesToCallback(300), 222, 2);
}

TEST_F(LayerResultMissionTest, WithoutAnimationNoCallbackAndWithoutQuestNoWindow)
{
    LayerResultMission* waiting = open(velorin::SuccessAnimeNone);
    m_Driver.step(10);
    EXPECT_EQ(waiting->getStep(), 0);
    EXPECT_EQ(waiting->getChildByTag(LayerResultMission::kWindowTag), nullptr);

    playQuest(9, 2);
    LayerResultMission* still = open(velorin::SuccessAnimeNone);
    EXPECT_EQ(framesToCallback(400), -1);
    EXPECT_EQ(still->getStep(), 2);
    EXPECT_EQ(waiting->getStep(), 2); // built once a quest is in progress
}

// A quest that lists a sub mission before its main one: the list puts main missions first, and
// each stamp still lands on its own mission's row, the same missions the result rewards.
TEST_F(LayerResultMissionTest, StampsLandOnTheRowsOfTheirMissionsWhenSubMissionsComeFirst)
{
    auto* info = const_cast<velorinengine::SQuestInfo*>(velorinengine::VleIF::getInstance()->getQuestInfo(2));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->missions.size(), 2u);
    std::swap(info->missions[0], info->missions[1]); // sub "2 of material 1", then main "8 kills"
    playQuest(2, 2);                                 // only the sub mission is met
    LayerResultMission* popup = open(velorin::SuccessAnimeAtOnce);
    m_Driver.step(3);
    EXPECT_EQ(popup->getAchieved(), (std::vector<bool>{true, false}));
    EXPECT_EQ(popup->getAchieved(), ResultRules::checkMissions(*info, *Playdata::getInstance()->getDataQuest()).met);
    EXPECT_EQ(stamp(popup, 0), nullptr); // row 0: the main mission, not met
    EXPECT_NE(stamp(popup, 1), nullptr); // row 1: the sub mission
    std::swap(info->missions[0], info->missions[1]);
}
