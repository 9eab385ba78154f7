// The scene base's scene, step helpers and network-wait framing, and the screen factory.

#include "Scene/ScreenFixture.h"

#include "Layer/HbdLayerConnecting.h"
#include "Scene/SceneFactory.h"

#include "engine/Actions.h"
#include "engine/AudioEngine.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TransitionFade.h"

#include <algorithm>

using namespace velorin;

namespace {

// Looks the layer up by its tag, so it yields null when no child carries the tag or the tagged
// child has another type. A layer that finishConnecting has told to close no longer has the tag
// and is missed here; waitLayers still finds it.
LayerConnecting* waitLayer(driver::ScreenDriver& driver)
{
    return dynamic_cast<LayerConnecting*>(driver.find({SceneBase::kOverlayLayerTag, NodeTagConnecting}));
}

// Collects wait layers by type instead of by tag, in child order. A layer that is closing and a
// freshly started one both appear, which lets a test tell that the old one is really gone and not
// just untagged.
std::vector<LayerConnecting*> waitLayers(SceneBase* screen)
{
    std::vector<LayerConnecting*> layers;
    for (engine::Node* child : screen->getOverlayLayer()->getChildren())
        if (auto* layer = dynamic_cast<LayerConnecting*>(child))
            layers.push_back(layer);
    return layers;
}

// True when any recorded effect play has the file name of this sound. It tells neither how often
// nor when the sound was played.
bool played(ESoundSe se)
{
    const std::string name = Sound::getSeFileName(se);
    for (const auto& play : engine::AudioEngine::shared().effectPlays())
        if (play.path == name)
            return true;
    return false;
}

} // namespace

class SceneBaseTest : public ScreenFixture {};

TEST_F(SceneBaseTest, TheSceneHoldsTheLayersInTheirOrderAndTheChromeOfItsKind)
{
    TestScreen* screen = nullptr;
    engine::Scene* scene = nullptr;
    ASSERT_TRUE(
        m_Driver.start([&] { return scene = TestScreen::createScene(SaveTypeHome, 0, CmMenuCommonWindow, &screen); }));
    const auto& children = scene->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_NE(dynamic_cast<engine::LayerColor*>(children.at(0)), nullptr);
    EXPECT_EQ(children.at(1), screen->getBaseLayer());
    EXPECT_EQ(children.at(2), screen);
    EXPECT_EQ(children.at(3), screen->getOverlayLayer());
    engine::Node* window = m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagCommonWindow});
    ASSERT_NE(window, nullptr) << "the common window";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->getLocalZOrder(), 90);

    // With the last argument true the result is a transition around the new scene. The call also
    // overwrites screen with the new scene's screen, so findIn must look through the transition to
    // return that one and not the screen started above.
    auto* fade =
        dynamic_cast<engine::TransitionFade*>(TestScreen::createScene(SaveTypeHome, 0, CmMenuNone, &screen, true));
    ASSERT_NE(fade, nullptr) << "fade-in wraps the scene";
    EXPECT_FLOAT_EQ(fade->getDuration(), 2.0f);
    EXPECT_EQ(SceneBase::findIn(fade), screen);
}

// A screen started by a test behaves as one reached by a tab: what its building scheduled runs.
TEST_F(SceneBaseTest, TheDriverKeepsWhatTheScreensBuildingScheduled)
{
    int scheduled = 0;
    bool acted = false;
    ASSERT_TRUE(m_Driver.start([&] {
        engine::Scene* scene = engine::Scene::create();
        // Both the timer and the action are queued while the scene is still being built, before it
        // runs. A zero delay still waits for an update, so neither has fired when the builder
        // returns.
        scene->scheduleOnce([&scheduled](float) { ++scheduled; }, 0.0f, "first scroll");
        scene->runAction(engine::CallFunc::create([&acted] { acted = true; }));
        return scene;
    }));
    m_Driver.step(3);
    // Exactly one call after three steps: the timer was neither dropped when the driver took over
    // the scene nor repeated.
    EXPECT_EQ(scheduled, 1);
    EXPECT_TRUE(acted);
}

