/*
 * These tests pin down the node tree: reference counts, transforms, hit testing, child order, tag
 * lookup and the enter, exit and cleanup calls. Most build a small tree, change it and compare
 * with numbers worked out by hand. The lifecycle tests put nodes under a running scene, where
 * Probe nodes write each call into a shared log whose order is then compared. Nodes from create
 * and make start out owned by the autorelease pool, so a test that drains the pool or runs frames
 * while a node has no parent must hold its own reference.
 */
#include "engine/Actions.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using testing_support::EngineTest;
using testing_support::Harness;

namespace {

// The log outlives each test: the harness reset in TearDown still exits the nodes.
class NodeTest : public EngineTest {
protected:
    std::vector<std::string> m_Log;
};

// A node that records its lifecycle calls into a shared log.
class Probe : public Node {
public:
    // Returns an autoreleased probe, so the caller must add it to a parent or retain it before the
    // pool drains. The log has to be set before the node enters, because the callbacks write
    // through the pointer unchecked.
    static Probe* make(std::vector<std::string>* log, const std::string& name)
    {
        auto* probe = new Probe();
        probe->m_Log = log;
        probe->m_Label = name;
        probe->autorelease();
        return probe;
    }
    // Sets the caller's flag, so a test can learn that the node is gone without touching freed
    // memory. The flag must outlive the probe.
    ~Probe() override
    {
        if (m_Destroyed)
            *m_Destroyed = true;
    }
    // The base call enters the children, so logging after it puts a child's line before its
    // parent's: "leaf:enter", then "branch:enter".
    void onEnter() override
    {
        Node::onEnter();
        m_Log->push_back(m_Label + ":enter");
    }
    // Logs before the base call passes the exit on to the children, so a parent's line comes
    // before its child's. The cleanup override keeps the same order.
    void onExit() override
    {
        m_Log->push_back(m_Label + ":exit");
        Node::onExit();
    }
    void cleanup() override
    {
        m_Log->push_back(m_Label + ":cleanup");
        Node::cleanup();
    }

    bool* m_Destroyed = nullptr;

private:
    std::vector<std::string>* m_Log = nullptr;
    std::string m_Label;
};

class FailingNode : public Node {
public:
    // A false result makes createAutoreleased give null, and the half-made object must not stay in
    // the live count.
    bool init() override { return false; }
};

// Transforms with a rotation go through sine and cosine, so exact equality would be too strict.
// Both checks are non-fatal, so a failure reports x and y together.
void expectNear(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST_F(NodeTest, ReferenceCountingPoolAndCreatePattern)
{
    // Counts are compared with this starting value, since objects made by the fixture may be alive
    // already.
    int64_t before = engine::Ref::liveObjectCount();
    Node* node = Node::create();
    // The single reference is the pool's. The retain makes it 2 and the drain takes the pool's
    // share away, which leaves 1 for the test.
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->retain();
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    {
        // Each container holds its own reference, so the test's 1 plus list and copy gives 3.
        // Leaving the block gives both back.
        engine::Vector<Node*> list{node};
        engine::Vector<Node*> copy = list;
        EXPECT_EQ(node->getReferenceCount(), 3u);
    }
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);

    EXPECT_EQ(engine::createAutoreleased<FailingNode>(), nullptr);
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST_F(NodeTest, WorldTransformWithScaleRotationAndAnchor)
{
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    parent->setRotation(90); // clockwise: +x of the parent points down the world
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);

    // The origin of the child is at (10, 0) in the parent. Scaled by 2 it is (20, 0), turned 90
    // degrees clockwise it is (0, -20), and moved by (100, 200) it is (100, 180). In the same way
    // (0, 5) becomes (10, 5), (20, 10), (10, -20) and at last (110, 180).
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 180));
    expectNear(child->convertToWorldSpace(Vec2(0, 5)), Vec2(110, 180));
    expectNear(child->convertToNodeSpace(Vec2(110, 180)), Vec2(0, 5));

    // Anchor-relative conversion: (0, 0) is the anchor point.
    child->setContentSize(Size(40, 20));
    // The anchor is now (20, 10) in the child's own space, but it sits at the child's position, so
    // the anchor-relative origin has the same world point as the bare origin had above.
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(100, 180));
    expectNear(child->convertToNodeSpaceAR(Vec2(100, 180)), Vec2(0, 0));

    // Bounding box in the parent's space, rotated content of 40 x 20 around its anchor.
    child->setRotation(90);
    // The anchor stays at (10, 0) and the turned content is 20 wide and 40 tall, so the box spans
    // x 0 to 20 and y -20 to 20. The parent's own scale and rotation play no part.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 1e-3);
    EXPECT_NEAR(box.getMinY(), -20, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
}

