/*
 * Checks the audio engine by what it records about effects and music, using small placeholder
 * files in a temporary folder. Names are looked up through FileUtils search paths, so "se_001.ogg"
 * resolves to a file under Sound/Se. A started effect gets a non-zero handle, which later finds or
 * stops that one instance, while music is a single track that a new start replaces. The engine,
 * the file lookup and the log are shared objects, so the fixture resets them before and after a
 * test.
 */
#include "engine/AudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::FileUtils;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep runs that overlap from sharing a folder, and the removal
        // below clears what an aborted run may have left.
        m_Root = fs::temp_directory_path() / ("audio-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        for (const char* file :
             {"Sound/Se/se_001.ogg", "Sound/Se/se_002.ogg", "Sound/Bgm/bgm_001.ogg", "Sound/Bgm/bgm_002.ogg"}) {
            fs::create_directories((m_Root / file).parent_path());
            std::ofstream(m_Root / file) << "ogg";
        }
        // The reset comes before the root and search paths are set, so nothing set up elsewhere
        // leaks into the lookups.
        FileUtils::shared().reset();
        FileUtils::shared().setResourceRoot(m_Root.string());
        FileUtils::shared().setSearchPaths({"Sound/Se", "Sound/Bgm"});
        AudioEngine::shared().reset();
        engine::Log::setSink(engine::LogSink::Capture);
        engine::Log::clearCaptured();
    }
    void TearDown() override
    {
        AudioEngine::shared().reset();
        // The log sink outlives the test, so output goes back to stdout for whatever runs next.
        engine::Log::setSink(engine::LogSink::Stdout);
        FileUtils::shared().reset();
        fs::remove_all(m_Root);
    }
    fs::path m_Root;
};

// Two plays of the same file are separate instances: stopping the second leaves the first running,
// so with the third 2 stay active. Stopped plays remain in the record, which is why they can still
// be found and effectPlays() still has 3 entries after everything has stopped.
TEST_F(AudioEngineTest, EffectsAreRecordedPerInstanceAndStopAloneOrTogether)
{
    auto& audio = AudioEngine::shared();
    const unsigned first = audio.playEffect("se_001.ogg");
    const unsigned second = audio.playEffect("se_001.ogg", true, 1.5f, -0.5f, 0.25f);
    const unsigned third = audio.playEffect("se_002.ogg");
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);

    const auto* looped = audio.findEffect(second);
    ASSERT_NE(looped, nullptr);
    EXPECT_EQ(looped->path, "se_001.ogg");
    EXPECT_EQ(looped->resolvedPath, (m_Root / "Sound/Se/se_001.ogg").string());
    EXPECT_TRUE(looped->loop);
    EXPECT_FLOAT_EQ(looped->pitch, 1.5f);
    EXPECT_FLOAT_EQ(looped->pan, -0.5f);
    EXPECT_FLOAT_EQ(looped->gain, 0.25f);

    audio.stopEffect(second); // that instance only
    EXPECT_TRUE(audio.findEffect(second)->stopped);
    EXPECT_FALSE(audio.findEffect(first)->stopped);
    EXPECT_EQ(audio.activeEffectCount(), 2u);

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.findEffect(first)->paused);
    EXPECT_FALSE(audio.findEffect(second)->paused); // stopped ones stay as they were
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.findEffect(third)->paused);

    audio.stopAllEffects();
    EXPECT_EQ(audio.activeEffectCount(), 0u);
    EXPECT_TRUE(audio.findEffect(third)->stopped);
    EXPECT_EQ(audio.effectPlays().size(), 3u);

    // Callers may pass on whatever playEffect returned, even 0, so stopping a handle that matches
    // no play must do nothing.
    audio.stopEffect(0);           // the "nothing started" handle
    audio.stopEffect(third + 100); // unknown handle
    // A reset forgets the plays but not the handle counter. An old handle kept by a caller
    // therefore finds nothing instead of a newer sound.
    audio.reset();
    EXPECT_EQ(audio.findEffect(first), nullptr);
    EXPECT_GT(audio.playEffect("se_001.ogg"), third); // handles are never reused
}

