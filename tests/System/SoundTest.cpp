/*
 * Drives the sound singleton through plays, stops, fades, volume changes and app switches, then
 * reads the outcome from the shared audio engine, which keeps a record of effect plays and the
 * music's state. The tests run on a temporary asset root of tiny placeholder files, so name
 * lookups meet a real disk while the content does not matter. The singleton, the engine and the
 * file lookup are shared by the whole process, so the fixture resets all three around each test.
 * Fades have no clock here: a test makes one fade call for each frame it wants to pass.
 */
#include "System/HbdSound.h"

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

using engine::AudioEngine;

// Every effect and music file present in the two sound folders of a private asset root.
class SoundTest : public testing_support::EngineTest {
protected:
    // The files and search paths come first and the instance last, so that the sound object is
    // created against an empty engine and a complete asset root.
    void SetUp() override
    {
        EngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        m_Root = std::filesystem::temp_directory_path() / ("sound-" + std::to_string(::getpid()) + "-" + info->name());
        // A folder left by an earlier process with the same id would add unexpected files;
        // removing a path that does not exist is no error.
        std::filesystem::remove_all(m_Root);
        // The names come from the class under test, so only the literal names in the first test
        // pin the numbering down.
        for (int i = 1; i <= 45; ++i) {
            touch("Sound/Se/" + Sound::getSeFileName(static_cast<ESoundSe>(i)));
        }
        for (int i = 1; i <= 4; ++i) {
            touch("Sound/Bgm/" + Sound::getBgmFileName(static_cast<ESoundBgm>(i)));
        }
        // The reset has to precede the two setters, or it would wipe the root and paths they set.
        engine::FileUtils::shared().reset();
        engine::FileUtils::shared().setResourceRoot(m_Root.string());
        engine::FileUtils::shared().setSearchPaths({"Sound/Bgm", "Sound/Se"});
        AudioEngine::shared().reset();
        // Dropping the old instance also drops its remembered track, effect handles and fade
        // counter, which would otherwise leak in from the test before.
        Sound::deleteInstance();
        sound = Sound::getInstance();
    }

    void TearDown() override
    {
        Sound::deleteInstance();
        AudioEngine::shared().reset();
        engine::FileUtils::shared().reset();
        std::filesystem::remove_all(m_Root);
        EngineTest::TearDown();
    }

    // Creates missing parent folders, which lets tests add a package folder later. The temporary
    // stream closes at the end of its statement, so the file is complete when this returns.
    void touch(const std::string& relative) const
    {
        const auto target = m_Root / relative;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target) << "ogg";
    }

    static AudioEngine& audio() { return AudioEngine::shared(); }

    // Not owned here: valid from SetUp until TearDown deletes the instance.
    Sound* sound = nullptr;
    std::filesystem::path m_Root;
};

TEST_F(SoundTest, NumbersMapToFileNamesAndOnlyTableEntriesPlay)
{
    struct SeRow {
        int number;
        std::string file; // empty: nothing plays
    };
    const SeRow effects[] = {
        {-1, ""}, {0, ""}, {1, "se_001.ogg"}, {20, "se_020.ogg"}, {45, "se_045.ogg"}, {46, ""}, {47, ""},
    };
    for (const SeRow& row : effects) {
        SCOPED_TRACE(row.number);
        // Clearing the record for each row makes index 0 this row's play.
        audio().reset();
        sound->playSe(static_cast<ESoundSe>(row.number));
        if (row.file.empty()) {
            EXPECT_TRUE(audio().effectPlays().empty());
            continue;
        }
        ASSERT_EQ(audio().effectPlays().size(), 1u);
        const AudioEngine::EffectPlay& play = audio().effectPlays()[0];
        EXPECT_EQ(play.path, row.file);
        EXPECT_FALSE(play.loop);
        EXPECT_EQ(play.pitch, 1.0f);
        EXPECT_EQ(play.pan, 0.0f);
        EXPECT_EQ(play.gain, 1.0f);
    }

    const SeRow music[] = {{-1, ""}, {0, ""}, {1, "bgm_001.ogg"}, {4, "bgm_004.ogg"}, {5, ""}};
    for (const SeRow& row : music) {
        SCOPED_TRACE(row.number);
        audio().reset();
        // The engine reset does not reach the sound object, so stopBgm clears the track it may
        // still remember from the row before.
        sound->stopBgm();
        sound->playBgm(static_cast<ESoundBgm>(row.number));
        EXPECT_EQ(audio().music().path, row.file);
        EXPECT_EQ(audio().music().started, !row.file.empty());
        EXPECT_EQ(sound->getPlayingBgm(), row.file.empty() ? SoundBgmNone : static_cast<ESoundBgm>(row.number));
        if (!row.file.empty()) {
            EXPECT_TRUE(audio().music().loop);
        }
    }
}

