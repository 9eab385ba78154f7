/*
 * Records sound requests as state. Each effect play is appended to m_Plays and stays there until
 * reset, so a handle can be turned into its index by subtraction. m_Active lists the indexes of
 * plays that may still be running: stopping one play only sets its flag, and compactActive drops
 * the stopped entries later. Music is a single separate state, replaced only when the new track's
 * file is found.
 */
#include "engine/AudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

float clampVolume(float volume)
{
    // NaN needs its own test, because it compares false with both bounds and std::clamp cannot
    // bring it into range.
    if (std::isnan(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

AudioEngine& AudioEngine::shared()
{
    static AudioEngine audio;
    return audio;
}

void AudioEngine::reset()
{
    m_Plays.clear();
    m_Active.clear();
    m_CompactAt = 64;
    // Makes the next handle map to index 0 of the emptied list. If handles 1 to 5 were given out,
    // the base becomes 5: handle 6 finds m_Plays[0] and the old ones find nothing.
    m_HandleBase = m_NextHandle - 1; // handles stay unique across resets
    m_Music = MusicState{};
    m_Preloaded.clear();
    m_MissingLogged.clear();
    m_MusicVolume = 1.0f;
    m_EffectsVolume = 1.0f;
}

std::string AudioEngine::resolve(const std::string& path)
{
    if (path.empty())
        return {};
    // One lookup per play: a changed name means a search path held the file.
    std::string full = FileUtils::shared().fullPathForFilename(path);
    std::error_code error;
    // An unchanged name counts as found only if the file is there: an absolute path is asked of
    // FileUtils, a relative one is checked on disk. The error_code overload gives false on failure
    // instead of throwing.
    if (full != path || (path.front() == '/' ? FileUtils::shared().isFileExist(path)
                                             : std::filesystem::is_regular_file(full, error)))
        return full;
    if (m_MissingLogged.insert(path).second)
        Log::write("AudioEngine: sound file not found: %s", path.c_str());
    return {};
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    const std::string full = resolve(path);
    return full.empty() ? 0 : playResolvedEffect(path, full, loop, pitch, pan, gain);
}

unsigned AudioEngine::playResolvedEffect(const std::string& path, const std::string& full, bool loop, float pitch,
                                         float pan, float gain)
{
    if (full.empty())
        return 0;
    EffectPlay play;
    play.handle = m_NextHandle++;
    play.path = path;
    play.resolvedPath = full;
    play.loop = loop;
    play.pitch = pitch;
    play.pan = pan;
    play.gain = gain;
    // Must come before the push into m_Plays, while the size still equals the new play's index.
    m_Active.push_back(m_Plays.size());
    m_Plays.push_back(std::move(play));
    if (m_Active.size() >= m_CompactAt)
        compactActive();
    return m_Plays.back().handle;
}

AudioEngine::EffectPlay* AudioEngine::effectFor(unsigned handle)
{
    // Turns away 0 and handles from before the last reset, and keeps the subtraction below from
    // wrapping around.
    if (handle <= m_HandleBase)
        return nullptr;
    const size_t index = handle - m_HandleBase - 1;
    return index < m_Plays.size() ? &m_Plays[index] : nullptr;
}

const AudioEngine::EffectPlay* AudioEngine::findEffect(unsigned handle) const
{
    return const_cast<AudioEngine*>(this)->effectFor(handle);
}

void AudioEngine::compactActive()
{
    std::erase_if(m_Active, [this](size_t index) { return m_Plays[index].stopped; });
    // With 100 plays still active the next sweep waits until the list holds 200; with 10 it waits
    // for 64.
    m_CompactAt = std::max<size_t>(64, m_Active.size() * 2); // amortised: play stays O(1)
}

size_t AudioEngine::activeEffectCount() const
{
    return static_cast<size_t>(std::count_if(
        m_Active.begin(), m_Active.end(), [this](size_t index) { return !m_Plays[index].stopped; }));
}

void AudioEngine::stopEffect(unsigned handle)
{
    if (EffectPlay* play = effectFor(handle)) {
        // The index stays in m_Active until the next sweep, which is why activeEffectCount tests
        // the flag again.
        play->stopped = true;
        play->paused = false;
    }
}

void AudioEngine::stopAllEffects()
{
    for (const size_t index : m_Active) {
        m_Plays[index].stopped = true;
        m_Plays[index].paused = false;
    }
    m_Active.clear();
}

void AudioEngine::pauseAllEffects()
{
    // Sweeping first keeps the paused flag off plays that were already stopped.
    compactActive();
    for (const size_t index : m_Active)
        m_Plays[index].paused = true;
}

void AudioEngine::resumeAllEffects()
{
    compactActive();
    for (const size_t index : m_Active)
        m_Plays[index].paused = false;
}

void AudioEngine::preloadEffect(const std::string& path)
{
    // The set keeps the name as given, not the resolved path, so unloadEffect needs the same
    // spelling.
    if (!resolve(path).empty())
        m_Preloaded.insert(path);
}

void AudioEngine::unloadEffect(const std::string& path)
{
    m_Preloaded.erase(path);
}

void AudioEngine::playMusic(const std::string& path, bool loop)
{
    std::string full = resolve(path);
    if (full.empty())
        return; // whatever was playing goes on, as a failed start on a device would leave it
    // The fresh MusicState clears the paused and released flags of the old track, but the start
    // count has to carry over.
    const int starts = m_Music.startCount;
    m_Music = MusicState{};
    m_Music.path = path;
    m_Music.resolvedPath = std::move(full);
    m_Music.loop = loop;
    m_Music.started = true;
    m_Music.startCount = starts + 1;
}

void AudioEngine::stopMusic(bool releaseData)
{
    m_Music.started = false;
    m_Music.paused = false;
    m_Music.dataReleased = releaseData;
}

void AudioEngine::pauseMusic()
{
    if (m_Music.started)
        m_Music.paused = true;
}

void AudioEngine::resumeMusic()
{
    m_Music.paused = false;
}

void AudioEngine::setMusicVolume(float volume)
{
    m_MusicVolume = clampVolume(volume);
}

void AudioEngine::setEffectsVolume(float volume)
{
    m_EffectsVolume = clampVolume(volume);
}

} // namespace engine