// The world transform is kept between changes: after each change anywhere up the chain (or of
// the chain itself) it is the one made afresh from the parents' transforms, to the bit.
TEST_F(NodeTest, KeptWorldTransformFollowsEveryChangeUpTheChain)
{
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    Node* other = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    other->setPosition(500, 7);
    // Builds the reference answer without the kept transform: it starts with the node's own
    // transform and applies each parent's after it, up to the root. The point (1, 2) is off the
    // origin so that scale and rotation show in it.
    auto afresh = [](const Node* node) {
        engine::AffineTransform t = node->getNodeToParentTransform();
        for (const Node* up = node->getParent(); up != nullptr; up = up->getParent())
            t = up->getNodeToParentTransform().after(t);
        return t.apply(Vec2(1, 2));
    };
    // The cases run in order on the same tree and build on each other, so moving or dropping one
    // changes what the later ones start from.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the leaf moves", [&] { leaf->setPosition(5, 3); }},
        {"the middle moves", [&] { mid->setPosition(0, 10); }},
        {"the root scales", [&] { root->setScale(2, 3); }},
        {"the middle turns", [&] { mid->setRotation(33); }},
        {"the leaf is sized and anchored",
         [&] {
             leaf->setContentSize(Size(40, 20));
             leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
         }},
        {"the middle places its corner",
         [&] {
             // The 33 degree turn from the case before is what makes this one show. Unrotated,
             // placing the corner would cancel the anchor's offset of (8, 8) and the leaf would
             // stay where it was.
             mid->setContentSize(Size(8, 8));
             mid->setAnchorPoint(Vec2(1, 1));
             mid->setIgnoreAnchorPointForPosition(true);
         }},
        {"the middle moves to another parent",
         [&] {
             // The removal drops the parent's reference. The pool still holds the middle node, as
             // nothing drains it within this test.
             mid->removeFromParentAndCleanup(false);
             other->addChild(mid);
         }},
        {"the middle is taken off", [&] { mid->removeFromParentAndCleanup(false); }},
    };
    for (const auto& c : cases) {
        // This read also fills in the kept transform before the change. Without it a transform
        // that failed to be renewed could go unnoticed.
        const Vec2 before = leaf->convertToWorldSpace(Vec2(1, 2));
        c.change();
        const Vec2 expected = afresh(leaf);
        const Vec2 kept = leaf->convertToWorldSpace(Vec2(1, 2));
        // The comparison is exact on purpose, so the kept transform has to be multiplied in the
        // same order as afresh does it.
        EXPECT_EQ(kept.x, expected.x) << c.what;
        EXPECT_EQ(kept.y, expected.y) << c.what;
        // Guards against a case that changes nothing, which would pass even with a stale
        // transform.
        EXPECT_TRUE(kept.x != before.x || kept.y != before.y) << c.what << ": the change shows";
    }
}

TEST_F(NodeTest, IgnoreAnchorPlacesBottomLeftCorner)
{
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(10, 10);
    // The anchor is 50 right of and 25 above the corner, so the corner lies at (10 - 50, 10 - 25).
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), Vec2(-40, -15));
    node->setIgnoreAnchorPointForPosition(true);
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 10));
    // Scale still pivots on the anchor.
    node->setScale(2);
    // The pivot is at (10 + 50, 10 + 25) = (60, 35). The corner is (50, 25) away from it, which
    // doubles to (100, 50) and gives (-40, -15).
    expectNear(node->convertToWorldSpace(Vec2(0, 0)), Vec2(-40, -15));
}

