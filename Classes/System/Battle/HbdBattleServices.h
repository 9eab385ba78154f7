#pragma once

// What a battle needs beyond its field: the figures' way to the player state (the special-
// attack freeze, the party's quest heroes, the gauge, gold, the run's record of kills, finds and
// experience, the item switches), sounds and music, a cosmetic random draw and a monotonic
// millisecond clock. The default services read and write the player state, the sound player and
// the engine clock; a runner or a test installs its own with setCurrent, or hands a battle core
// its own.

#include "System/HbdSound.h"

#include <cstdint>
#include <string>

struct SPlaydataHero;
struct SPlaydataQuest;

class BattleServices {
public:
    virtual ~BattleServices() = default;

    static BattleServices& current();
    // Null restores the default services.
    static void setCurrent(BattleServices* services);

    // While the party's special attack runs, enemies, skill parts and effects stand still.
    virtual bool isSpecialAttackRunning();
    virtual void setSpecialAttackRunning(bool on);
    // The quest hero of a party place (0 to 3), or null.
    virtual const SPlaydataHero* questHero(int index);
    virtual float getSpGauge();
    virtual void addSpGauge(float delta);
    virtual int64_t getGold();
    virtual void addGold(int delta);
    virtual void playSe(ESoundSe se);
    virtual void playBgm(ESoundBgm bgm);
    virtual void stopBgm();
    virtual void stopBgmFadeOut(float seconds);
    virtual ESoundBgm getPlayingBgm();
    // For what no rule reads (hit-number drift, flash points): 0 to bound - 1, 0 for bound < 1,
    // from the cosmetic stream, so a new drift never changes a battle.
    virtual int cosmeticInt(int bound);
    // Milliseconds on the engine clock, never going back.
    virtual int64_t nowMillis();

    // --- the run's record ---
    // The record of the run (its items, party and finds), or null.
    virtual const SPlaydataQuest* questRecord();
    virtual void setQuestDistance(float meters);
    virtual int getKillCount();
    virtual void addKill(int enemyNo);
    // True when the hero of the party place levelled up.
    virtual bool addQuestHeroExp(int place, unsigned exp);
    virtual void setDeadHero(const std::string& trnHeroId, bool dead);
    virtual void addQuestGold(int delta);
    virtual void addQuestCoin(int delta);
    virtual void addQuestMaterial(int no, int count);
    // The item actions that hold for the run (double gauge, coins, experience).
    virtual bool isItemActionOn(int action);
    virtual void setItemActionOn(int action, bool on);
    virtual int getQuestItemCount(int no);
    virtual void addQuestItemCount(int no, int count);
    virtual bool isTutorialDone(int step);
    virtual void setTutorialDone(int step);
    virtual void runQuestTutorial();
};
