/*
 * Sends synthetic taps, drags and wheel input through the Director's EventDispatcher and checks
 * which listeners hear them and in what order. The fixture puts a fresh scene on stage, listen()
 * hangs logging listeners on nodes, and the tests of order compare the shared m_Log with an exact
 * list of "<name>:<phase>" strings. Input injected by hand is followed by a tick before its result
 * is read. The last two tests look at the data a touch carries and at the harness's own search,
 * tap and dump helpers.
 */
#include "engine/Touch.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerMouse.h"
#include "engine/EventListenerTouch.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Director;
using engine::Event;
using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Touch;
using engine::Vec2;
using testing_support::EngineTest;
using testing_support::Harness;

namespace {

// gtest builds a new fixture object for each test, so m_Log starts empty. A test that plays a
// second round has to clear it by hand, or the exact comparison would see the first round's
// entries too.
class TouchTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Scene = engine::Scene::create();
        Director::getInstance()->runWithScene(m_Scene);
    }
    engine::EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A listener on `node` that logs "<name>:<phase>" and claims when asked.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow)
    {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The handlers run long after listen() has returned, so they keep their own copies of the
        // name and the claim and reach m_Log through the fixture.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            m_Log.push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { m_Log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { m_Log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { m_Log.push_back(name + ":cancelled"); };
        // The node's place in the draw order decides when this listener is asked, which is what
        // the ordering tests depend on.
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    Node* addLayer(Node* parent, int z)
    {
        Node* layer = engine::Layer::create();
        parent->addChild(layer, z);
        return layer;
    }

    engine::Scene* m_Scene = nullptr;
    std::vector<std::string> m_Log;
};

// From bottom to top the nodes are drawn back, under, front and global, and touches are offered
// the other way round. All four are asked because nobody swallows, but only front and back claim,
// so only those two hear the end of the touch.
TEST_F(TouchTest, ReverseDrawOrderAndSwallowing)
{
    Node* back = addLayer(m_Scene, 0);
    Node* front = addLayer(m_Scene, 10);
    Node* behindParent = addLayer(front, -1); // drawn before `front` itself
    Node* global = addLayer(m_Scene, -5);
    global->setGlobalZOrder(100); // beats every tree position
    listen(back, "back", true, false);
    listen(front, "front", true, false);
    listen(behindParent, "under", false, false);
    listen(global, "global", false, false);

    Harness::tapAt(Vec2(10, 10));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"global:began", "front:began", "under:began", "back:began",
                                               "front:ended", "back:ended"}));

    // A swallowing claimant hides the touch from everything after it.
    m_Log.clear();
    // At z 20 this layer is asked before front at 10, yet after global, whose global order of 100
    // wins. That is why global:began still comes first in the second log, while front, under and
    // back are missing from it.
    Node* modal = addLayer(m_Scene, 20);
    modal->setVisible(false); // invisible nodes still get touches
    listen(modal, "modal", true, true);
    // All three phases are injected before a single tick, and the log expects each of them to
    // arrive separately and in order.
    Director::getInstance()->injectTouch(Event::TouchPhase::Began, 5, 5);
    Director::getInstance()->injectTouch(Event::TouchPhase::Moved, 6, 5);
    Director::getInstance()->injectTouch(Event::TouchPhase::Cancelled, 6, 5);
    Harness::tick(1);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"global:began", "modal:began", "modal:moved", "modal:cancelled"}));
    EXPECT_TRUE(dispatcher()->getLastBeganSwallowed());
}

// Having a listener on a node is not enough: the node must belong to the running scene. One
// listener here sits on a scene that is never run, the other on a layer without a parent.
TEST_F(TouchTest, ListenersOutsideTheRunningSceneGetNothing)
{
    auto* other = engine::Scene::create();
    other->retain(); // kept alive off stage across the frames
    listen(other, "other", true, false);
    Node* detached = engine::Layer::create();
    detached->retain();
    listen(detached, "detached", true, false);
    listen(m_Scene, "scene", true, false);
    Harness::tapAt(Vec2(1, 1));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"scene:began", "scene:ended"}));
    detached->cleanup(); // its listener goes with it
    // Asked before release(), while the test's own reference still keeps the node alive.
    EXPECT_TRUE(dispatcher()->getListenersForTarget(detached).empty());
    detached->release();
    other->release();
}

