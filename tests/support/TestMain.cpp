// The main of every test executable: each test, fixture or not, starts from a fresh state, and
// after it ends (its fixture destroyed) everything is reset again and the count of live engine
// objects must be back where it started, so a test that leaks a node, or leaves one held by a
// singleton that the reset does not reach, fails.

#include "support/FreshState.h"

#include "engine/Ref.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class LiveObjectCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        testing_support::resetEverything();
        m_LiveAtStart = engine::Ref::liveObjectCount();
    }

    // Runs before the result printer's own OnTestEnd, so a failure here marks the test.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        testing_support::resetEverything();
        EXPECT_EQ(engine::Ref::liveObjectCount(), m_LiveAtStart) << "engine objects outlived the test";
    }

    int64_t m_LiveAtStart = 0;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LiveObjectCheck);
    return RUN_ALL_TESTS();
}