TEST_F(SceneBaseTest, StepHelpersMoveTheStepAsTheScreensExpect)
{
    TestScreen* screen = startScreen(SaveTypeHome, 0);
    screen->setSequence(7);
    screen->nextSeqStep();
    screen->nextSeqStepCb(nullptr);
    // Both helpers advance the step by one and leave the sequence alone, so the pair ends at
    // sequence 7, step 2.
    EXPECT_EQ(screen->getSequence(), 7);
    EXPECT_EQ(screen->getSeqStep(), 2);

    bool called = false;
    // The step is parked at -1 until the wait ends. At 60 steps a second, 0.5 seconds are 30
    // steps: after 29 the callback must still be pending, and two more are enough for it to come.
    screen->runStepWait(0.5f, [&] { called = true; });
    EXPECT_EQ(screen->getSeqStep(), -1);
    m_Driver.step(29);
    EXPECT_FALSE(called);
    ASSERT_TRUE(m_Driver.runUntil([&] { return called; }, 2, "the wait's end"));

    // A talk window whose own touch handler calls nextCb4 and then still reads itself: the
    // window is removed, yet alive until its handler returns.
    auto* talk = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    screen->getOverlayLayer()->addChild(talk, 0, NodeTagTalkDialog);
    // Starts at a value other than the talk tag, so the later match proves that the handler got
    // past nextCb4 and read the removed window.
    int tagSeenAfterRemoval = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The touch must be claimed here with true, otherwise onTouchEnded is not called for it.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // The window pointer is captured by value because the handler reads it after nextCb4 has taken
    // the node out of the overlay. The last argument, 5, is the step that the screen must be at
    // afterwards.
    listener->onTouchEnded = [&, talk](engine::Touch* touch, engine::Event* event) {
        screen->nextCb4(touch, event, 5);
        tagSeenAfterRemoval = talk->getTag();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, talk);
    ASSERT_TRUE(m_Driver.tapNode(talk, "the talk window"));
    EXPECT_EQ(tagSeenAfterRemoval, NodeTagTalkDialog);
    EXPECT_EQ(m_Driver.find({SceneBase::kOverlayLayerTag, NodeTagTalkDialog}), nullptr);
    EXPECT_EQ(screen->getSeqStep(), 5);
    // The step change also starts the frame count again from 0.
    EXPECT_EQ(screen->getSeqFrame(), 0);
    EXPECT_TRUE(played(static_cast<ESoundSe>(1)));
}

TEST_F(SceneBaseTest, AStartRightAfterAFinishGetsAWorkingWaitLayer)
{
    TestScreen* screen = startScreen(SaveTypeHome, 0);
    screen->startConnecting(0);
    m_Driver.step(2);
    LayerConnecting* first = waitLayer(m_Driver);
    ASSERT_NE(first, nullptr);
    // The second start comes while the first layer is open and asks for another delay. It must not
    // add a layer or replace the one that is there.
    screen->startConnecting(5);
    EXPECT_EQ(waitLayer(m_Driver), first) << "a second start keeps the first layer";

    screen->finishConnecting();
    EXPECT_FALSE(screen->existConnectingLayer()) << "the closing layer gives up its tag at once";
    // No step is run between the finish and this start, so the old layer is still closing. Since
    // it has given up its tag, the start cannot mistake it for a usable layer and makes a new one.
    screen->startConnecting(0);
    LayerConnecting* second = waitLayer(m_Driver);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    m_Driver.step(40);
    // Compared by type, as a lookup by tag would not notice an old layer that failed to go away.
    EXPECT_EQ(waitLayers(screen), std::vector<LayerConnecting*>{second}) << "the old one closed, the new one stays";
    // The error must land on the new layer, which now holds the tag.
    screen->errorConnecting();
    EXPECT_EQ(second->getState(), LayerConnecting::StateError);
}

TEST_F(SceneBaseTest, AnErrorMeetingAClosingLayerStillShowsAndWithoutALayerDoesNothing)
{
    TestScreen* screen = startScreen(SaveTypeHome, 0);
    screen->errorConnecting();
    m_Driver.step();
    EXPECT_TRUE(waitLayers(screen).empty()) << "no layer, no error";

    screen->startConnecting(0);
    m_Driver.step(2);
    LayerConnecting* layer = waitLayer(m_Driver);
    ASSERT_NE(layer, nullptr);
    screen->finishConnecting();
    // Few enough steps that the layer still exists, but enough that its closing has begun. With
    // many more it would be removed and there would be nothing left to revive.
    m_Driver.step(3); // its window is closing
    ASSERT_TRUE(layer->isClosing());
    screen->errorConnecting();
    // Longer than the 40 steps in which a finished layer goes away elsewhere in these tests, so
    // finding it afterwards shows that the closing was cancelled and not merely delayed.
    m_Driver.step(60);
    EXPECT_EQ(waitLayer(m_Driver), layer) << "revived under its tag";
    EXPECT_EQ(layer->getState(), LayerConnecting::StateError);
    // A closing cut short must not leave the window at a reduced scale.
    EXPECT_FLOAT_EQ(layer->getChildByTag(LayerConnecting::kWindowTag)->getScale(), 1.0f);
}