// Changes the set of listeners while a touch is being handed round, first from a began handler and
// then by removing a node from its own ended handler.
TEST_F(TouchTest, RemovalAndAdditionDuringDispatch)
{
    Node* top = addLayer(m_Scene, 2);
    Node* middle = addLayer(m_Scene, 1);
    Node* bottom = addLayer(m_Scene, 0);
    EventListenerTouchOneByOne* middleListener = listen(middle, "middle", true, false);
    listen(bottom, "bottom", true, false);

    auto* remover = EventListenerTouchOneByOne::create();
    // The handler takes its own listener out while it is still running, so the dispatcher has to
    // keep the listener alive until the call returns.
    remover->onTouchBegan = [this, middleListener, remover](Touch*, Event*) {
        m_Log.push_back("top:began");
        dispatcher()->removeEventListener(middleListener); // a later listener: skipped
        dispatcher()->removeEventListener(remover);        // itself
        listen(m_Scene, "added", true, false);             // takes part from the next event
        return true;
    };
    remover->onTouchEnded = [this](Touch*, Event*) { m_Log.push_back("top:ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, top);

    Harness::tapAt(Vec2(1, 1));
    // There is no top:ended although top claimed the touch, because its listener was gone before
    // that phase. The listener named added missed the began phase, so it has no claim and hears no
    // end either.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"top:began", "bottom:began", "bottom:ended"}));

    // A node that removes itself in its own handler stays alive for the call.
    m_Log.clear();
    bool alive = false;
    auto* selfRemover = EventListenerTouchOneByOne::create();
    selfRemover->setSwallowTouches(true);
    selfRemover->onTouchBegan = [](Touch*, Event*) { return true; };
    selfRemover->onTouchEnded = [bottom, &alive](Touch*, Event*) {
        bottom->removeFromParent();
        // Leaving the parent gives up the parent's reference. A count of at least one at this
        // point means that something else still holds the node while its handler runs.
        alive = bottom->getReferenceCount() >= 1 && bottom->getParent() == nullptr;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(selfRemover, bottom);
    // Lifts bottom above the nodes left at the default global order, so the listener that the
    // first round added on the scene is not asked before it.
    bottom->setGlobalZOrder(1);
    Harness::tapAt(Vec2(1, 1));
    EXPECT_TRUE(alive);
    EXPECT_EQ(m_Scene->getChildrenCount(), 2u);
}

TEST_F(TouchTest, TouchLocationsDeltaAndRemoveAll)
{
    std::vector<Vec2> deltas;
    Vec2 start;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchMoved = [&deltas](Touch* t, Event*) { deltas.push_back(t->getDelta()); };
    listener->onTouchEnded = [&start](Touch* t, Event*) { start = t->getStartLocation(); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, m_Scene);
    // The drag covers 60 units in two moves, so each move reports a delta of (0, 30).
    Harness::drag(Vec2(100, 100), Vec2(100, 160), 2, 3);
    EXPECT_EQ(deltas, (std::vector<Vec2>{Vec2(0, 30), Vec2(0, 30)}));
    // Read in the ended handler, after both moves, and still the point where the finger went down.
    EXPECT_EQ(start, Vec2(100, 100));

    float scrolled = 0;
    auto* mouse = engine::EventListenerMouse::create();
    mouse->onMouseScroll = [&scrolled](Event* e) { scrolled += e->getScrollY(); };
    dispatcher()->addEventListenerWithSceneGraphPriority(mouse, m_Scene);
    Director::getInstance()->injectMouseScroll(-2);
    Harness::tick(1);
    EXPECT_EQ(scrolled, -2);

    // Clears touch and mouse listeners alike. Their handlers refer to locals of this test, which
    // end with it.
    dispatcher()->removeAllEventListeners();
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(TouchTest, HarnessFindsTapsAndDumps)
{
    Node* window = addLayer(m_Scene, 0);
    window->setTag(20);
    Node* button = Node::create();
    button->setContentSize(engine::Size(100, 40));
    button->setPosition(200, 300);
    window->addChild(button, 1, 79);
    int taps = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Only a touch inside the button is claimed. The later tap at (10, 10) is therefore refused at
    // the began phase, the ended handler does not run and taps stays at 1.
    listener->onTouchBegan = [button](Touch* t, Event*) { return button->hitTest(t->getLocation()); };
    listener->onTouchEnded = [&taps](Touch*, Event*) { ++taps; };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, button);

    // The list is a path of tags, read from the outside in: 20 is the window and 79 its child. A
    // wrong last tag gives null, not the nearest match.
    ASSERT_EQ(m_Driver.find({20, 79}), button);
    EXPECT_EQ(m_Driver.find({20, 80}), nullptr);
    EXPECT_TRUE(m_Driver.tapNode(button, "button"));
    EXPECT_EQ(taps, 1);
    Harness::tapAt(Vec2(10, 10));
    EXPECT_EQ(taps, 1);
    // A child is indented by two spaces under its parent. The window was never given a position
    // and prints as (0,0).
    EXPECT_EQ(m_Driver.dumpTree(window), "tag=20 z=0 vis=1 pos=(0,0)\n  tag=79 z=1 vis=1 pos=(200,300)\n");
}

} // namespace
