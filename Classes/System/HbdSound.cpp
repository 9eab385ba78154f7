/*
 * Turns sound numbers into file names and plays them through the shared audio engine, remembering
 * effect handles, the current track and the volumes. Names come from two tables built on first
 * use, and soundFile caches where the engine found each file. The fades are driven from outside,
 * one call per frame, and keep their progress in two counters that also tell playBgm and stopBgm
 * whether the music volume has to be put back.
 */
#include "System/HbdSound.h"

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

struct SSoundRow {
    std::string baseName; // empty: no sound
    int variants = 1;
    bool preload = false;
    bool loop = false;
};

const char* const kSoundExtension = ".ogg";
const char kVariantLetters[] = "abcde";
// Must not exceed the letters in kVariantLetters, which is indexed with variant - 1: variant 1
// takes "a", variant 5 takes "e".
constexpr int kMaxVariants = 5;

// Pads to three digits, so "se_" and 7 give "se_007".
std::string numbered(const char* prefix, int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s%03d", prefix, number);
    return text;
}

const std::array<SSoundRow, SoundSeAll>& seTable()
{
    static const std::array<SSoundRow, SoundSeAll> table = [] {
        std::array<SSoundRow, SoundSeAll> rows{};
        // Rows outside first to last keep an empty base name, which getSeFileName answers with an
        // empty string.
        for (int i = SoundSeFirst; i <= SoundSeLast; ++i)
            rows[static_cast<size_t>(i)].baseName = numbered("se_", i);
        return rows;
    }();
    return table;
}

const std::array<SSoundRow, SoundBgmLast + 1>& bgmTable()
{
    static const std::array<SSoundRow, SoundBgmLast + 1> table = [] {
        std::array<SSoundRow, SoundBgmLast + 1> rows{};
        for (int i = SoundBgmFirst; i <= SoundBgmLast; ++i)
            rows[static_cast<size_t>(i)] = {numbered("bgm_", i), 1, false, true};
        return rows;
    }();
    return table;
}

float clampVolume(float volume)
{
    // NaN compares false with both limits, so std::clamp would hand it through to the engine.
    if (std::isnan(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

std::unique_ptr<Sound>& instanceSlot()
{
    static std::unique_ptr<Sound> instance;
    return instance;
}

engine::AudioEngine& audio()
{
    return engine::AudioEngine::shared();
}

} // namespace

Sound* Sound::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new Sound());
    return slot.get();
}

void Sound::deleteInstance()
{
    instanceSlot().reset();
}

Sound::Sound() = default;

const std::string& Sound::soundFile(const std::string& name)
{
    const uint64_t version = engine::FileUtils::shared().getFilesVersion();
    // A change in the file version drops the whole cache, because a name may then resolve to
    // another place.
    if (version != m_SoundFilesVersion) {
        m_SoundFiles.clear();
        m_SoundFilesVersion = version;
    }
    auto found = m_SoundFiles.find(name);
    if (found == m_SoundFiles.end())
        found = m_SoundFiles.emplace(name, audio().resolve(name)).first;
    return found->second;
}

std::string Sound::getSeFileName(ESoundSe se, int variant)
{
    if (se < SoundSeNone || se > SoundSeLast)
        return {};
    const SSoundRow& row = seTable()[static_cast<size_t>(se)];
    if (row.baseName.empty())
        return {};
    std::string name = row.baseName;
    if (row.variants > 1) {
        // The upper limit is the smaller of the row's count and the letters available, so the
        // index below stays inside the string.
        if (variant < 1 || variant > std::min(row.variants, kMaxVariants))
            return {};
        name += kVariantLetters[variant - 1];
    }
    return name + kSoundExtension;
}

std::string Sound::getBgmFileName(ESoundBgm bgm)
{
    if (bgm < SoundBgmNone || bgm > SoundBgmLast)
        return {};
    const SSoundRow& row = bgmTable()[static_cast<size_t>(bgm)];
    return row.baseName.empty() ? std::string() : row.baseName + kSoundExtension;
}

void Sound::playSe(ESoundSe se)
{
    if (se < SoundSeFirst || se > SoundSeLast || !m_EnabledSe)
        return;
    const SSoundRow& row = seTable()[static_cast<size_t>(se)];
    int variant = 1;
    if (row.variants > 1) {
        const int count = std::min(row.variants, kMaxVariants);
        // The draw starts at 0 while variants start at 1, hence the added 1.
        variant = 1 + static_cast<int>(engine::Random::cosmetic().uniform(static_cast<uint32_t>(count)));
    }
    const std::string name = getSeFileName(se, variant);
    const std::string& file = name.empty() ? name : soundFile(name);
    // The slot holds the latest handle of this effect, so stopSe reaches the last start and not
    // earlier ones still sounding. 0 means there is nothing to stop.
    m_SeHandles[static_cast<size_t>(se)] =
        file.empty() ? 0 : audio().playResolvedEffect(name, file, row.loop, 1.0f, 0.0f, 1.0f);
}

