/*
 * Steps the director one frame at a time and checks what happens in which frame: the order of work
 * inside a tick, when a requested scene change takes effect, and what pausing, stopping and
 * resetting leave running. Scenes log their entry and exit with the frame number, and whole logs
 * are compared, so a missing, extra or misplaced call fails the test. The first scene enters at
 * once inside runWithScene, at frame 0, while replace, push and pop wait for the next tick.
 */
#include "engine/Director.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/LayerColor.h"
#include "engine/MainQueue.h"
#include "engine/Scene.h"
#include "engine/TransitionFade.h"
#include "engine/View.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Director;
using engine::Node;
using engine::Scene;
using engine::Vec2;
using testing_support::EngineTest;
using testing_support::Harness;

namespace {

// The logs outlive each test: the harness reset in TearDown still exits the scenes.
class DirectorTest : public EngineTest {
protected:
    std::vector<std::string> m_Log;
    std::vector<std::string> m_SceneLog;
};

// A scene that logs its lifecycle and counts its updates (scheduled on entry, as screens do).
class LoggingScene : public Scene {
public:
    // Hands back an autoreleased scene: the caller owns no reference, so a test that reads a scene
    // after the director has dropped it must retain it first. The log is set before anything can
    // enter the scene, since the lifecycle methods dereference it unchecked.
    static LoggingScene* make(std::vector<std::string>* log, const std::string& name)
    {
        auto* scene = new LoggingScene();
        scene->init();
        scene->m_Log = log;
        scene->m_Name = name;
        scene->autorelease();
        return scene;
    }
    void onEnter() override
    {
        Scene::onEnter();
        m_Log->push_back(m_Name + ":enter@" + std::to_string(Director::getInstance()->getTotalFrames()));
        scheduleUpdate();
    }
    void onExit() override
    {
        m_Log->push_back(m_Name + ":exit@" + std::to_string(Director::getInstance()->getTotalFrames()));
        Scene::onExit();
    }
    void cleanup() override
    {
        m_Log->push_back(m_Name + ":cleanup");
        Scene::cleanup();
    }
    void update(float) override { ++updates; }

    int updates = 0;

private:
    std::vector<std::string>* m_Log = nullptr;
    std::string m_Name;
};

TEST_F(DirectorTest, OneTickRunsThePhasesInOrder)
{
    std::vector<std::string>& log = m_Log;
    Director* director = Director::getInstance();
    auto* scene = Scene::create();
    director->runWithScene(scene);
    auto* layer = engine::Layer::create();
    scene->addChild(layer);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&log](engine::Touch*, engine::Event*) {
        log.push_back("1 touch phase " + std::to_string(Director::getInstance()->getCurrentPhase()));
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    // Injected now but dispatched inside the tick, which is why the listener logs phase 1.
    director->injectTouch(engine::Event::TouchPhase::Began, 10, 10);
    engine::MainQueue::shared().post([&log] { log.push_back("2 queue"); });
    layer->runAction(engine::CallFunc::create([&log] { log.push_back("3 action"); }));
    layer->scheduleOnce([&log](float) { log.push_back("4 schedule"); }, 0, "once");
    std::vector<std::string>& sceneLog = m_SceneLog;
    // Requested before the tick, yet the old scene's action and schedule still run, because the
    // swap comes after them. The entry is stamped @1, so the frame counter has already moved by
    // then.
    director->replaceScene(LoggingScene::make(&sceneLog, "next"));

    director->tick();
    EXPECT_EQ(log, (std::vector<std::string>{"1 touch phase 1", "2 queue", "3 action", "4 schedule"}));
    EXPECT_EQ(sceneLog, (std::vector<std::string>{"next:enter@1"}));
    EXPECT_EQ(director->getCurrentPhase(), 0);
}

TEST_F(DirectorTest, FadeHoldsBothScenesAndSwapsAtTheEnd)
{
    std::vector<std::string>& log = m_Log;
    Director* director = Director::getInstance();
    LoggingScene* outgoing = LoggingScene::make(&log, "out");
    LoggingScene* incoming = LoggingScene::make(&log, "in");
    director->runWithScene(outgoing);
    // The checks below read both scenes after the director may have let go of them; each retain is
    // paired with a release at the end.
    outgoing->retain();
    incoming->retain();

    auto* fade = engine::TransitionFade::create(0.3f, incoming);
    director->replaceScene(fade);
    EXPECT_EQ(director->getNextScene(), fade);
    Harness::tick(1); // frame 1: the fade starts, the incoming scene enters
    EXPECT_EQ(director->getRunningScene(), fade);
    EXPECT_TRUE(director->isTransitionRunning());
    EXPECT_TRUE(incoming->isRunning());
    EXPECT_TRUE(outgoing->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"out:enter@0", "in:enter@1"}));

    Harness::tick(17); // frame 18: elapsed 17/60 < 0.3
    EXPECT_EQ(director->getRunningScene(), fade);
    // The incoming scene enters after frame 1's updates have run, so it stays one update behind
    // the outgoing one.
    EXPECT_EQ(incoming->updates, 17); // frames 2..18
    EXPECT_EQ(outgoing->updates, 18); // frames 1..18: the outgoing keeps updating

    Harness::tick(1); // frame 19: 18/60 = 0.3, the fade ends
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_FALSE(outgoing->isRunning());
    // No second entry for the incoming scene: the swap hands it over as it is, without an exit in
    // between.
    EXPECT_EQ(log, (std::vector<std::string>{"out:enter@0", "in:enter@1", "out:exit@19", "out:cleanup"}));
    EXPECT_FALSE(outgoing->isScheduledUpdate());
    // Frame 19 still updated the outgoing scene before the swap took it out, hence 19 and not 18.
    EXPECT_EQ(outgoing->updates, 19);
    Harness::tick(1);
    EXPECT_EQ(incoming->updates, 19);
    outgoing->release();
    incoming->release();
}