// A play walks the search paths once per file name; new search paths or an installed package
// make the next play look again, so a file that came or moved is found.
TEST_F(SoundTest, FileLookupsAreKeptUntilTheFilesChange)
{
    auto& files = engine::FileUtils::shared();
    std::filesystem::remove(m_Root / "Sound/Se/se_003.ogg");
    sound->playSe(static_cast<ESoundSe>(3));
    sound->playSe(static_cast<ESoundSe>(8));
    // Taken after one play of each number, so both kinds of answer are already kept: the miss for
    // 3 and the hit for 8.
    const int lookups = files.getLookupCount();
    for (int i = 0; i < 50; ++i) {
        sound->playSe(static_cast<ESoundSe>(3));
        sound->playSe(static_cast<ESoundSe>(8));
    }
    EXPECT_EQ(files.getLookupCount(), lookups);
    // One play before the loop and 50 inside it; the missing se_003 adds no record.
    EXPECT_EQ(audio().effectPlays().size(), 51u); // se_008 only
    EXPECT_EQ(audio().effectPlays().back().resolvedPath, (m_Root / "Sound/Se/se_008.ogg").string());

    // A package brings the missing effect and a new copy of another into an earlier folder.
    touch("Package/Sound/se_003.ogg");
    touch("Package/Sound/se_008.ogg");
    // The package folder goes first, so its se_008 wins over the copy in Sound/Se, which is still
    // there.
    files.setSearchPaths({"Package/Sound", "Sound/Bgm", "Sound/Se"});
    sound->playSe(static_cast<ESoundSe>(3));
    sound->playSe(static_cast<ESoundSe>(8));
    EXPECT_EQ(audio().effectPlays().back().resolvedPath, (m_Root / "Package/Sound/se_008.ogg").string());
    EXPECT_EQ(audio().effectPlays()[audio().effectPlays().size() - 2].path, "se_003.ogg");

    // Installed under the same search paths: the installer's note tells.
    std::filesystem::remove(m_Root / "Sound/Se/se_010.ogg");
    // This play fails and leaves a kept miss, which is why the next one finds nothing although the
    // file has arrived by then.
    sound->playSe(static_cast<ESoundSe>(10));
    touch("Package/Sound/se_010.ogg");
    const auto before = audio().effectPlays().size();
    sound->playSe(static_cast<ESoundSe>(10));
    EXPECT_EQ(audio().effectPlays().size(), before);
    files.noteFilesChanged();
    sound->playSe(static_cast<ESoundSe>(10));
    EXPECT_EQ(audio().effectPlays().back().resolvedPath, (m_Root / "Package/Sound/se_010.ogg").string());
}

// One handle is kept per effect number, and a newer play of the same number replaces it. An older
// instance can then be ended only by the stop for all.
TEST_F(SoundTest, StopSeStopsTheLatestInstanceOrEverythingFor46)
{
    sound->playSe(static_cast<ESoundSe>(5));
    sound->playSe(static_cast<ESoundSe>(5));
    sound->playSe(static_cast<ESoundSe>(7));
    // A reference to the live record, so the stopped flags read below change as the stops are
    // made.
    const auto& plays = audio().effectPlays();
    ASSERT_EQ(plays.size(), 3u);

    sound->stopSe(static_cast<ESoundSe>(5));
    EXPECT_FALSE(plays[0].stopped); // the earlier instance goes on
    EXPECT_TRUE(plays[1].stopped);
    sound->stopSe(static_cast<ESoundSe>(5)); // handle cleared: nothing left to stop
    EXPECT_FALSE(plays[0].stopped);

    sound->stopSe(static_cast<ESoundSe>(47));
    sound->stopSe(SoundSeNone);
    // Three plays less the one stopped: the first 5 and the 7 still sound, as 47 and SoundSeNone
    // stop nothing.
    EXPECT_EQ(audio().activeEffectCount(), 2u);

    sound->stopSe(SoundSeAll);
    EXPECT_EQ(audio().activeEffectCount(), 0u);

    // The handles were cleared with it: a new instance is stopped by its own handle only.
    sound->playSe(static_cast<ESoundSe>(7));
    sound->stopSe(static_cast<ESoundSe>(7));
    EXPECT_TRUE(audio().effectPlays().back().stopped);
    EXPECT_EQ(audio().activeEffectCount(), 0u);
}

