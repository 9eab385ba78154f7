#include "System/Network/HbdNetTime.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class NetTimeTest : public ::testing::Test {
protected:
    void SetUp() override { NetTime::setManualTicking(true); }
    void TearDown() override
    {
        NetTime::deleteInstance();
        NetTime::setManualTicking(false);
    }
};

TEST_F(NetTimeTest, ReadsMinusOneUntilStartedWithABaseAndAfterStop)
{
    NetTime* clock = NetTime::getInstance();
    EXPECT_EQ(clock->getTimeSec(), -1);
    EXPECT_FALSE(clock->getIsUsed());

    clock->startTime(0);
    EXPECT_TRUE(clock->getIsUsed());
    EXPECT_EQ(clock->getTimeSec(), -1); // running, but no base

    clock->startTime(1000);
    clock->tickForTest(3);
    EXPECT_EQ(clock->getTimeSec(), 1003);

    clock->stopTime();
    EXPECT_EQ(clock->getTimeSec(), -1);
    EXPECT_TRUE(clock->getIsUsed());
}

TEST_F(NetTimeTest, StartingAgainRebasesAndStopStartDoesNotCountTwice)
{
    NetTime* clock = NetTime::getInstance();
    clock->startTime(500);
    clock->tickForTest(10);
    clock->startTime(2000); // re-base while running
    EXPECT_EQ(clock->getTimeSec(), 2000);
    clock->tickForTest(2);
    EXPECT_EQ(clock->getTimeSec(), 2002);

    clock->stopTime();
    clock->startTime(3000);
    clock->tickForTest(1);
    EXPECT_EQ(clock->getTimeSec(), 3001);

    clock->resetTime(4000);
    EXPECT_EQ(clock->getTimeSec(), 4000);
}

TEST_F(NetTimeTest, DeletedInstanceComesBackFresh)
{
    NetTime::getInstance()->startTime(100);
    NetTime::deleteInstance();
    EXPECT_FALSE(NetTime::getInstance()->getIsUsed());
    EXPECT_EQ(NetTime::getInstance()->getTimeSec(), -1);
}

// The real counting thread: one tick a second, and a quick stop/start never leaves two counters.
// The thread itself never logs (it may outlive the log at the end of the process): the base is
// logged by the start, on the caller's thread.
TEST(NetTimeThreadTest, CountsOncePerSecondAcrossAQuickRestartAndSurvivesDeletion)
{
    const engine::LogSink sink = engine::Log::getSink();
    engine::Log::setSink(engine::LogSink::Capture);
    engine::Log::clearCaptured();
    NetTime::setManualTicking(false);
    NetTime* clock = NetTime::getInstance();
    clock->startTime(10000);
    EXPECT_TRUE(engine::Log::contains("m_NetTimeBase=10000"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    clock->stopTime();
    clock->startTime(20000); // the first thread is still asleep
    const size_t linesAfterStart = engine::Log::captured().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const long long now = clock->getTimeSec();
    EXPECT_GE(now, 20001);
    EXPECT_LE(now, 20003);
    EXPECT_EQ(engine::Log::captured().size(), linesAfterStart);
    engine::Log::setSink(sink);
    NetTime::deleteInstance(); // its thread is asleep; it must end without touching freed memory
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

} // namespace