TEST_F(NodeTest, HitTestHonoursTransformsAndHiddenAncestors)
{
    Node* parent = Node::create();
    parent->setPosition(300, 300);
    parent->setScale(2);
    Node* button = Node::create();
    button->setContentSize(Size(50, 20));
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setRotation(90);
    parent->addChild(button);

    // Rotated and doubled: 40 wide, 100 tall around (300, 300).
    struct Case {
        // The hit area spans x 280 to 320 and y 250 to 350. Without the rotation, (318, 345) would
        // miss and (325, 300) would hit, so these points also prove that the turn counts.
        Vec2 point;
        bool hit;
    } cases[] = {{{300, 300}, true}, {{318, 345}, true}, {{325, 300}, false}, {{300, 355}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(button->hitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
    // The button's own visible flag stays set, so the miss has to come from looking up the
    // parents.
    parent->setVisible(false);
    EXPECT_FALSE(button->hitTest(Vec2(300, 300)));
    parent->setVisible(true);
    // A zero scale has no inverse, so the point cannot be taken into the button's space. The
    // answer must be a plain miss, even at its centre.
    button->setScale(0);
    EXPECT_FALSE(button->hitTest(Vec2(300, 300)));
}

TEST_F(NodeTest, ChildrenSortedByZThenArrivalAndTagLookupIsFirstAdded)
{
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 5, 7);
    parent->addChild(b, 1, 7);
    parent->addChild(c, 1, 8);
    ASSERT_EQ(parent->getChildrenCount(), 3u);
    EXPECT_EQ(parent->getChildren().at(0), b);
    EXPECT_EQ(parent->getChildren().at(1), c);
    EXPECT_EQ(parent->getChildren().at(2), a);
    EXPECT_EQ(parent->getChildByTag(7), a); // first added, though b comes first in z order

    b->setLocalZOrder(9); // reorders: last
    EXPECT_EQ(parent->getChildren().at(2), b);
    EXPECT_EQ(b->getLocalZOrder(), 9);

    // Takes away a, the first added under tag 7, and leaves b to be found under the same tag.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), b);
    // The index must follow a change of tag: the old tag finds nothing any more and the new one
    // finds b.
    b->setTag(9);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildByTag(9), b);
    EXPECT_EQ(parent->getChildByTag(8), c);
    EXPECT_EQ(a->getParent(), nullptr);
}

// Depth changes are placed when the children are next read: the order is the one each change
// gives at once (a node that changes its z, even to the same z, is the last of it), whatever
// mix of changes, additions and removals came before the read.
TEST_F(NodeTest, DepthChangesPlacedAtTheNextReadKeepArrivalOrderForEqualDepths)
{
    Node* parent = Node::create();
    std::vector<Node*> kids;
    for (int i = 0; i < 6; ++i) {
        kids.push_back(Node::create());
        parent->addChild(kids.back(), i % 3); // z 0 1 2 0 1 2
    }
    // Reading here settles the first order, kids 0 3 1 4 2 5, so the changes below start from a
    // sorted list.
    EXPECT_EQ(parent->getChildren().at(1), kids[3]);
    kids[0]->setLocalZOrder(1);
    kids[5]->setLocalZOrder(0);
    kids[4]->setLocalZOrder(1); // the same z: now after kids[0]
    Node* late = Node::create();
    parent->addChild(late, 1);
    parent->removeChild(kids[1]);
    // Step by step from 0 3 1 4 2 5: kid 0 to z 1 gives 3 1 4 0 2 5, kid 5 to z 0 gives 3 5 1 4 0
    // 2, and kid 4 to z 1 again gives 3 5 1 0 4 2. Then late goes in before kid 2, and kid 1 drops
    // out.
    const std::vector<Node*> expected = {kids[3], kids[5], kids[0], kids[4], late, kids[2]};
    EXPECT_EQ(parent->getChildren().data(), expected);
    // Entering walks the children in that order.
    std::vector<std::string> log;
    Node* stage = Node::create();
    Probe* a = Probe::make(&log, "a");
    Probe* b = Probe::make(&log, "b");
    stage->addChild(a, 2);
    stage->addChild(b, 1);
    // Nothing reads the children between this change and the entering, so onEnter itself must
    // place a before b.
    a->setLocalZOrder(0);
    stage->onEnter();
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter"}));
    // The stage belongs to no scene, so the test ends by hand what it entered, while the local log
    // still exists.
    stage->onExit();
}

TEST_F(NodeTest, TagLookupAmongThousandsOfChildren)
{
    Node* parent = Node::create();
    for (int i = 0; i < 5000; ++i)
        parent->addChild(Node::create(), 0, i);
    EXPECT_EQ(parent->getChildByTag(4999)->getTag(), 4999);
    parent->removeChildByTag(2500);
    EXPECT_EQ(parent->getChildByTag(2500), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 4999u);
}

TEST_F(NodeTest, AddingToRunningParentEntersSubtreeAndRemovalExitsAndCleansUp)
{
    std::vector<std::string>& log = m_Log;
    auto* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);

    Probe* branch = Probe::make(&log, "branch");
    Probe* leaf = Probe::make(&log, "leaf");
    branch->addChild(leaf);
    EXPECT_TRUE(log.empty());
    scene->addChild(branch);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf:enter", "branch:enter"}));
    EXPECT_TRUE(leaf->isRunning());

    // An action, an update and a listener are tied to the leaf, two levels below the removed
    // child's parent, to show that cleanup reaches the whole subtree.
    leaf->runAction(engine::DelayTime::create(5));
    leaf->scheduleUpdate();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, leaf);

    log.clear();
    // Keeps the branch, and through it the leaf, alive for the checks after the removal.
    branch->retain();
    scene->removeChild(branch, true);
    // The whole subtree exits before any of it is cleaned up.
    EXPECT_EQ(log, (std::vector<std::string>{"branch:exit", "leaf:exit", "branch:cleanup", "leaf:cleanup"}));
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_EQ(leaf->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(leaf->isScheduledUpdate());
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->getListenersForTarget(leaf).empty());
    branch->release();
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsPausedUntilReadded)
{
    auto* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(engine::MoveBy::create(1, Vec2(60, 0)));
    Harness::tick(2);
    float x = node->getPositionX();

    // No parent owns the node during the ten frames off stage, so the test holds it until it is
    // added again.
    node->retain();
    node->removeFromParentAndCleanup(false);
    Harness::tick(10);
    EXPECT_EQ(node->getPositionX(), x);
    // The action is still registered, only paused, which is why the one frame after adding the
    // node again moves it further.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    node->release();
    Harness::tick(1);
    EXPECT_GT(node->getPositionX(), x);
}