// Two seconds make 120 steps, 60 to the second. Call n sets stored * (121 - n) / 120, so call 1
// keeps the full volume, call 60 gives 0.8 * 61 / 120, about 0.407, and call 120 leaves 1/120 of
// it. The stop takes one call more.
TEST_F(SoundTest, FadeOutStepsEveryFrameThenStopsAndRestoresTheVolume)
{
    const float stored = 0.8f;
    sound->setBgmVolume(stored);
    sound->playBgm(static_cast<ESoundBgm>(2));

    // Call number -> engine music volume right after it.
    struct Step {
        int call;
        float volume;
    };
    const Step steps[] = {
        {1, stored}, {2, stored * 119 / 120}, {60, stored * 61 / 120}, {119, stored * 2 / 120}, {120, stored / 120},
    };
    // Carries on across the rows, so each row makes only the calls still missing; going from 2 to
    // 60 takes 58.
    int call = 0;
    for (const Step& step : steps) {
        while (call < step.call) {
            sound->stopBgmFadeOut(2);
            ++call;
        }
        SCOPED_TRACE(step.call);
        EXPECT_NEAR(audio().getMusicVolume(), step.volume, 1e-6);
        EXPECT_TRUE(audio().music().started);
        EXPECT_EQ(sound->getPlayingBgm(), 2);
    }

    sound->stopBgmFadeOut(2); // the 121st call
    EXPECT_FALSE(audio().music().started);
    EXPECT_TRUE(audio().music().dataReleased);
    EXPECT_EQ(sound->getPlayingBgm(), SoundBgmNone);
    // The engine's volume is put back once the music has stopped; otherwise the next track would
    // start almost silent.
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), stored);
    EXPECT_FLOAT_EQ(sound->getBgmVolume(), stored);

    // Without a new track a second fade-out stops at its first call.
    sound->playBgm(static_cast<ESoundBgm>(3));
    sound->stopBgmFadeOut(1);
    EXPECT_TRUE(audio().music().started); // playBgm cleared the counter: a fresh fade
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), stored);
}

TEST_F(SoundTest, RepeatedFadeOutWithoutNewTrackStopsAtOnce)
{
    sound->setBgmVolume(1.0f);
    sound->playBgm(static_cast<ESoundBgm>(1));
    // 60 steps for one second, and the 61st call stops the music.
    for (int i = 0; i < 61; ++i) {
        sound->stopBgmFadeOut(1);
    }
    ASSERT_FALSE(audio().music().started);
    const int starts = audio().music().startCount;
    // The counter stays at its end until playBgm clears it, so this call goes straight to the stop
    // and starts no new fade.
    sound->stopBgmFadeOut(1);
    EXPECT_FALSE(audio().music().started);
    EXPECT_EQ(audio().music().startCount, starts);
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 1.0f);
}

TEST_F(SoundTest, ANewTrackAfterAnInterruptedFadePlaysAtTheStoredVolume)
{
    sound->setBgmVolume(0.6f);
    sound->playBgm(static_cast<ESoundBgm>(1));
    // Halfway through a fade of 60 steps: call 30 leaves 0.6 * 31 / 60 = 0.31.
    for (int i = 0; i < 30; ++i) {
        sound->stopBgmFadeOut(1);
    }
    ASSERT_LT(audio().getMusicVolume(), 0.6f);
    sound->playBgm(static_cast<ESoundBgm>(2));
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.6f);

    for (int i = 0; i < 10; ++i) {
        sound->playBgmFadeIn(1);
    }
    ASSERT_LT(audio().getMusicVolume(), 0.6f);
    sound->stopBgm();
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.6f);
}

