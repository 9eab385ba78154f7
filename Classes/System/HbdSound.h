#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

// Numbers of the sound effects; what each one sounds like is up to the screens that play it.
// SoundSeAll is only a stopSe argument: every effect.
enum ESoundSe : int32_t {
    SoundSeNone = 0,
    SoundSeFirst = 1,
    SoundSeDecide = 1, // a button's yes or next
    SoundSeStart = 2,  // a quest starts
    SoundSeCancel = 3, // a no or back
    SoundSePickUp = 4,
    SoundSeRefuse = 5, // not possible now
    SoundSeSort = 6,
    SoundSePurchase = 7,
    SoundSeBanner = 8,   // a battle's banner slides in
    SoundSeComplete = 9, // a contract or a synthesis made, places bought
    SoundSeGaugeFull = 10,
    SoundSeCountUp = 11,
    SoundSeCelebrate = 12,
    SoundSeCountEnd = 13,
    SoundSeMissionStamp = 14,
    SoundSeFailed = 15,
    SoundSePause = 16,
    SoundSeLevelUp = 17,
    SoundSePoints = 18,
    SoundSeQuestClear = 19,
    SoundSeWarp = 22,
    SoundSeEnemyStrike = 23, // a hidden enemy shows itself and strikes
    SoundSeMaterial = 24,
    SoundSeSpecialReady = 26,
    SoundSeBlast = 27,
    SoundSeEnemyDown = 28,
    SoundSeBoxKnock = 31,
    SoundSeBoxOpen = 32,
    SoundSeMaterialDone = 34,
    SoundSeRevive = 37,
    SoundSeReviveEnd = 38,
    SoundSeTileHurt = 40,
    SoundSeBossDown = 45,
    SoundSeLast = SoundSeBossDown,
    SoundSeAll = 46,
};

enum ESoundBgm : int32_t {
    SoundBgmNone = 0,
    SoundBgmFirst = 1,
    SoundBgmTitle = 1,
    SoundBgmMenu = 2,
    SoundBgmQuest = 3,
    SoundBgmBoss = 4,
    SoundBgmLast = 4,
};

// The only way the game makes sound: numbered effects and music over the engine's audio
// player, the two volumes, per-frame music fades and the background pause. Main thread only.
class Sound {
public:
    static Sound* getInstance();
    static void deleteInstance();

    virtual void playSe(ESoundSe se);
    virtual void stopSe(ESoundSe se);
    virtual void stopSeAll();

    virtual void playBgm(ESoundBgm bgm);
    virtual void stopBgm();
    virtual ESoundBgm getPlayingBgm() const;
    // One step each; call once a frame for seconds x 60 frames.
    virtual void playBgmFadeIn(float seconds);
    virtual void stopBgmFadeOut(float seconds);

    virtual void setSeVolume(float volume);
    virtual float getSeVolume() const { return m_SeVolume; }
    virtual void setBgmVolume(float volume);
    virtual float getBgmVolume() const { return m_BgmVolume; }

    virtual void enterBackground();
    virtual void enterForeground();
    virtual void sleep();
    virtual void resume();

    virtual void preload();
    virtual void unload();

    // Effects cannot be switched off; this query answers false all the same, as it always has.
    virtual bool isEnabledSe() const { return false; }
    virtual void setEnabledSe(bool /*enabled*/) {}

    // The file for an effect variant (1 to 5 when the row has several) or a music track;
    // empty for a number outside the table.
    static std::string getSeFileName(ESoundSe se, int variant = 1);
    static std::string getBgmFileName(ESoundBgm bgm);

    virtual ~Sound() = default;

protected:
    Sound();

private:
    static constexpr int kPreloadMax = 32;

    // The full path of a sound file, empty when no search path holds it. Looked up once per
    // name and kept while the files' version stands (new search paths or an installed package
    // change it), so a play costs no walk over the search paths.
    const std::string& soundFile(const std::string& name);

    bool m_EnabledBgm = true;
    bool m_EnabledSe = true;
    int32_t m_PreloadCount = 0;
    int32_t m_FadeInCount = 0;
    int32_t m_FadeOutCount = 0;
    float m_SeVolume = 0.0f;
    float m_BgmVolume = 0.0f;
    ESoundBgm m_PlayingBgm = SoundBgmNone;
    std::array<unsigned, SoundSeAll> m_SeHandles{};
    std::unordered_map<std::string, std::string> m_SoundFiles;
    uint64_t m_SoundFilesVersion = 0;
};

// The screens' one way to play an effect.
inline void playSe(ESoundSe se)
{
    Sound::getInstance()->playSe(se);
}
