#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace engine {

// A recording stand-in for the simple audio player: nothing is played, every call is kept as
// state a test can read. Sound files are found through the file search paths; a name that no
// search path holds is a no-op, logged once per name. Main thread only.
//
// Effects have no length headless, so an instance stays active until it is stopped (alone or
// by stopAllEffects). Handles count up from 1 and are never reused; 0 means "nothing started".
class AudioEngine {
public:
    struct EffectPlay {
        unsigned handle = 0;
        std::string path;         // as the caller gave it
        std::string resolvedPath; // through the search paths
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        bool stopped = false;
        bool paused = false;
    };

    struct MusicState {
        std::string path;
        std::string resolvedPath;
        bool loop = false;
        bool started = false; // a track was started and not stopped since
        bool paused = false;
        bool dataReleased = false; // the last stop asked to release the track's data
        int startCount = 0;
    };

    static AudioEngine& shared();
    void reset(); // forgets every play, the music, preloads and volumes (back to 1.0)

    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // The same for a file the caller has already found (its full path): no lookup.
    unsigned playResolvedEffect(const std::string& path, const std::string& resolvedPath, bool loop = false,
                                float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned handle); // that instance only
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // Replaces any music playing.
    void playMusic(const std::string& path, bool loop);
    void stopMusic(bool releaseData = false);
    void pauseMusic();
    void resumeMusic();
    // Started and not paused: paused music is not playing.
    bool isMusicPlaying() const { return m_Music.started && !m_Music.paused; }

    // Clamped to 0..1 (NaN reads as 0).
    void setMusicVolume(float volume);
    float getMusicVolume() const { return m_MusicVolume; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_EffectsVolume; }

    // Test side.
    const std::vector<EffectPlay>& effectPlays() const { return m_Plays; }
    const EffectPlay* findEffect(unsigned handle) const;
    size_t activeEffectCount() const; // started, not stopped
    const MusicState& music() const { return m_Music; }
    const std::set<std::string>& preloadedEffects() const { return m_Preloaded; }

private:
    AudioEngine() = default;

public:
    // The file's full path through the search paths; empty when it is missing (logged once per
    // name).
    std::string resolve(const std::string& path);

private:
    EffectPlay* effectFor(unsigned handle);
    void compactActive();

    std::vector<EffectPlay> m_Plays;
    // Indexes of plays that may still be active; stopped ones are dropped lazily, so pausing
    // or stopping everything walks only the live instances, not the whole history.
    std::vector<size_t> m_Active;
    size_t m_CompactAt = 64;
    unsigned m_HandleBase = 0; // handle of m_Plays[0] minus one
    unsigned m_NextHandle = 1;
    MusicState m_Music;
    std::set<std::string> m_Preloaded;
    std::set<std::string> m_MissingLogged;
    float m_MusicVolume = 1.0f;
    float m_EffectsVolume = 1.0f;
};

} // namespace engine