TEST_F(NodeTest, NodeRemovingItselfInItsOwnCallbackStaysAliveUntilItReturns)
{
    auto* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    std::vector<std::string>& log = m_Log;
    bool destroyed = false;
    Probe* probe = Probe::make(&log, "p");
    probe->m_Destroyed = &destroyed;
    scene->addChild(probe);
    engine::AutoreleasePool::shared().drain(); // the scene holds the only reference now

    bool aliveAfterRemoval = false;
    // The removal drops the last reference the test knows of while this very callback runs. The
    // node must survive until the callback returns and be destroyed by the end of the frame.
    probe->schedule(
        [probe, &destroyed, &aliveAfterRemoval](float) {
            probe->removeFromParent();
            // The flag is tested first, so getParent is not called on a probe that is already
            // destroyed.
            aliveAfterRemoval = !destroyed && probe->getParent() == nullptr;
        },
        "self");
    Harness::tick(1);
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, RemoveAllChildrenAndCascadedOpacity)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child, 0, 3);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    // With the cascade on, the two opacities multiply: 128 * 128 / 255 is about 64.25, shown as
    // 64. Before that the child showed its own 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);

    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getChildByTag(3), nullptr);
}

} // namespace

namespace {

// A child whose exit callback removes a sibling and puts a new child under the same tag: the
// sibling is exited once, and the tag index stays consistent.
class SiblingRemover : public Node {
public:
    // Plain pointers that take no reference. Both must be set before the node exits, as onExit
    // uses them unchecked.
    Node* victim = nullptr;
    Node* newcomer = nullptr;
    void onExit() override
    {
        // The newcomer is added while the victim still holds the tag, so for a moment two children
        // share it, and removing the victim must leave the newcomer's entry in place. The parent
        // is still set at this point of the exit.
        getParent()->addChild(newcomer, 0, victim->getTag());
        victim->removeFromParent();
        Node::onExit();
    }
};

TEST_F(NodeTest, RemoveAllChildrenSurvivesAnExitCallbackThatRemovesASibling)
{
    auto* scene = engine::Scene::create();
    Director::getInstance()->runWithScene(scene);
    std::vector<std::string>& log = m_Log;
    auto* remover = new SiblingRemover();
    remover->autorelease();
    Probe* victim = Probe::make(&log, "victim");
    Node* newcomer = Node::create();
    remover->victim = victim;
    remover->newcomer = newcomer;
    scene->addChild(remover, 0, 1);
    scene->addChild(victim, 0, 7);

    scene->removeAllChildren();
    // The victim is removed by the callback and was also due in removeAllChildren, yet it exits
    // and is cleaned up just once.
    EXPECT_EQ(log, (std::vector<std::string>{"victim:enter", "victim:exit", "victim:cleanup"}));
    EXPECT_EQ(victim->getParent(), nullptr);
    // The newcomer arrived during the removal and stays, found under its tag.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildByTag(7), newcomer);
}

} // namespace
