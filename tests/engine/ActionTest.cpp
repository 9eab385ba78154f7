/*
 * Runs engine actions on a node in a live scene, ticks frames by hand and reads back positions,
 * counts and names. The timings rest on one rule: the first step of an action counts as elapsed 0
 * and each later tick adds 1/60 s, so an action of d seconds ends on tick 60d + 1. The fixture
 * puts a fresh scene and node on stage before a test, since runAction on a node off stage would
 * wait. Ticks also empty the autorelease pool, so objects used across them need an owner.
 */
#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Director;
using engine::Node;
using engine::Vec2;
using namespace engine;
using testing_support::EngineTest;
using testing_support::Harness;

namespace {

class ActionTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Scene = Scene::create();
        Director::getInstance()->runWithScene(m_Scene);
        m_Node = Node::create();
        m_Scene->addChild(m_Node);
    }
    // Frames ticked until the node runs no action (0 if none was running), capped at 1000.
    int framesUntilDone(Node* node)
    {
        int frames = 0;
        // The cap turns an action that never ends into a wrong count of 1000 instead of a test
        // that hangs.
        while (node->getNumberOfRunningActions() > 0 && frames < 1000) {
            Harness::tick(1);
            ++frames;
        }
        return frames;
    }

    Scene* m_Scene = nullptr;
    Node* m_Node = nullptr;
};

// A delay of 0.3 s takes 18 frames of 1/60 s plus the zero-length first step, hence 19. A group
// pays for that extra step once, not once per child: 0.2 then 0.1, 0.3 beside 0.1, and 0.1 three
// times end on tick 19 alike.
TEST_F(ActionTest, EndFramesFollowTheSteppingRule)
{
    struct Case {
        const char* name;
        // A factory, not an action: the ticks of earlier rows empty the pool, which would destroy
        // an action made up front and not yet running.
        std::function<Action*()> make;
        int endFrame;
    } cases[] = {
        {"call", [] { return CallFunc::create([] {}); }, 1},
        {"delay 0", [] { return DelayTime::create(0); }, 1},
        {"delay 0.3", [] { return DelayTime::create(0.3f); }, 19},
        {"move by 0.3", [] { return MoveBy::create(0.3f, Vec2(10, 0)); }, 19},
        {"scale by 0 s", [] { return ScaleBy::create(0, 1.3f); }, 1},
        {"sequence 0.2 + 0.1", [] { return Sequence::create(DelayTime::create(0.2f), DelayTime::create(0.1f)); }, 19},
        {"spawn 0.3 | 0.1", [] { return Spawn::create(DelayTime::create(0.3f), FadeOut::create(0.1f)); }, 19},
        {"repeat 0.1 x3", [] { return Repeat::create(DelayTime::create(0.1f), 3); }, 19},
        {"ease out 0.5", [] { return EaseOut::create(MoveBy::create(0.5f, Vec2(0, 80)), 2.5f); }, 31},
        {"delay 1 then call", [] { return Sequence::create(DelayTime::create(1), CallFunc::create([] {})); }, 61},
        {"fade in 2", [] { return FadeIn::create(2); }, 121},
    };
    for (const Case& c : cases) {
        m_Node->runAction(c.make());
        EXPECT_EQ(framesUntilDone(m_Node), c.endFrame) << c.name;
    }
}