TEST_F(DirectorTest, TouchesAreOffDuringAFade)
{
    Director* director = Director::getInstance();
    auto* first = Scene::create();
    director->runWithScene(first);
    auto* second = Scene::create();
    int began = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Counts the touch and claims it: after the increment the count is above 0, so this returns
    // true.
    listener->onTouchBegan = [&began](engine::Touch*, engine::Event*) { return ++began > 0; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, second);
    director->replaceScene(engine::TransitionFade::create(2.0f, second));
    Harness::tick(1);
    Harness::tapAt(Vec2(5, 5));
    EXPECT_EQ(began, 0);
    ASSERT_TRUE(m_Driver.runUntil([&] { return director->getRunningScene() == second; }, 200, "fade end"));
    // The same tap at the same point now counts, so the listener was in place and it was the fade
    // that kept the first tap from it.
    Harness::tapAt(Vec2(5, 5));
    EXPECT_EQ(began, 1);
}

TEST_F(DirectorTest, PlainReplacePushAndPop)
{
    std::vector<std::string>& log = m_Log;
    Director* director = Director::getInstance();
    director->runWithScene(LoggingScene::make(&log, "a"));
    director->replaceScene(LoggingScene::make(&log, "b"));
    EXPECT_EQ(log.size(), 1u); // waits for phase 5
    Harness::tick(1);
    // A push leaves b on the stack: it exits without a cleanup and enters again at frame 3, once c
    // is popped. The replaced scene a was cleaned up at once.
    director->pushScene(LoggingScene::make(&log, "c"));
    Harness::tick(1);
    EXPECT_EQ(director->getSceneStackDepth(), 2u);
    director->popScene();
    Harness::tick(1);
    EXPECT_EQ(director->getSceneStackDepth(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter@0", "a:exit@1", "a:cleanup", "b:enter@1", "b:exit@2", "c:enter@2",
                                             "c:exit@3", "c:cleanup", "b:enter@3"}));
    EXPECT_FALSE(director->isEndRequested());
    director->popScene();
    Harness::tick(1);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(director->isEndRequested());
}

