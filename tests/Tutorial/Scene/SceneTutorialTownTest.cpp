// The tutorial's town walk over a runner holding four heroes: the help, an exit reached before
// the townsperson's talk and after it, the talk with the person riding on the front hero, the
// mission question and the way to the tutorial result.

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerDescription.h"
#include "System/Character/HbdHero.h"
#include "System/Character/HbdNavigator.h"
#include "System/Character/HbdWarrior.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
#include "Tutorial/Scene/HbdSceneTutorialTown.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Sprite.h"

using velorin::SceneTutorialTown;

namespace {

constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
constexpr int kOverlay = velorin::SceneBase::kOverlayLayerTag;
constexpr int kTownQuest = 4; // a quest whose first phase has a town

class SceneTutorialTownTest : public PopupFixture {
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        pd->initDataQuestPrologue()->questId = kTownQuest;
        TutorialManager* run = TutorialManager::getInstance();
        for (int line = 1; line <= 4; ++line) {
            Warrior* hero = Warrior::create(*velorinengine::VleIF::getInstance()->getHeroInfo(line), line,
                                            engine::Vec2(320, 372), true);
            m_Screen->addChild(hero, 1); // still on the screen before
            run->setHero(line - 1, hero);
        }
    }
    void TearDown() override
    {
        TutorialManager::deleteInstance();
        PopupFixture::TearDown();
    }

    SceneTutorialTown* town() const { return dynamic_cast<SceneTutorialTown*>(m_Driver.screen()); }
    std::string talkText() const
    {
        engine::Node* talk = m_Driver.find({kOverlay, dialogtag::kTalkDialog});
        std::string text;
        for (const std::string& line : talk != nullptr ? m_Driver.labelTexts(talk) : std::vector<std::string>{})
            text += line;
        return text;
    }
    static std::string said(const char* key) { return Localization::getInstance()->getString(key); }
    bool tapTalkTo(int step)
    {
        m_Driver.step(30); // the talk has opened
        return m_Driver.tap({kOverlay, dialogtag::kTalkDialog}) && m_Driver.waitFor<SceneTutorialTown>(1, step, 60);
    }
    // The node moved onto the front hero (it stays on its map piece, which scrolls on).
    static void putOnFrontHero(engine::Node* node)
    {
        Hero* front = TutorialManager::getInstance()->getHero(0);
        const engine::Vec2 at = front->convertToWorldSpaceAR(engine::Vec2::ZERO);
        node->setPosition(node->getParent()->convertToNodeSpace(at));
    }
    static void putAway(engine::Node* node) { node->setPositionX(-4000); }
    void clearTheWay()
    {
        for (engine::Node* node : town()->getExits())
            putAway(node);
        for (engine::Node* node : town()->getPeople())
            putAway(node);
    }
};

TEST_F(SceneTutorialTownTest, AnExitSendsThePartyOnUntilThePersonsTalkThenLeadsToTheResult)
{
    ASSERT_TRUE(m_Driver.start([] { return SceneTutorialTown::createScene(CmMenuQuestNoPause, false); }));
    ASSERT_NE(town(), nullptr);
    TutorialManager* run = TutorialManager::getInstance();
    EXPECT_EQ(run->getGameLayer(), town());
    EXPECT_EQ(run->getMap(), &town()->getMap());
    for (Hero* hero : run->getHeros()) {
        EXPECT_EQ(hero->getParent(), town());
        EXPECT_FALSE(hero->getIsSkillFire());
    }

    // The help after the walk-in; its button leads to the walk among exits and people.
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialTown>(1, 2, SceneTutorialTown::kWalkInFrames + 10));
    EXPECT_TRUE(run->getEnableGuardFlag(TutorialGuardTouch));
    EXPECT_TRUE(run->getEnableGuardFlag(TutorialGuardLineChange));
    m_Driver.step(30);
    // The field scrolls on under the help: the first piece's person walks by meanwhile.
    m_Driver.step(150);
    ASSERT_TRUE(m_Driver.tap({kScreen, SceneTutorialTown::kHelpTag, velorin::LayerDescription::kWindowTag,
                              velorin::LayerDescription::kButtonTag}));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialTown>(1, 3, 60));
    m_Driver.step();
    ASSERT_EQ(town()->getExits().size(), 4u);
    ASSERT_EQ(town()->getPeople().size(), 4u);
    clearTheWay();

    // An exit before the person's talk: the guide sends the party on, once per arrival.
    engine::Node* exit = town()->getExits().front();
    putOnFrontHero(exit);
    m_Driver.step();
    EXPECT_EQ(talkText(), said("comment_tutorial_quest_3_4_msg1"));
    EXPECT_EQ(town()->getSeqStep(), 3);
    EXPECT_TRUE(town()->getIsRepertExitTouch());
    putOnFrontHero(exit);
    EXPECT_FALSE(town()->checkHitExit()) << "standing on it counts once";
    putAway(exit);
    m_Driver.step();
    EXPECT_FALSE(town()->getIsRepertExitTouch());

    // The person: its talk rides on the front hero, five pages.
    Navigator* person = town()->getPeople()[1];
    engine::Node* piece = person->getParent();
    putOnFrontHero(person);
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialTown>(1, 4, 5));
    m_Driver.step();
    EXPECT_EQ(person->getParent(), run->getHero(0));
    EXPECT_TRUE(person->isVisible());
    EXPECT_FALSE(exit->isVisible());
    EXPECT_EQ(talkText(), said("comment_tutorial_quest_3_2_msg1"));
    for (int step : {7, 8, 9, 10})
        ASSERT_TRUE(tapTalkTo(step)) << step;
    EXPECT_EQ(talkText(), said("comment_tutorial_quest_3_2_msg5"));
    EXPECT_TRUE(town()->getIsLookCustomer());
    EXPECT_TRUE(exit->isVisible());
    ASSERT_TRUE(tapTalkTo(3));
    EXPECT_EQ(person->getParent(), piece) << "back on the piece it was placed on";
    EXPECT_FALSE(person->isVisible());
    putAway(person);

    // The exit now asks about leaving; a no asks again, a yes goes on to the result.
    putOnFrontHero(exit);
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialTown>(1, 12, 5));
    m_Driver.step(30);
    EXPECT_FALSE(run->getEnableGuardFlag(TutorialGuardTouch));
    EXPECT_NE(m_Driver.find({kScreen, SceneTutorialTown::kMissionWindowTag}), nullptr);
    EXPECT_EQ(talkText(), said("comment_tutorial_quest_3_3_msg1"));
    ASSERT_TRUE(m_Driver.tapPicture("commn_button_no_off.png"));
    m_Driver.step(30);
    EXPECT_EQ(talkText(), said("comment_tutorial_quest_3_3_msg2"));
    EXPECT_EQ(town()->getSeqStep(), 12);
    ASSERT_TRUE(m_Driver.tapPicture("commn_button_yes_off.png"));
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialTown>(1, 13, 120));
    EXPECT_NE(m_Driver.find({kScreen, BattleCore::kClearBannerTag}), nullptr);
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialResult", 900));
}

TEST_F(SceneTutorialTownTest, AQuestWithoutATownBuildsNoScene)
{
    pd->getDataQuest()->questId = 2;
    EXPECT_EQ(SceneTutorialTown::createScene(CmMenuQuestNoPause, false), nullptr);
}

} // namespace