TEST_F(ActionTest, IntervalValuesAndReverses)
{
    m_Node->setPosition(100, 100);
    m_Node->runAction(MoveBy::create(0.5f, Vec2(60, -30)));
    Harness::tick(16); // elapsed 15/60 = half
    EXPECT_NEAR(m_Node->getPositionX(), 130, 1e-3);
    Harness::tick(15);
    EXPECT_EQ(m_Node->getPosition(), Vec2(160, 70));

    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<float(Node*)> read;
    } cases[] = {
        {"move by", [] { return MoveBy::create(0.2f, Vec2(640, 0)); }, [](Node* n) { return n->getPositionX(); }},
        {"scale by", [] { return ScaleBy::create(0.1f, 1.5f); }, [](Node* n) { return n->getScaleX(); }},
        {"rotate by", [] { return RotateBy::create(0.1f, 45); }, [](Node* n) { return n->getRotation(); }},
        {"tint by", [] { return TintBy::create(0.1f, -100, 0, 0); }, [](Node* n) { return float(n->getColor().r); }},
        {"eased move", [] { return EaseBackOut::create(MoveBy::create(0.3f, Vec2(0, 80))); },
         [](Node* n) { return n->getPositionY(); }},
        {"quadratic scale", [] { return EaseQuadraticActionIn::create(ScaleBy::create(0.2f, 2)); },
         [](Node* n) { return n->getScaleX(); }},
    };
    for (const Case& c : cases) {
        // Rows share the node and nothing resets it, so the start is read afresh. The first row
        // goes from x = 160 to 800 and must return to 160.
        float before = c.read(m_Node);
        FiniteTimeAction* action = c.make();
        // The reverse is made before the action has run, so it can use only the action's own
        // parameters, not a start value.
        FiniteTimeAction* back = action->reverse();
        ASSERT_NE(back, nullptr) << c.name;
        m_Node->runAction(Sequence::create(action, back));
        framesUntilDone(m_Node);
        EXPECT_NEAR(c.read(m_Node), before, 1e-3) << c.name;
    }
    // A move to a fixed place has no known way back, so callers must expect null here.
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr);
}

// Calls ease() directly, without node or ticks, so the actions can be built in the table itself.
// Rate 2.5 gives 0.5^2.5 = 0.1768 for ease in and 0.5^(1/2.5) = 0.7579 for ease out. Quadratic out
// is not ease out with rate 2: at 0.25 it gives 0.25 * (2 - 0.25) = 0.4375 against 0.25^(1/2) =
// 0.5. The back curves mirror each other, so 0.2 and 0.8 miss 0 and 1 by the same amount.
TEST_F(ActionTest, EasingCurves)
{
    struct Case {
        const char* name;
        ActionEase* ease;
        float t;
        float expected;
    } cases[] = {
        {"ease in 2.5", EaseIn::create(DelayTime::create(1), 2.5f), 0.5f, 0.176777f},
        {"ease out 2.5", EaseOut::create(DelayTime::create(1), 2.5f), 0.5f, 0.757858f},
        {"ease out 0.5", EaseOut::create(DelayTime::create(1), 0.5f), 0.5f, 0.25f},
        {"quadratic in", EaseQuadraticActionIn::create(DelayTime::create(1)), 0.5f, 0.25f},
        {"quadratic out", EaseQuadraticActionOut::create(DelayTime::create(1)), 0.25f, 0.4375f},
        {"ease out 2 differs", EaseOut::create(DelayTime::create(1), 2), 0.25f, 0.5f},
        {"back in dips below 0", EaseBackIn::create(DelayTime::create(1)), 0.2f, -0.046451f},
        {"back out overshoots 1", EaseBackOut::create(DelayTime::create(1)), 0.8f, 1.046451f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.ease->ease(c.t), c.expected, 1e-4) << c.name;
}

// A callback takes its own node off the scene while the manager is stepping that node. The 5 s
// move is there as a second action that must go too. The callback reads the node after removing
// it, so the node has to outlive the removal.
TEST_F(ActionTest, CallThatRemovesItsOwnNodeIsSafe)
{
    bool afterRemoval = false;
    bool restOfSequence = false;
    Node* node = m_Node;
    node->runAction(MoveBy::create(5, Vec2(100, 0)));
    // The rest of the sequence still runs in that step: a close animation that removes its
    // popup and then calls the caller's callback relies on it.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([node, &afterRemoval] {
                                         node->removeFromParent();
                                         afterRemoval = node->getParent() == nullptr && !node->isRunning();
                                     }),
                                     CallFunc::create([&restOfSequence] { restOfSequence = true; })));
    Harness::tick(7);
    EXPECT_TRUE(afterRemoval);
    EXPECT_TRUE(restOfSequence);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(m_Scene->getChildrenCount(), 0u);

    // RemoveSelf does the same as the last action of a sequence.
    Node* other = Node::create();
    m_Scene->addChild(other);
    other->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create()));
    Harness::tick(7);
    EXPECT_EQ(m_Scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, TagsPauseAndOffStageTargets)
{
    ActionManager* manager = Director::getInstance()->getActionManager();
    Action* tagged = RepeatForever::create(RotateBy::create(1, 360));
    tagged->setTag(2600004);
    m_Node->runAction(tagged);
    m_Node->runAction(DelayTime::create(10));
    EXPECT_EQ(m_Node->getActionByTag(2600004), tagged);
    EXPECT_EQ(m_Node->getNumberOfRunningActions(), 2u);
    m_Node->stopActionByTag(2600004);
    EXPECT_EQ(m_Node->getNumberOfRunningActions(), 1u);

    manager->pauseTarget(m_Node);
    // Added while the target is paused, so it must wait as well. After the resume, 10 ticks cover
    // the 7 that a 0.1 s move needs.
    m_Node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    Harness::tick(10);
    EXPECT_EQ(m_Node->getPositionX(), 0);
    manager->resumeTarget(m_Node);
    Harness::tick(10);
    EXPECT_EQ(m_Node->getPositionX(), 10);

    // A target not on stage: runAction waits for onEnter, addAction unpaused runs at once.
    Node* waiting = Node::create();
    Node* running = Node::create();
    waiting->retain(); // off stage, nothing else keeps them past the frame's pool
    running->retain();
    waiting->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    manager->addAction(MoveBy::create(0.1f, Vec2(10, 0)), running, false);
    Harness::tick(10);
    EXPECT_EQ(waiting->getPositionX(), 0);
    EXPECT_EQ(running->getPositionX(), 10);
    waiting->release();
    running->release();

    manager->removeAllActions();
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, BlinkForeverAndAnimateFrames)
{
    m_Node->runAction(RepeatForever::create(Blink::create(1, 1)));
    std::vector<bool> seen;
    // One tick, then 15 at a time, puts the samples on ticks 1, 16, 31, 46 and 61, which are 0.25
    // s apart.
    for (int frame = 1; frame <= 61; frame += 15) {
        Harness::tick(frame == 1 ? 1 : 15);
        seen.push_back(m_Node->isVisible());
    }
    // Elapsed 0, 0.25 (hidden), 0.5 (hidden, edge), 0.75 (shown), then a new round at 0.
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false}));
    m_Node->stopAllActions();

    m_Node->setDisplayFrameName("idle");
    Animation* animation = Animation::create({"a", "b", "c"}, 0.2f);
    animation->setRestoreOriginalFrame(true);
    auto* animate = Animate::create(animation);
    m_Node->runAction(animate);
    std::vector<std::string> frames;
    // Three pictures of 0.2 s take 36 frames plus the first step, so "idle" comes back on tick 37.
    // Only changes are stored, so a picture counts once however long it shows.
    for (int i = 0; i < 37; ++i) {
        Harness::tick(1);
        if (frames.empty() || frames.back() != m_Node->getDisplayFrameName())
            frames.push_back(m_Node->getDisplayFrameName());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"a", "b", "c", "idle"}));
}

