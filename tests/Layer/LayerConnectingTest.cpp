// The network-wait layer: its states by delay, finish and error, and the touches it takes.

#include "Scene/ScreenFixture.h"

#include "Layer/HbdLayerConnecting.h"

#include "engine/Label.h"

using namespace velorin;

// Starts a test screen and drives the wait layer through the screen's own start, finish and error
// calls, as a real network request would.
class LayerConnectingTest : public ScreenFixture {
protected:
    LayerConnecting* open(float delay)
    {
        m_Screen = startScreen(SaveTypeHome, 0);
        m_Screen->startConnecting(delay);
        return layer();
    }
    // Looks the layer up by its tag and gives null if none is there or the node has another type.
    LayerConnecting* layer()
    {
        return dynamic_cast<LayerConnecting*>(m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
    }
    // Searches by type and not by tag, so a layer that is still closing is found whatever its tag
    // is.
    bool anyWaitLayer()
    {
        for (engine::Node* child : m_Screen->getOverlayLayer()->getChildren())
            if (dynamic_cast<LayerConnecting*>(child) != nullptr)
                return true;
        return false;
    }
    std::string text(const char* key) { return Localization::getInstance()->getString(key, ""); }

    TestScreen* m_Screen = nullptr;
};

TEST_F(LayerConnectingTest, TheWindowShowsAfterTheDelayOrAtOnce)
{
    struct Case {
        float delay;
        int framesWithoutWindow; // frames that pass with no window
    };
    // One frame for the update that makes the window; the 3 s delay ends on frame 180 or 181.
    for (const Case c : {Case{0.0f, 0}, Case{3.0f, 179}}) {
        SCOPED_TRACE(c.delay);
        LayerConnecting* wait = open(c.delay);
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->getState(), c.delay > 0 ? LayerConnecting::StateDelay : LayerConnecting::StateShown);
        // With no delay this is step(0): the state is already shown, but the window is made by the
        // next update. With 3 s, 179 frames pass without a window, and the up to 3 frames below
        // allow for either frame on which the delay can end.
        m_Driver.step(c.framesWithoutWindow);
        EXPECT_FALSE(wait->isWindowMade());
        ASSERT_TRUE(m_Driver.runUntil([&] { return wait->isWindowMade(); }, 3, "the window"));
        EXPECT_EQ(wait->getState(), LayerConnecting::StateShown);
        EXPECT_TRUE(m_Driver.showsText(text("inapp_connecting_msg")));
        EXPECT_GT(wait->getFigure()->getNumberOfRunningActions(), 0u) << "the figure runs";
    }
}

TEST_F(LayerConnectingTest, AFinishBeforeTheDelayShowsNothingAndRemovesTheLayer)
{
    LayerConnecting* wait = open(3.0f);
    m_Driver.step(10);
    // Ten frames are well inside the 3 s, so no window exists that would need closing, and a
    // single frame is enough for the removal.
    m_Screen->finishConnecting();
    m_Driver.step();
    EXPECT_FALSE(anyWaitLayer());
    EXPECT_FALSE(m_Screen->existConnectingLayer());
    (void)wait;
}

TEST_F(LayerConnectingTest, AFinishWithTheWindowClosesItFirst)
{
    LayerConnecting* wait = open(0.0f);
    m_Driver.step(30);
    m_Screen->finishConnecting();
    // The shrinking takes 18 frames at 60 a second. After 5 the layer must still be there, and 20
    // more are enough for it to go.
    m_Driver.step(5);
    EXPECT_TRUE(anyWaitLayer()) << "the window shrinks for 0.3 s";
    EXPECT_TRUE(wait->isClosing());
    ASSERT_TRUE(m_Driver.runUntil([&] { return !anyWaitLayer(); }, 20, "the removal"));
}

TEST_F(LayerConnectingTest, AnErrorBeforeTheDelayShowsTheWindowAtOnceWithAStillFigure)
{
    LayerConnecting* wait = open(3.0f);
    m_Driver.step(5);
    // No step follows before the checks: the call itself makes the window and stops the figure,
    // without waiting for an update.
    m_Screen->errorConnecting();
    EXPECT_EQ(wait->getState(), LayerConnecting::StateError);
    ASSERT_TRUE(wait->isWindowMade());
    EXPECT_EQ(wait->getMessage()->getString(), text("inapp_connecting_error"));
    EXPECT_EQ(wait->getFigure()->getNumberOfRunningActions(), 0u);
    // Runs past frame 180, where the 3 s delay would have ended, to show that the error state is
    // not replaced by the shown state.
    m_Driver.step(200);
    EXPECT_EQ(wait->getState(), LayerConnecting::StateError) << "the delay no longer changes the state";
}

// Touches: swallowed while waiting (before and after the window shows); after an error the tap
// leads to the title.
TEST_F(LayerConnectingTest, TapsAreSwallowedUntilAnErrorWhoseTapLeadsToTheTitle)
{
    LayerConnecting* wait = open(0.0f);
    // Gives the window time to appear, so the tap meets the layer in its shown state.
    m_Driver.step(2);
    ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
    m_Driver.step(30);
    EXPECT_EQ(wait->getState(), LayerConnecting::StateShown);
    EXPECT_EQ(m_Driver.screenName(), "TestScreen");
    // The screen below counts its own taps; 0 means that the layer kept the touch to itself.
    EXPECT_EQ(m_Screen->taps(), 0);

    m_Screen->errorConnecting();
    ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
    EXPECT_TRUE(m_Driver.waitForScreen("SceneTitle", 200));
}