TEST_F(AudioEngineTest, ThousandsOfInstancesKeepHandlesAndCountsExact)
{
    auto& audio = AudioEngine::shared();
    std::vector<unsigned> handles;
    for (int i = 0; i < 5000; ++i) {
        handles.push_back(audio.playEffect("se_002.ogg"));
        // Even plays are stopped at once, which leaves 2500 of 5000 active, and the handles at odd
        // positions are the ones a pause may touch.
        if (i % 2 == 0)
            audio.stopEffect(handles.back());
    }
    EXPECT_EQ(audio.activeEffectCount(), 2500u);
    EXPECT_TRUE(audio.findEffect(handles[4998])->stopped);
    EXPECT_FALSE(audio.findEffect(handles[4999])->stopped);
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.findEffect(handles[1])->paused);
    EXPECT_FALSE(audio.findEffect(handles[0])->paused);
}

TEST_F(AudioEngineTest, MusicReplacesPausesAndStops)
{
    auto& audio = AudioEngine::shared();
    audio.playMusic("bgm_001.ogg", true);
    audio.playMusic("bgm_002.ogg", false);
    EXPECT_EQ(audio.music().path, "bgm_002.ogg");
    EXPECT_FALSE(audio.music().loop);
    // Both starts count, although the second track took the place of the first.
    EXPECT_EQ(audio.music().startCount, 2);
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.music().dataReleased);
    // After a stop, a pause and resume pair must not bring the track back, as an app going to the
    // background and returning might otherwise do.
    audio.pauseMusic();
    audio.resumeMusic(); // nothing to resume after a stop
    EXPECT_FALSE(audio.isMusicPlaying());
}

// A missing file must not disturb anything: plays return 0, nothing is recorded or preloaded, and
// the current music stays.
TEST_F(AudioEngineTest, MissingFilesAreLoggedNoOpsOncePerName)
{
    auto& audio = AudioEngine::shared();
    audio.playMusic("bgm_001.ogg", true);
    EXPECT_EQ(audio.playEffect("se_999.ogg"), 0u);
    EXPECT_EQ(audio.playEffect("se_999.ogg"), 0u);
    EXPECT_EQ(audio.playEffect(""), 0u);
    audio.playMusic("bgm_999.ogg", true);
    audio.preloadEffect("se_999.ogg");

    EXPECT_TRUE(audio.effectPlays().empty());
    EXPECT_TRUE(audio.preloadedEffects().empty());
    EXPECT_EQ(audio.music().path, "bgm_001.ogg"); // the old track plays on
    const auto lines = engine::Log::captured();
    // The name was asked for three times, by two plays and a preload, yet may be logged only once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("se_999.ogg") != std::string::npos; }),
              1);
    EXPECT_TRUE(engine::Log::contains("bgm_999.ogg"));

    // A file that appears later (unpacked from a package, which notes it) is found.
    std::ofstream(m_Root / "Sound/Se/se_999.ogg") << "ogg";
    // The name has already been looked up and missed, so the lookup is told that the files on disk
    // have changed before it is tried again.
    engine::FileUtils::shared().noteFilesChanged();
    EXPECT_NE(audio.playEffect("se_999.ogg"), 0u);
    audio.preloadEffect("se_999.ogg");
    // Preloaded effects are listed under the name the caller gave, not the resolved path, and
    // unloading takes that same name.
    EXPECT_EQ(audio.preloadedEffects().count("se_999.ogg"), 1u);
    audio.unloadEffect("se_999.ogg");
    EXPECT_TRUE(audio.preloadedEffects().empty());
}

TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne)
{
    auto& audio = AudioEngine::shared();
    // Out of range values go to the nearer end. NaN needs its own row because comparisons with it
    // are false, so a plain range check could let it through; it must become 0.
    const struct {
        float given;
        float stored;
    } cases[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        audio.setMusicVolume(c.given);
        audio.setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio.getMusicVolume(), c.stored) << c.given;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.stored) << c.given;
    }
}

} // namespace