// Call n sets stored * (n - 1) / 60 for a one-second fade. The 60th call therefore ends at 59/60,
// here 0.885 of a stored 0.9, and later calls leave it there.
TEST_F(SoundTest, FadeInRisesFromSilenceToTheLastStepAndThenHolds)
{
    sound->setBgmVolume(0.9f);
    sound->playBgm(static_cast<ESoundBgm>(1));
    sound->playBgmFadeIn(1);
    EXPECT_FLOAT_EQ(audio().getMusicVolume(), 0.0f);
    // Starts at 1 because one call is already made; the loop ends after call 30, at 29/60.
    for (int i = 1; i < 30; ++i) {
        sound->playBgmFadeIn(1);
    }
    EXPECT_NEAR(audio().getMusicVolume(), 0.9f * 29 / 60, 1e-6);
    for (int i = 30; i < 60; ++i) {
        sound->playBgmFadeIn(1);
    }
    EXPECT_NEAR(audio().getMusicVolume(), 0.9f * 59 / 60, 1e-6);
    sound->playBgmFadeIn(1); // past the end: no further step
    EXPECT_NEAR(audio().getMusicVolume(), 0.9f * 59 / 60, 1e-6);
    EXPECT_FLOAT_EQ(sound->getBgmVolume(), 0.9f); // the stored volume is never touched
}

// NaN compares false with everything, so a clamp made of plain comparisons can let it through; it
// has to end as 0. Exact equality works here because values in range are passed on unchanged.
TEST_F(SoundTest, VolumesAreClampedStoredAndHandedToTheEngine)
{
    struct Row {
        float given;
        float stored;
    };
    const Row rows[] = {
        {1.5f, 1.0f},   {-0.2f, 0.0f}, {0.0f, 0.0f},
        {0.25f, 0.25f}, {1.0f, 1.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        sound->setBgmVolume(row.given);
        sound->setSeVolume(row.given);
        EXPECT_EQ(sound->getBgmVolume(), row.stored);
        EXPECT_EQ(sound->getSeVolume(), row.stored);
        EXPECT_EQ(audio().getMusicVolume(), row.stored);
        EXPECT_EQ(audio().getEffectsVolume(), row.stored);
    }
}

TEST_F(SoundTest, BackgroundPausesEverythingAndForegroundResumesOnlyARememberedTrack)
{
    sound->playBgm(static_cast<ESoundBgm>(3));
    sound->playSe(static_cast<ESoundSe>(9));

    sound->enterBackground();
    EXPECT_TRUE(audio().music().paused);
    EXPECT_TRUE(audio().effectPlays()[0].paused);
    EXPECT_EQ(sound->getPlayingBgm(), SoundBgmNone); // paused music is not playing

    sound->enterForeground();
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_FALSE(audio().effectPlays()[0].paused);
    EXPECT_EQ(sound->getPlayingBgm(), 3);

    // After stopBgm the return keeps the music silent.
    sound->stopBgm();
    sound->enterBackground();
    sound->enterForeground();
    EXPECT_FALSE(audio().music().started);
    EXPECT_EQ(sound->getPlayingBgm(), SoundBgmNone);
    // Still the single start from playBgm: the first return resumed the paused track instead of
    // playing it anew, and the second had no track to resume.
    EXPECT_EQ(audio().music().startCount, 1);
}

// A number without a track is ignored before anything is stopped, so the current music neither
// ends nor restarts.
TEST_F(SoundTest, AnUnknownTrackKeepsTheOneThatPlays)
{
    sound->playBgm(static_cast<ESoundBgm>(2));
    sound->playBgm(SoundBgmNone);
    sound->playBgm(static_cast<ESoundBgm>(5));
    EXPECT_EQ(sound->getPlayingBgm(), 2);
    EXPECT_EQ(audio().music().path, "bgm_002.ogg");
    EXPECT_EQ(audio().music().startCount, 1);
}

TEST_F(SoundTest, EffectsCannotBeSwitchedOffAndTheQueryAnswersFalse)
{
    sound->setEnabledSe(false);
    EXPECT_FALSE(sound->isEnabledSe());
    sound->playSe(static_cast<ESoundSe>(1));
    EXPECT_EQ(audio().effectPlays().size(), 1u);
}

} // namespace