void Sound::stopSe(ESoundSe se)
{
    // SoundSeAll is let through here but handled before the array access, as it is the array's
    // size and not a valid slot.
    if (se < SoundSeFirst || se > SoundSeAll || !m_EnabledSe)
        return;
    if (se == SoundSeAll) {
        audio().stopAllEffects();
        m_SeHandles.fill(0);
        return;
    }
    unsigned& handle = m_SeHandles[static_cast<size_t>(se)];
    if (handle != 0) {
        audio().stopEffect(handle);
        handle = 0;
    }
}

void Sound::stopSeAll()
{
    stopSe(SoundSeAll);
}

void Sound::playBgm(ESoundBgm bgm)
{
    // A fade cut short leaves the engine's music volume lowered; the next track plays at the
    // stored volume.
    if (m_FadeOutCount > 0)
        audio().setMusicVolume(m_BgmVolume);
    // The fade is ended before the checks below, so the volume and counter are put right even when
    // music is off or the track is refused.
    m_FadeOutCount = 0;
    if (!m_EnabledBgm || bgm < SoundBgmFirst)
        return;
    const std::string name = getBgmFileName(bgm);
    if (name.empty() || soundFile(name).empty())
        return; // whatever plays goes on
    audio().playMusic(name, bgmTable()[static_cast<size_t>(bgm)].loop);
    m_PlayingBgm = bgm;
}

// A fade-in cut short leaves the volume low, so it is restored here before the music stops.
void Sound::stopBgm()
{
    if (m_FadeInCount > 0)
        audio().setMusicVolume(m_BgmVolume);
    m_FadeInCount = 0;
    if (!m_EnabledBgm)
        return;
    audio().stopMusic(true);
    m_PlayingBgm = SoundBgmNone;
}

ESoundBgm Sound::getPlayingBgm() const
{
    // The engine is asked too, since m_PlayingBgm stays set when a track ends or is paused without
    // stopBgm.
    if (m_EnabledBgm && m_PlayingBgm != SoundBgmNone && audio().isMusicPlaying())
        return m_PlayingBgm;
    return SoundBgmNone;
}

// Sets the volume for one frame of the fade and does not start a track. Over 2 seconds there are
// 120 steps; with the counter at 30 the volume is a quarter of the stored one. With 0 seconds no
// step is taken, so nothing is divided by 0.
void Sound::playBgmFadeIn(float seconds)
{
    const int frames = static_cast<int>(seconds * 60.0f);
    m_FadeOutCount = 0;
    if (m_FadeInCount < frames) {
        audio().setMusicVolume(static_cast<float>(m_FadeInCount) / static_cast<float>(frames) * m_BgmVolume);
        ++m_FadeInCount;
    }
}

void Sound::stopBgmFadeOut(float seconds)
{
    const int frames = static_cast<int>(seconds * 60.0f);
    m_FadeInCount = 0;
    if (!m_EnabledBgm)
        return;
    // Over 1 second, 60 calls lower the volume from 60/60 to 1/60 of the stored one, and the 61st
    // stops the track.
    if (m_FadeOutCount < frames) {
        const float remaining = static_cast<float>(frames - m_FadeOutCount) / static_cast<float>(frames);
        audio().setMusicVolume(remaining * m_BgmVolume);
        ++m_FadeOutCount;
        return;
    }
    // The counter stays where it is until playBgm clears it, so a second fade-out without a
    // new track stops at once.
    audio().stopMusic(true);
    m_PlayingBgm = SoundBgmNone;
    // Restored after the stop, so the old track is not heard at full volume for a moment.
    audio().setMusicVolume(m_BgmVolume);
}

void Sound::setSeVolume(float volume)
{
    m_SeVolume = clampVolume(volume);
    audio().setEffectsVolume(m_SeVolume);
}

void Sound::setBgmVolume(float volume)
{
    // The stored value is the full level the fades scale from, so they end relative to the
    // player's setting.
    m_BgmVolume = clampVolume(volume);
    audio().setMusicVolume(m_BgmVolume);
}

void Sound::enterBackground()
{
    audio().pauseMusic();
    audio().pauseAllEffects();
}

void Sound::enterForeground()
{
    // Without a current track the paused music is stopped instead, so a track already given up
    // does not come back.
    if (m_PlayingBgm != SoundBgmNone)
        audio().resumeMusic();
    else
        audio().stopMusic(true);
    audio().resumeAllEffects();
}

void Sound::sleep()
{
    audio().pauseMusic();
}

void Sound::resume()
{
    audio().resumeMusic();
}

void Sound::preload()
{
    for (int i = SoundSeNone; i <= SoundSeLast; ++i) {
        if (seTable()[static_cast<size_t>(i)].preload && m_PreloadCount < kPreloadMax) {
            audio().preloadEffect(getSeFileName(static_cast<ESoundSe>(i), 1));
            ++m_PreloadCount;
        }
    }
}

void Sound::unload()
{
    // Walks the rows in the same order as preload, so counting down to 0 releases the rows that
    // were loaded first, up to the limit.
    for (int i = SoundSeNone; i <= SoundSeLast; ++i) {
        if (seTable()[static_cast<size_t>(i)].preload && m_PreloadCount > 0) {
            audio().unloadEffect(getSeFileName(static_cast<ESoundSe>(i), 1));
            --m_PreloadCount;
        }
    }
}
