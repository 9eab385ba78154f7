// The tutorial form of the quest cockpit (no pause button) on a test screen: it reads the
// tutorial runner's heroes and its special-attack switch.

#include "Scene/ScreenFixture.h"

#include "System/Character/HbdWarrior.h"
#include "System/HbdPlaydata.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Label.h"

using velorin::SceneBase;

// Checks the overlay of a TestScreen whose heroes come from the TutorialManager singleton. The
// fixture logs in, starts a prologue quest record and hands four warriors to the runner before the
// screen starts, so the cockpit finds them there. The tests then change the runner, the player
// data or the screen, step frames, and read the overlay's nodes back by tag.
class SceneBaseCockpitTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logInAndLoad();
        // This has to precede the loop, which takes its hero ids from the quest record.
        pd->initDataQuestPrologue()->questId = 2;
        // The runner keeps its heroes back to front: the cockpit orders them by party position.
        const std::vector<SPlaydataHero>& heroes = pd->getDataQuest()->heroes;
        // For i = 0 the line is 4 and the hero is heroes[3]; for i = 3 the line is 1 and the hero
        // is heroes[0]. The record must therefore hold at least four heroes.
        for (int i = 0; i < 4; ++i) {
            const int line = 4 - i;
            const velorinengine::SHeroInfo* info =
                velorinengine::VleIF::getInstance()->getHeroInfo(heroes[static_cast<size_t>(line - 1)].heroId);
            // The next line dereferences info. A fatal failure here leaves SetUp and skips the
            // test body, but TearDown still runs.
            ASSERT_NE(info, nullptr);
            TutorialManager::getInstance()->setHero(i, Warrior::create(*info, line, engine::Vec2(320, 372), true));
        }
        m_Screen = startScreen(0, 0, CmMenuQuestNoPause);
        ASSERT_NE(m_Screen, nullptr);
    }
    void TearDown() override
    {
        // The runner is a singleton, so without this its heroes would carry over into the next
        // test.
        TutorialManager::deleteInstance();
        ScreenFixture::TearDown();
    }

    engine::Node* cockpit(int tag) { return m_Driver.find({SceneBase::kOverlayLayerTag, tag}); }
    // One level deeper than cockpit(): the tags here belong to children of the party strip. Both
    // give null for an absent node.
    engine::Node* strip(int tag) { return m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagPartyStrip, tag}); }

    TestScreen* m_Screen = nullptr;
};

TEST_F(SceneBaseCockpitTest, TutorialCockpitShowsTheRunnersHeroesByPartyPositionWithoutPause)
{
    ASSERT_NE(cockpit(NodeTagPauseButton), nullptr);
    EXPECT_FALSE(cockpit(NodeTagPauseButton)->isVisible());
    std::vector<Hero*> heroes = TutorialManager::getInstance()->getHeros();
    Hero* first = heroes[3]; // line 1
    // The label is compared with what the getter returns, not with -7, so the test does not settle
    // how a negative value is stored.
    first->setNowHitPoint(-7);
    // The label is read only after a frame, in which the cockpit takes over the new hit points.
    m_Driver.step();
    auto* label = dynamic_cast<engine::Label*>(strip(SceneBase::kHpTextTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "HP " + std::to_string(first->getNowHitPoint()));
    auto* last = dynamic_cast<engine::Label*>(strip(SceneBase::kHpTextTag + 3));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getString(), "HP " + std::to_string(heroes[0]->getNowHitPoint()));

    // One leader mark however often it is asked for; any other value takes it away.
    m_Screen->setLeaderMark(1, 2);
    m_Screen->setLeaderMark(1, 2);
    engine::Node* partyStrip = cockpit(NodeTagPartyStrip);
    int marks = 0;
    // Counting the children by tag exposes a duplicate, which a lookup by tag could hide by
    // returning a single node.
    for (engine::Node* child : partyStrip->getChildren())
        marks += child->getTag() == SceneBase::kLeaderMarkTag + 2 ? 1 : 0;
    EXPECT_EQ(marks, 1);
    m_Screen->setLeaderMark(0, 2);
    EXPECT_EQ(strip(SceneBase::kLeaderMarkTag + 2), nullptr);
}

