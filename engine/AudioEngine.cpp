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
    if (std::isnan(volume)) {
        return 0.0f;
    }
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
    m_plays.clear();
    m_active.clear();
    m_compactAt = 64;
    m_handleBase = m_nextHandle - 1; // handles stay unique across resets
    m_music = MusicState{};
    m_preloaded.clear();
    m_missingLogged.clear();
    m_musicVolume = 1.0f;
    m_effectsVolume = 1.0f;
}

std::string AudioEngine::resolve(const std::string& path)
{
    if (path.empty()) {
        return {};
    }
    // One lookup per play: a changed name means a search path held the file.
    std::string full = FileUtils::shared().fullPathForFilename(path);
    std::error_code error;
    if (full != path || std::filesystem::is_regular_file(full, error)) {
        return full;
    }
    if (m_missingLogged.insert(path).second) {
        Log::write("AudioEngine: sound file not found: %s", path.c_str());
    }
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
    if (full.empty()) {
        return 0;
    }
    EffectPlay play;
    play.handle = m_nextHandle++;
    play.path = path;
    play.resolvedPath = full;
    play.loop = loop;
    play.pitch = pitch;
    play.pan = pan;
    play.gain = gain;
    m_active.push_back(m_plays.size());
    m_plays.push_back(std::move(play));
    if (m_active.size() >= m_compactAt) {
        compactActive();
    }
    return m_plays.back().handle;
}

AudioEngine::EffectPlay* AudioEngine::effectFor(unsigned handle)
{
    if (handle <= m_handleBase) {
        return nullptr;
    }
    const size_t index = handle - m_handleBase - 1;
    return index < m_plays.size() ? &m_plays[index] : nullptr;
}

const AudioEngine::EffectPlay* AudioEngine::findEffect(unsigned handle) const
{
    return const_cast<AudioEngine*>(this)->effectFor(handle);
}

void AudioEngine::compactActive()
{
    std::erase_if(m_active, [this](size_t index) { return m_plays[index].stopped; });
    m_compactAt = std::max<size_t>(64, m_active.size() * 2); // amortised: play stays O(1)
}

size_t AudioEngine::activeEffectCount() const
{
    return static_cast<size_t>(
        std::count_if(m_active.begin(), m_active.end(), [this](size_t index) { return !m_plays[index].stopped; }));
}

void AudioEngine::stopEffect(unsigned handle)
{
    if (EffectPlay* play = effectFor(handle)) {
        play->stopped = true;
        play->paused = false;
    }
}

void AudioEngine::stopAllEffects()
{
    for (const size_t index : m_active) {
        m_plays[index].stopped = true;
        m_plays[index].paused = false;
    }
    m_active.clear();
}

void AudioEngine::pauseAllEffects()
{
    compactActive();
    for (const size_t index : m_active) {
        m_plays[index].paused = true;
    }
}

void AudioEngine::resumeAllEffects()
{
    compactActive();
    for (const size_t index : m_active) {
        m_plays[index].paused = false;
    }
}

void AudioEngine::preloadEffect(const std::string& path)
{
    if (!resolve(path).empty()) {
        m_preloaded.insert(path);
    }
}

void AudioEngine::unloadEffect(const std::string& path)
{
    m_preloaded.erase(path);
}

void AudioEngine::playMusic(const std::string& path, bool loop)
{
    std::string full = resolve(path);
    if (full.empty()) {
        return; // whatever was playing goes on, as a failed start on a device would leave it
    }
    const int starts = m_music.startCount;
    m_music = MusicState{};
    m_music.path = path;
    m_music.resolvedPath = std::move(full);
    m_music.loop = loop;
    m_music.started = true;
    m_music.startCount = starts + 1;
}

void AudioEngine::stopMusic(bool releaseData)
{
    m_music.started = false;
    m_music.paused = false;
    m_music.dataReleased = releaseData;
}

void AudioEngine::pauseMusic()
{
    if (m_music.started) {
        m_music.paused = true;
    }
}

void AudioEngine::resumeMusic()
{
    m_music.paused = false;
}

void AudioEngine::setMusicVolume(float volume)
{
    m_musicVolume = clampVolume(volume);
}

void AudioEngine::setEffectsVolume(float volume)
{
    m_effectsVolume = clampVolume(volume);
}

} // namespace engine