TEST_F(DirectorTest, PausedSkipsActionsAndSchedulesStoppedRunsNothing)
{
    Director* director = Director::getInstance();
    std::vector<std::string>& log = m_Log;
    LoggingScene* scene = LoggingScene::make(&log, "s");
    director->runWithScene(scene);
    // 600 over 10 s is 1 unit a frame, so the few frames below cannot finish the move, and a
    // standstill can only come from the mode.
    scene->runAction(engine::MoveBy::create(10, Vec2(600, 0)));
    int queued = 0;

    // The first two flags are the switches to set, the other four what two ticks should then do.
    // The rows share one scene, so each compares with values taken at its own start.
    struct Mode {
        const char* name;
        bool paused;
        bool animating;
        bool updates;
        bool moves;
        bool drains;
        bool counts;
    } modes[] = {
        {"running", false, true, true, true, true, true},
        {"paused", true, true, false, false, true, true},
        {"stopped", false, false, false, false, false, false},
    };
    for (const Mode& mode : modes) {
        mode.paused ? director->pause() : director->resume();
        mode.animating ? director->startAnimation() : director->stopAnimation();
        int updates = scene->updates;
        float x = scene->getPositionX();
        int before = queued;
        uint64_t frames = director->getTotalFrames();
        int64_t micros = engine::Clock::shared().nowMicros();
        engine::MainQueue::shared().post([&queued] { ++queued; });
        Harness::tick(2);
        EXPECT_EQ(scene->updates > updates, mode.updates) << mode.name;
        EXPECT_EQ(scene->getPositionX() > x, mode.moves) << mode.name;
        EXPECT_EQ(queued > before, mode.drains) << mode.name;
        EXPECT_EQ(director->getTotalFrames() > frames, mode.counts) << mode.name;
        // The clock moves on in all three modes, even when stopped: two ticks of 1/60 s are 33333
        // microseconds, give or take rounding.
        EXPECT_NEAR(engine::Clock::shared().nowMicros() - micros, 33333, 2) << mode.name;
    }
}

TEST_F(DirectorTest, ShowAllSizesAndTopLeftConversion)
{
    Director* director = Director::getInstance();
    engine::View* view = director->getView();
    ASSERT_NE(view, nullptr);
    view->setFrameSize(1080, 1920);
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
    // Width is the tighter fit, 1080 / 640 = 1.6875 against 1920 / 1136 = 1.690, and the smaller
    // scale is used on both axes.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1080.0f / 640.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), view->getScaleX());
    EXPECT_EQ(director->getWinSize(), engine::Size(640, 1136));
    EXPECT_EQ(director->getVisibleSize(), engine::Size(640, 1136));
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    // The picture is 1136 * 1.6875 = 1917 high, which leaves 3 of the 1920 over, 1.5 on each side.
    EXPECT_NEAR(view->getViewPortRect().getMinY(), (1920 - 1136 * 1.6875) / 2, 1e-3);
    EXPECT_EQ(director->fromTopLeft(10, 100), Vec2(10, 1036));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director->isDepthTest());
    EXPECT_EQ(director->getProjection(), Director::Projection::TwoD);

    // A layer colour is window-sized by default.
    auto* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
    EXPECT_EQ(layer->getContentSize(), engine::Size(640, 1136));
    EXPECT_EQ(layer->getOpacity(), 128);
}

TEST_F(DirectorTest, ResetDropsScenesAndCounters)
{
    std::vector<std::string>& log = m_Log;
    Director* director = Director::getInstance();
    director->runWithScene(LoggingScene::make(&log, "a"));
    director->replaceScene(engine::TransitionFade::create(0.3f, LoggingScene::make(&log, "b")));
    // Three frames into a fade of 18, so the reset meets two live scenes.
    Harness::tick(3);
    director->end();
    director->reset();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_FALSE(director->isEndRequested());
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
    // The outgoing scene goes first. Both exits carry frame 3 although the counter reads 0
    // afterwards, so the reset drops the scenes before it zeroes the counter.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a:enter@0", "b:enter@1", "a:exit@3", "a:cleanup", "b:exit@3", "b:cleanup"}));
}

} // namespace