TEST_F(SceneBaseCockpitTest, TutorialGaugeLightsOnlyWithTheRunnersSpecialSwitchAndItsGuideKeepsBobbing)
{
    // The gauge value alone must not light anything, as the runner's switch has not been set yet.
    pd->setSpGaugeValue(100);
    m_Driver.step(2);
    EXPECT_FALSE(m_Screen->getGaugeEffect());
    EXPECT_FALSE(cockpit(NodeTagSpAtkGuide)->isVisible());
    EXPECT_FALSE(cockpit(NodeTagGaugeGlow)->isVisible());

    TutorialManager::getInstance()->setEnableGuardFlag(TutorialGuardSpecialAttack, true);
    m_Driver.step();
    EXPECT_TRUE(m_Screen->getGaugeEffect());
    EXPECT_TRUE(cockpit(NodeTagSpAtkGuide)->isVisible());
    // The quest's guide fades after 6 s; the tutorial's stays.
    m_Driver.step(7 * 60);
    EXPECT_EQ(cockpit(NodeTagSpAtkGuide)->getOpacity(), 255);

    // The test leaves the gauge value alone here, so the guide's disappearance comes from the
    // switch.
    TutorialManager::getInstance()->setEnableGuardFlag(TutorialGuardSpecialAttack, false);
    m_Driver.step();
    EXPECT_FALSE(cockpit(NodeTagSpAtkGuide)->isVisible());
}

TEST_F(SceneBaseCockpitTest, LowerCockpitPutsThePartyAndTheGaugeAtTheBottom)
{
    // This replaces the fixture's screen. cockpit() searches through the driver, so from here on
    // it reads the new screen and not m_Screen.
    TestScreen* lower = startScreen(0, 0, CmMenuQuestLower);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(cockpit(NodeTagPauseButton), nullptr);
    ASSERT_NE(cockpit(NodeTagPartyStrip), nullptr);
    ASSERT_NE(cockpit(NodeTagGaugeBar), nullptr);
    EXPECT_LT(cockpit(NodeTagPartyStrip)->getPositionY(), 568);
    EXPECT_LT(cockpit(NodeTagGaugeBar)->getPositionY(), 568);
    EXPECT_TRUE(m_Driver.showsText("てすと"));
    m_Driver.step(2);
    EXPECT_EQ(m_Driver.screen(), lower);
}

// The cockpit form of the status writes: the overlay's texts of the tags, none made when absent.
TEST_F(SceneBaseCockpitTest, ScoreCoinAndGemsWriteTheOverlayTexts)
{
    m_Screen->setScore(1234);
    m_Screen->setCoin(56);
    m_Screen->setJem(7); // the cockpit has no gem text
    EXPECT_EQ(cockpit(SceneBase::kJemTextTag), nullptr);
    for (const auto& [tag, text] :
         {std::pair{SceneBase::kScoreTextTag, "1234"}, std::pair{SceneBase::kCoinTextTag, "56"}}) {
        auto* label = dynamic_cast<engine::Label*>(cockpit(tag));
        ASSERT_NE(label, nullptr) << tag;
        EXPECT_EQ(label->getString(), text);
    }
    // With an empty label under the tag, the same setJem call now has a node to write to. This
    // shows that the earlier call made no text because the node was absent.
    m_Screen->getOverlayLayer()->addChild(engine::Label::createWithSystemFont("", "Arial", 20), 0,
                                          SceneBase::kJemTextTag);
    m_Screen->setJem(7);
    EXPECT_EQ(dynamic_cast<engine::Label*>(cockpit(SceneBase::kJemTextTag))->getString(), "7");
}
