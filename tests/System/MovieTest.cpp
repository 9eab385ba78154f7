#include "System/HbdMovie.h"

#include "Platform/PlatformFixture.h"
#include "Platform/PlatformIF.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Harness;

struct OtherListener : pif::MovieListener {
    int finished = 0;
    void onFinish() override { ++finished; }
};

// The movie player against the desktop activity, frames driven by the director.
class MovieTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        Harness::resetAll();
        PlatformFixture::SetUp();
        engine::Application::setTargetPlatform(engine::Platform::Android);
        ::Movie::deleteInstance();
        m_Activity->settings().movieFrames = 5;
    }
    void TearDown() override
    {
        ::Movie::deleteInstance();
        engine::Application::setTargetPlatform(engine::Platform::Android);
        PlatformFixture::TearDown();
        Harness::resetAll();
    }

    static ::Movie* movie() { return ::Movie::getInstance(); }
    static engine::Director* director() { return engine::Director::getInstance(); }
    driver::ScreenDriver m_Driver = testing_support::testDriver();
};

TEST_F(MovieTest, PlayPausesTheDirectorUntilTheActivityReportsTheEnd)
{
    ASSERT_TRUE(movie()->play(Movie001, true));
    ASSERT_EQ(m_Activity->movies().size(), 1u);
    const auto& asked = m_Activity->movies()[0];
    EXPECT_EQ(asked.name, "Movie/mov_001.mp4");
    EXPECT_EQ(asked.width, 640);
    EXPECT_EQ(asked.height, 1136);
    EXPECT_TRUE(asked.flag);
    EXPECT_TRUE(director()->isPaused());
    EXPECT_TRUE(movie()->getPlaying());

    // A second request while it plays is ignored.
    EXPECT_FALSE(movie()->play(Movie001, false));
    EXPECT_EQ(m_Activity->movies().size(), 1u);

    // The end comes through the main queue, which a paused director still drains.
    ASSERT_TRUE(m_Driver.runUntil([] { return !movie()->getPlaying(); }, 30, "movie end"));
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(pif::PifPost::isPending(pif::EPifSlot::Movie));

    // Idle again: the next movie is taken.
    EXPECT_TRUE(movie()->play(Movie001, false));
    EXPECT_EQ(m_Activity->movies().size(), 2u);
}

TEST_F(MovieTest, ARefusedRequestLeavesNeitherTheGamePausedNorThePlayingFlagSet)
{
    // The movie slot is held by another request.
    OtherListener other;
    ASSERT_TRUE(pif::PlatformIF::playMovie("other.mp4", 10, 10, false, &other));
    EXPECT_FALSE(movie()->play(Movie001, false));
    EXPECT_FALSE(movie()->getPlaying());
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(pif::PifPost::pendingListener(pif::EPifSlot::Movie), &other);

    // Once that one ends the player works again.
    ASSERT_TRUE(m_Driver.runUntil([&] { return other.finished == 1; }, 30, "other movie end"));
    EXPECT_EQ(other.finished, 1);
    EXPECT_TRUE(movie()->play(Movie001, false));
    EXPECT_TRUE(director()->isPaused());

    // An activity without the method refuses too; a director paused before stays paused.
    ASSERT_TRUE(m_Driver.runUntil([] { return !movie()->getPlaying(); }, 30, "movie end"));
    m_Activity.reset();
    EXPECT_FALSE(movie()->play(Movie001, false));
    EXPECT_FALSE(movie()->getPlaying());
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(pif::PifPost::isPending(pif::EPifSlot::Movie));

    director()->pause();
    EXPECT_FALSE(movie()->play(Movie001, false));
    EXPECT_TRUE(director()->isPaused());
}

TEST_F(MovieTest, NamesAndPlatforms)
{
    EXPECT_EQ(movie()->getFileName(Movie001), "mov_001.mp4");
    EXPECT_EQ(movie()->getFileName(MovieNone), "");
    EXPECT_EQ(movie()->getFileName(static_cast<EMovie>(2)), "");
    EXPECT_FALSE(movie()->play(MovieNone, false));
    EXPECT_FALSE(movie()->play(static_cast<EMovie>(2), false));
    EXPECT_TRUE(m_Activity->movies().empty());

    // Elsewhere the bare name is played and the director keeps running.
    engine::Application::setTargetPlatform(engine::Platform::Linux);
    EXPECT_EQ(movie()->getFileName(Movie001), "mov_001");
    ASSERT_TRUE(movie()->play(Movie001, false));
    ASSERT_EQ(m_Activity->movies().size(), 1u);
    EXPECT_EQ(m_Activity->movies()[0].name, "mov_001");
    EXPECT_FALSE(director()->isPaused());
    ASSERT_TRUE(m_Driver.runUntil([] { return !movie()->getPlaying(); }, 30, "movie end"));
    EXPECT_FALSE(director()->isPaused());
}

TEST_F(MovieTest, DeletingThePlayerMidMovieDropsTheLateEnd)
{
    ASSERT_TRUE(movie()->play(Movie001, false));
    ::Movie::deleteInstance();
    EXPECT_FALSE(pif::PifPost::isPending(pif::EPifSlot::Movie));
    Harness::tick(10); // the end reaches nobody
    EXPECT_FALSE(movie()->getPlaying());
}

} // namespace
