/*
 * Checks when scheduled callbacks run, by stepping a known number of frames with Harness::tick and
 * comparing what the callbacks recorded. Nodes are put under a running scene, callbacks are
 * scheduled on them, and the frames, order or number of calls is read back. The expected frames
 * rest on 60 frames to the second. Lambdas that write to a test's locals hold references, so those
 * locals must outlive the scheduling.
 */
#include "engine/Scheduler.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::Director;
using engine::Node;
using testing_support::EngineTest;
using testing_support::Harness;

namespace {

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Scene = engine::Scene::create();
        Director::getInstance()->runWithScene(m_Scene);
    }
    // The scene keeps the node alive as its child, so the returned pointer is good until the node
    // is removed from its parent.
    Node* addNode()
    {
        Node* node = Node::create();
        m_Scene->addChild(node);
        return node;
    }

    engine::Scene* m_Scene = nullptr;
};

// Counts calls of a selector and remembers the frames they came in.
class Ticker : public Node {
public:
    void tick(float) { frames.push_back(Director::getInstance()->getTotalFrames()); }
    std::vector<uint64_t> frames;
};

TEST_F(SchedulerTest, FiringFramesFollowTheDocumentedRule)
{
    // repeat counts the calls after the first, so 3 gives four calls. A delay replaces the first
    // wait: 1 s and then steps of 2 s give frames 60, 180 and 300. Without a delay the first call
    // comes after one full interval, so 3.0 s fires at 180 and 360, and its third call, at 540,
    // lies past the 400 frames run.
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<uint64_t> frames; // within 400 frames
    } cases[] = {
        {"every frame", 0, 3, 0, {1, 2, 3, 4}},
        {"3.0 s forever", 3.0f, engine::REPEAT_FOREVER, 0, {180, 360}},
        {"one-shot 0.5 s", 0, 0, 0.5f, {30}},
        {"one-shot 1.0 s", 0, 0, 1.0f, {60}},
        {"delay 1 s then every 2 s, twice more", 2.0f, 2, 1.0f, {60, 180, 300}},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        std::vector<uint64_t> frames;
        node->schedule([&frames](float) { frames.push_back(Director::getInstance()->getTotalFrames()); }, c.interval,
                       c.repeat, c.delay, "key");
        uint64_t start = Director::getInstance()->getTotalFrames();
        Harness::tick(400);
        // The director's count runs on from case to case, so the numbers are made relative to the
        // moment of scheduling.
        for (uint64_t& f : frames)
            f -= start;
        EXPECT_EQ(frames, c.frames) << c.name;
        // Ends the schedule before frames goes out of scope, as the callback holds a reference to
        // it.
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, SelectorsAndTimeUntilNext)
{
    auto* ticker = new Ticker();
    ticker->autorelease();
    m_Scene->addChild(ticker);
    ticker->schedule(&Ticker::tick, 3.0f);
    EXPECT_TRUE(ticker->isScheduled(static_cast<engine::SEL_SCHEDULE>(&Ticker::tick)));
    engine::Scheduler* scheduler = Director::getInstance()->getScheduler();
    Harness::tick(60);
    // 60 frames are 1 s of the 3 s interval, which leaves 2 s; the tolerance takes up rounding in
    // the summed steps.
    EXPECT_NEAR(scheduler->getTimeUntilNext(static_cast<engine::SEL_SCHEDULE>(&Ticker::tick), ticker), 2.0, 1e-4);
    Harness::tick(120);
    EXPECT_EQ(ticker->frames, std::vector<uint64_t>{180});
    ticker->unschedule(&Ticker::tick);
    // Runs to frame 380, past frame 360 where a second call would have come.
    Harness::tick(200);
    EXPECT_EQ(ticker->frames.size(), 1u);
}

TEST_F(SchedulerTest, PassRunsInSchedulingOrderAndTakesChangesSafely)
{
    std::vector<std::string> log;
    Node* first = addNode();
    Node* second = addNode();
    Node* third = addNode();
    first->schedule(
        [&log, second, third, first](float) {
            log.push_back("first");
            second->unschedule("k");                                         // later entry: must not run
            first->unschedule("k");                                          // itself, during its own call
            third->schedule([&log](float) { log.push_back("third"); }, "k"); // waits for the next pass
        },
        "k");
    second->schedule([&log](float) { log.push_back("second"); }, "k");
    Harness::tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    Harness::tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(Director::getInstance()->getScheduler()->describeEntries(third), std::vector<std::string>{"k"});
}

TEST_F(SchedulerTest, TargetPauseOffStageWaitAndCleanup)
{
    int calls = 0;
    Node* node = addNode();
    node->schedule([&calls](float) { ++calls; }, "count");
    node->pause();
    Harness::tick(5);
    EXPECT_EQ(calls, 0);
    node->resume();
    // Five frames give exactly five calls: those missed while paused are not made up.
    Harness::tick(5);
    EXPECT_EQ(calls, 5);

    // Scheduled before it is on stage: waits for onEnter.
    Node* offStage = Node::create();
    offStage->retain(); // the frame's pool would free it before it is added
    int offCalls = 0;
    offStage->schedule([&offCalls](float) { ++offCalls; }, "count");
    Harness::tick(3);
    EXPECT_EQ(offCalls, 0);
    m_Scene->addChild(offStage);
    offStage->release();
    Harness::tick(3);
    EXPECT_EQ(offCalls, 3);

    // This callback also ran during the six frames spent on offStage, so the count is 5 + 3 + 3 =
    // 11 by now.
    int before = calls;
    node->removeFromParent(); // cleanup unschedules
    Harness::tick(3);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(Director::getInstance()->getScheduler()->getEntryCount(node), 0u);
}

// Unscheduling many targets one by one (a big tree taken down) frees each callback at once and
// keeps the rest in scheduling order.
TEST_F(SchedulerTest, ManyTargetsUnscheduledOneByOneLeaveTheRestInOrder)
{
    // The callbacks hold copies of this pointer, so its use count tells at once when one of them
    // is destroyed.
    auto held = std::make_shared<int>(0);
    std::vector<int> order;
    std::vector<Node*> nodes;
    for (int i = 0; i < 100; ++i) {
        Node* node = addNode();
        nodes.push_back(node);
        node->schedule([held, &order, i](float) { order.push_back(i); }, "k");
    }
    Harness::tick(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        // Keeps nodes 3, 7, 11 and so on up to 99, which are 25 of the 100.
        if (i % 4 == 3)
            continue;
        const long before = held.use_count();
        nodes[i]->removeFromParent();
        EXPECT_EQ(held.use_count(), before - 1) << i;
    }
    // Scheduled after the list was compacted: unschedules another target during the pass.
    nodes[3]->schedule([node = nodes[7]](float) { node->unschedule("k"); }, "stop");
    order.clear();
    // The stop callback was scheduled last, so node 7 still runs in this pass and is missing only
    // from the next.
    Harness::tick(1);
    std::vector<int> kept;
    for (int i = 3; i < 100; i += 4)
        kept.push_back(i);
    EXPECT_EQ(order, kept);
    order.clear();
    Harness::tick(1);
    EXPECT_EQ(order.front(), 3);
    EXPECT_EQ(order[1], 11); // the one unscheduled from the pass stays gone
    // 25 kept callbacks, less node 7's, plus the stop callback.
    EXPECT_EQ(Director::getInstance()->getScheduler()->getEntryCount(), 25u);
}

} // namespace
