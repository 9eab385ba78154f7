// The game-over popup on a test screen, for what the screen tests of a wipe-out do not reach:
// the free revival of a new player, the gems charged once however often Yes is answered, and a
// revival that cannot hang (no heroes, an effect that never ends).

#include "Layer/PopupFixture.h"

#include "Layer/HbdLayerGameOver.h"
#include "Scene/SceneFactory.h"
#include "System/Character/HbdHero.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdPlaydata.h"
#include "VelorinEngine/VleIF.h"

#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"

using namespace velorin;

namespace {

// Drives the game-over popup by calling its button handlers directly and by tapping its talk,
// while the screen driver steps its states. A revival goes through the gem payment or the free
// talk and ends in the continue callback; a retire leads to another screen. The fixture counts the
// continues and prepares a save that gets no free revival, so the test that wants one changes the
// clear count before it opens the popup.
constexpr int kTag = 2300007;

class LayerGameOverTest : public PopupFixture {
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        // The sound files appear only after the base fixture has set up, so the engine's file
        // lookup is told about the change once they are written.
        for (int se : {15, 37, 38})
            std::ofstream(m_Root / "Sound" / Sound::getSeFileName(static_cast<ESoundSe>(se))) << "ogg";
        engine::FileUtils::shared().noteFilesChanged();
        pd->compTutorial(LayerGameOver::kGameOverTutorial);
        // With three clears the popup asks for gems; the free revival test lowers the count to 2.
        pd->setClearQuest(1, 3);
    }

    LayerGameOver* openPopup(int heroes)
    {
        LayerGameOver* popup = LayerGameOver::create(
            {[this] { ++m_Continued; }}, [](const SPaymentInfo&) {},
            [] { return velorin::SceneFactory::createRetireResult(); });
        std::vector<Hero*> party;
        for (int i = 0; i < heroes; ++i) {
            Warrior* hero = Warrior::create(*velorinengine::VleIF::getInstance()->getHeroInfo(1), i + 1,
                                            engine::Vec2(320, 372), true);
            m_Screen->addChild(hero, 1);
            party.push_back(hero);
        }
        // The heroes are handed over before the popup joins the overlay. With 0 heroes the party
        // is an empty list, which the popup has to accept.
        popup->setHeroes(party);
        overlay()->addChild(popup, 6000, kTag);
        return popup;
    }

    bool waitState(LayerGameOver* popup, int state, int step, int frames)
    {
        return m_Driver.runUntil([=] { return popup->getState() == state && popup->getStep() == step; }, frames,
                                 "state " + std::to_string(state) + " step " + std::to_string(step));
    }

    int m_Continued = 0;
};

TEST_F(LayerGameOverTest, TwoClearsOfStageOneGetTheFreeRevivalAfterThreeTalkPages)
{
    pd->setClearQuest(1, 2);
    const unsigned gems = pd->getValCharge();
    LayerGameOver* popup = openPopup(2);
    const int revivalSounds = plays(38);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(waitState(popup, LayerGameOver::StateFreeRevival, -1, 300));
        // The talk is looked up anew for each page, because a node kept from the page before may
        // no longer be the one shown.
        engine::Node* talk = popup->getChildByTag(LayerGameOver::kTalkTag);
        ASSERT_NE(talk, nullptr);
        m_Driver.step(30);
        ASSERT_TRUE(m_Driver.tapNode(talk, "talk page"));
    }
    EXPECT_EQ(popup->getChildByTag(LayerGameOver::kBannerTag), nullptr);
    ASSERT_TRUE(m_Driver.runUntil([this] { return m_Continued > 0; }, 400, "the continue"));
    // The extra steps give a second continue the time to show itself in the count.
    m_Driver.step(30);
    EXPECT_EQ(m_Continued, 1);
    EXPECT_EQ(popup->getChildByTag(LayerGameOver::kMissionTag), nullptr) << "no mission status";
    EXPECT_EQ(pd->getValCharge(), gems);
    EXPECT_EQ(plays(38), revivalSounds + 1);
}

TEST_F(LayerGameOverTest, YesOnTheGemQuestionTwiceWhileTheWindowClosesChargesOnce)
{
    pd->setValCharge(20); // exactly the price
    LayerGameOver* popup = openPopup(1);
    popup->yesRecoverCb();
    ASSERT_TRUE(waitState(popup, LayerGameOver::StatePay, -1, 10));
    EXPECT_EQ(popup->getBuyInfo().price, 20);
    EXPECT_EQ(popup->getBuyInfo().haveNum, 20);
    // Both calls come before another step runs, while the window is still closing. One charge
    // leaves 20 - 20 = 0.
    popup->yesJemUseCb();
    popup->yesJemUseCb();
    m_Driver.step(30);
    EXPECT_EQ(pd->getValCharge(), 0u);
    EXPECT_EQ(popup->getState(), LayerGameOver::StateRevive);
}

TEST_F(LayerGameOverTest, ARevivalEndsWithoutHeroesAndDespiteAnEndlessEffect)
{
    for (int heroes : {0, 1}) {
        SCOPED_TRACE(heroes);
        m_Continued = 0;
        pd->setValCharge(100);
        LayerGameOver* popup = openPopup(heroes);
        popup->yesRecoverCb();
        ASSERT_TRUE(waitState(popup, LayerGameOver::StatePay, -1, 10));
        popup->yesJemUseCb();
        if (heroes == 1) {
            ASSERT_TRUE(waitState(popup, LayerGameOver::StateRevive, 2, 120));
            // An effect whose file emits for ever.
            engine::Node* hero = m_Screen->getChildren().back();
            // The popup sits on the overlay, so the last child of the screen is the hero that
            // openPopup added.
            auto* effect = dynamic_cast<engine::ParticleSystem*>(hero->getChildByTag(LayerGameOver::kReviveEffectTag));
            ASSERT_NE(effect, nullptr);
            effect->setDuration(-1);
            effect->resetSystem();
        }
        // The wait covers the popup's own limit for the effect, its end frames and 120 more. The
        // endless effect never finishes by itself, so the continue can come only from that limit.
        ASSERT_TRUE(m_Driver.runUntil([this] { return m_Continued > 0; },
                                      LayerGameOver::kReviveEffectFrameLimit + LayerGameOver::kReviveEndFrames + 120,
                                      "the continue"));
        // The next round opens its popup under the same tag, so this one is taken away first.
        popup->removeFromParent();
    }
}

TEST_F(LayerGameOverTest, ARetireWithoutAQuestRecordGoesHomeInsteadOfToNoScreen)
{
    // The missing quest record is the condition under test: without it the retire shows the failed
    // title and then has to reach the home screen.
    ASSERT_EQ(pd->getDataQuest(), nullptr);
    LayerGameOver* popup = openPopup(1);
    popup->yesRetireCb();
    m_Driver.step(90);
    EXPECT_NE(m_Driver.findPicture("quest_messtitl_failed.png"), nullptr);
    EXPECT_TRUE(m_Driver.waitForScreen("SceneHome", 300));
}

} // namespace
