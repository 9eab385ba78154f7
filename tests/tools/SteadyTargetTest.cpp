// A finger's aim taps a button once the same button has stood still long enough, and a button
// that replaced a closed one is watched from its own first frame.

#include "driver/SteadyTarget.h"

#include "engine/AutoreleasePool.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

namespace {

using driver::SteadyTarget;

TEST(SteadyTargetTest, TheSameNodeStandsStillAfterItsFramesAndAnyChangeStartsAgain)
{
    engine::RefPtr<engine::Node> first(engine::Node::create());
    engine::RefPtr<engine::Node> second(engine::Node::create());
    SteadyTarget target;
    for (int frame = 0; frame < SteadyTarget::kSteadyFrames; ++frame)
        ASSERT_FALSE(target.standsStill(first.get())) << frame;
    EXPECT_TRUE(target.standsStill(first.get()));

    // Another node, a frame with nothing, and a reset each start the count again.
    for (engine::Node* seen : {second.get(), static_cast<engine::Node*>(nullptr)}) {
        EXPECT_FALSE(target.standsStill(seen));
        for (int frame = 1; frame < SteadyTarget::kSteadyFrames; ++frame)
            target.standsStill(first.get());
        EXPECT_FALSE(target.standsStill(first.get()));
        EXPECT_TRUE(target.standsStill(first.get()));
    }
    target.reset();
    EXPECT_FALSE(target.standsStill(first.get()));
}

// A closed window's button, freed while it was watched, could leave its address to the next
// window's button, which then passed for the old one and was tapped early.
TEST(SteadyTargetTest, AWatchedNodeOutlivesItsOwnerSoNoNewNodeCanTakeItsPlace)
{
    engine::Node* closing = engine::Node::create();
    closing->retain(); // the window's hold
    engine::AutoreleasePool::shared().drain();
    SteadyTarget target;
    target.standsStill(closing);
    // The window goes; its button is still there, held by the aim alone.
    closing->release();
    EXPECT_EQ(closing->getReferenceCount(), 1u);
    engine::RefPtr<engine::Node> next(engine::Node::create());
    // The aim lets the closed one go and holds the new one.
    const unsigned before = next->getReferenceCount();
    EXPECT_FALSE(target.standsStill(next.get()));
    EXPECT_EQ(next->getReferenceCount(), before + 1);
}

} // namespace