// A sequence adds durations, a spawn takes its longest child and a repeat multiplies: 0.3 + 0.1 *
// 2 + 0 = 0.5. The closing nullptr is not counted as a child.
TEST_F(ActionTest, TreesCanBeInspected)
{
    auto* tree = Sequence::create(Spawn::create(MoveBy::create(0.3f, Vec2(10, 0)), FadeTo::create(0.2f, 76)),
                                  Repeat::create(TintTo::create(0.1f, 255, 0, 0), 2), CallFunc::create([] {}), nullptr);
    EXPECT_STREQ(tree->getKind(), "Sequence");
    EXPECT_NEAR(tree->getDuration(), 0.5f, 1e-6);
    ASSERT_EQ(tree->getChildren().size(), 3u);
    EXPECT_EQ(tree->describe(),
              "Sequence(0.5)[Spawn(0.3)[MoveBy(0.3; 10,0) FadeTo(0.2; 76)] Repeat(0.2; 2)[TintTo(0.1; 255,0,0)] "
              "CallFunc(0)]");
    EXPECT_EQ(tree->clone()->describe(), tree->describe());
}

// Stopping many targets one by one (as taking down a big tree does) keeps the rest running in
// the order they were added, reachable one by one, and lets go of each stopped one at once.
TEST_F(ActionTest, ManyTargetsStoppedOneByOneLeaveTheRestInOrder)
{
    ActionManager* manager = Director::getInstance()->getActionManager();
    std::vector<Node*> nodes;
    std::vector<Action*> moves;
    std::vector<RefPtr<Action>> kept; // the actions run again below
    for (int i = 0; i < 100; ++i) {
        Node* node = Node::create();
        m_Scene->addChild(node);
        node->retain();
        nodes.push_back(node);
        moves.push_back(node->runAction(MoveBy::create(10, Vec2(600, 0))));
        // Stopping an action drops the manager's hold on it, so these two need an owner until they
        // run again.
        if (i == 0 || i == 99)
            kept.emplace_back(moves.back());
    }
    Harness::tick(2);
    for (int i = 0; i < 100; i += 5) // every fifth with a second action that is stopped by hand
        nodes[i]->runAction(DelayTime::create(10));
    for (int i = 0; i < 70; ++i) {
        const unsigned before = nodes[i]->getReferenceCount();
        nodes[i]->removeFromParent();
        // No tick comes between the two counts, so the holds must go during the removal itself:
        // parent and move make 2, the extra delay makes 3.
        EXPECT_EQ(nodes[i]->getReferenceCount(), before - (i % 5 == 0 ? 3u : 2u)) << i; // parent and actions
    }
    EXPECT_EQ(manager->getNumberOfRunningActions(), 36u); // 30 moves, 6 delays

    // The survivors still answer by pointer and tag, and a late call on each runs in adding order.
    std::vector<int> order;
    for (int i = 99; i >= 70; --i) {
        EXPECT_EQ(manager->getActionsOfTarget(nodes[i]).front(), moves[i]) << i;
        // The calls are added from node 99 down to 70, against the order in which the nodes got
        // their moves. The expected list therefore shows that stepping follows when each action
        // was added, not when its target was.
        nodes[i]->runAction(CallFunc::create([&order, i] { order.push_back(i); }));
    }
    nodes[99]->stopAction(moves[99]);
    moves[98]->setTag(7);
    EXPECT_EQ(nodes[98]->getActionByTag(7), moves[98]);
    Harness::tick(1);
    std::vector<int> expected;
    for (int i = 99; i >= 70; --i)
        expected.push_back(i);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(nodes[99]->getNumberOfRunningActions(), 0u);
    // Two ticks brought the nodes to x = 1 (600 units in 600 frames, first step at 0). Node 98 has
    // since moved on to 2.
    EXPECT_GT(nodes[98]->getPositionX(), nodes[0]->getPositionX()); // stopped ones stand still
    EXPECT_EQ(nodes[0]->getPositionX(), nodes[69]->getPositionX());

    // A stopped action can run again, and pausing reaches every one of the target's actions.
    manager->addAction(moves[0], nodes[0], false); // off stage, unpaused
    manager->addAction(moves[99], nodes[0], false);
    manager->pauseTarget(nodes[0]);
    const float x = nodes[0]->getPositionX();
    Harness::tick(3);
    EXPECT_EQ(nodes[0]->getPositionX(), x);
    manager->resumeTarget(nodes[0]);
    // The moves were paused before their first step, so the first of these ticks is spent at
    // elapsed 0 and only the next two move the node.
    Harness::tick(3);
    EXPECT_GT(nodes[0]->getPositionX(), x);
    manager->removeAllActionsFromTarget(nodes[0]);
    for (Node* node : nodes)
        node->release();
}

// The manager is asked about the address of a node that is gone, so the pointer serves as a key
// and must not be read through. If the pause stayed behind, a new node at that address would count
// as paused and its move would not run.
TEST_F(ActionTest, ADestroyedNodeLeavesNoPauseBehindForANodeMadeLater)
{
    ActionManager* manager = Director::getInstance()->getActionManager();
    AutoreleasePool::shared().drain();
    Node* old = Node::create();
    m_Scene->addChild(old);
    old->removeFromParent(); // onExit pauses it
    const Node* oldAddress = old;
    // The scene let go in removeFromParent, so the pool has the last reference and draining it
    // destroys the node.
    AutoreleasePool::shared().drain(); // destroyed
    EXPECT_FALSE(manager->isTargetPaused(oldAddress));

    // A new node, often at the old address, runs an action off stage as asked.
    RefPtr<Node> fresh(Node::create()); // off stage: only this test and the action hold it
    manager->addAction(MoveBy::create(0.1f, Vec2(10, 0)), fresh.get(), false);
    Harness::tick(10);
    EXPECT_NEAR(fresh->getPositionX(), 10, 1e-3);
}

} // namespace