// The swallowing rule: while a request runs, a tap on the screen below reaches nothing.
TEST_F(SceneBaseTest, ATapBelowTheWaitLayerReachesNothing)
{
    TestScreen* screen = startScreen(SaveTypeHome, 0);
    // First shows that the button can be reached with no request running, so the refusals below
    // come from the wait layer and not from a wrong path.
    ASSERT_TRUE(m_Driver.tap({SceneBase::kScreenLayerTag, TestScreen::kButtonTag, TestScreen::kButtonTag}));
    EXPECT_EQ(screen->taps(), 1);

    std::vector<std::string> refused;
    // Here a refused tap is the expected result, so this second driver gathers its messages in a
    // list, where they can be counted.
    driver::ScreenDriver probe([&](const std::string& message) { refused.push_back(message); });
    // Two steps are far short of the delay of 3, while a delay of 0 has none to wait for. Taps
    // must be swallowed in both cases.
    for (float delay : {3.0f, 0.0f}) {
        SCOPED_TRACE(delay);
        screen->startConnecting(delay);
        m_Driver.step(2);
        EXPECT_FALSE(probe.tap({SceneBase::kScreenLayerTag, TestScreen::kButtonTag, TestScreen::kButtonTag}));
        EXPECT_EQ(screen->taps(), 1);
        screen->finishConnecting();
        // Lets the closing layer disappear, so that the next round, or the final tap, does not
        // meet it.
        m_Driver.step(40);
    }
    EXPECT_EQ(refused.size(), 2u);
    ASSERT_TRUE(m_Driver.tap({SceneBase::kScreenLayerTag, TestScreen::kButtonTag, TestScreen::kButtonTag}));
    EXPECT_EQ(screen->taps(), 2);
}

TEST_F(SceneBaseTest, AScreenRequestPollsOnlyWhatItSent)
{
    logInAndLoad();
    TestScreen* screen = startScreen(SaveTypeHome, 0);
    // Another request in flight: the screen's request waits and goes out after it.
    ASSERT_TRUE(net->getNoticeList());
    screen->request([this] { return net->getGiftList(); }, 3);
    // The outcome stays at -1 until the request ends, then becomes 1 for success or 0 for failure.
    // The end of the notice request alone must not set it.
    ASSERT_TRUE(m_Driver.runUntil([&] { return screen->outcome() != -1; }, 10, "the request"));
    EXPECT_EQ(screen->outcome(), 1);
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/notice/list", "/present/list"}));

    // Refused by the client (no token): the error, nothing sent.
    net->setTokenForTest("");
    // Drops the two paths recorded above, so that an empty list speaks for the second request
    // only.
    m_Server->clearRequests();
    screen->request([this] { return net->getGiftList(); }, 3);
    m_Driver.step(2);
    EXPECT_EQ(screen->outcome(), 0);
    EXPECT_TRUE(m_Server->paths().empty());
    ASSERT_NE(waitLayer(m_Driver), nullptr);
    EXPECT_EQ(waitLayer(m_Driver)->getState(), LayerConnecting::StateError);
}

TEST_F(SceneBaseTest, EveryFooterTargetOpensItsOwnScreen)
{
    for (ENextScene target :
         {NextSceneHome, NextSceneBar, NextSceneBlacksmith, NextSceneMission, NextSceneShop, NextSceneOther}) {
        // Filled in by screenOf. The assertion ends the test before an unset value could be read.
        EScreen screen;
        ASSERT_TRUE(SceneFactory::screenOf(target, screen));
        const std::string name = SceneFactory::nameOf(screen);
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_Driver.start([&] { return SceneFactory::create(target, CmMenuMenu, false); }));
        EXPECT_EQ(m_Driver.screenName(), name);
    }
    // A target without a screen gives null and not some default scene, so a caller has to check
    // the result.
    EXPECT_EQ(SceneFactory::create(NextSceneNone, CmMenuMenu, false), nullptr);
}

TEST_F(SceneBaseTest, ASceneChangeToTheScreenItselfOnlyIdles)
{
    TestScreen* screen = startScreen(SaveTypeHome, 0);
    // The test screen takes the home screen's name, which makes NextSceneHome a change to itself.
    screen->setScreenName("SceneHome");
    screen->goTo(NextSceneHome);
    m_Driver.step(10);
    // The step rests at -1 and no transition starts, so the same screen object stays in place.
    EXPECT_EQ(screen->getSeqStep(), -1);
    EXPECT_FALSE(engine::Director::getInstance()->isTransitionRunning());
    EXPECT_EQ(m_Driver.screen(), screen);

    // A footer tab of another screen changes to it.
    screen->setScreenName("TestScreen");
    screen->clickTabHome();
    EXPECT_TRUE(played(static_cast<ESoundSe>(1)));
    EXPECT_TRUE(m_Driver.waitForScreen("SceneHome", 30));
}
