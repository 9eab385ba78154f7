#pragma once

// The tutorial's battle runner: the battle core under the tutorial's rules, with the tutorial's
// public switch and status numbers and what only the tutorial's scripts use (their placed
// enemies, the enemy lock, the hero choice, the boss's dropped item, the swipe guide, the town).
// The tutorial quest scene drives it once per frame and its script calls the rest directly.

#include "System/Battle/HbdBattleCore.h"

#include <vector>

namespace engine {
class Node;
class Touch;
} // namespace engine

class Enemy;
class Hero;

enum ETutorialSts : int32_t {
    TutorialStsIdle = 0,
    TutorialStsStart = 1,         // the start banner, then the heroes walk in
    TutorialStsStartNoBanner = 2, // the battle starts at the next frame
    TutorialStsBattle = 3,
    TutorialStsTreasureStop = 4, // the heroes are in the warp hole: the boxes stand still
    TutorialStsGameOver = 7      // the scene runs the battle itself until it continues
};

// Each switch lets one part of the tutorial battle run; all are off until the script turns them on.
enum ETutorialGuardType : int32_t {
    TutorialGuardTouch = 1,
    TutorialGuardUnused = 2,
    TutorialGuardSpawn = 3,
    TutorialGuardSkill = 4,
    TutorialGuardSpecialGain = 5,
    TutorialGuardSpecialAttack = 6,
    TutorialGuardSwipeUp = 7,
    TutorialGuardLineChange = 8,
    TutorialGuardSwipeDown = 9,
    TutorialGuardBoss = 10,
    TutorialGuardDistance = 11,
};

class TutorialManager : public BattleCore {
public:
    static constexpr int kHeroCount = 4;
    static constexpr int kGuardCount = 11;
    static constexpr int kSwipeGuideTag = 20;
    static constexpr int kBossDropItemTag = 3000088;
    static constexpr int kTownTag = 2500005;
    static constexpr int kFieldObjectZ = 1000;
    // The hero whose lesson shows the swipe guide a second time.
    static constexpr int kSecondGuideHeroNo = 26;

    static TutorialManager* getInstance();
    // Destroys the runner when there is one; the next getInstance builds a new one.
    static void deleteInstance();
    static bool hasInstance();

    ~TutorialManager() override;

    virtual bool getEnemyLock() const { return m_EnemyLock; }
    virtual void setEnemyLock(bool on) { m_EnemyLock = on; }
    virtual bool getPerfect() const { return m_Perfect; }
    virtual void setPerfect(bool on) { m_Perfect = on; }

    // --- run ---
    // A new run of the quest on the scene (kept when null): everything cleared, every switch
    // off, the banner skipped when noBanner.
    void initTutorialManager(EQuestManagerMode mode, int questId, engine::Node* scene, bool noBanner);
    // The scene is going: the runner forgets it and its map and lets go of the enemies, drops
    // and boxes. The heroes stay until the next run (the town walk hands them over); so does
    // the perfect flag (the result reads it).
    void clearTutorialManager();
    void updateTutorialManager();

    ETutorialSts getStatus() const;
    // The status alone; setState also restarts the state's counter.
    void setStatus(ETutorialSts status);
    void setState(ETutorialSts status);
    int getEncounterStatus() const { return getEnemyStatus(); }

    // Other numbers than 1 to 11 are ignored (set) or off (read).
    void setEnableGuardFlag(ETutorialGuardType type, bool on);
    bool getEnableGuardFlag(ETutorialGuardType type) const;

    // --- the party ---
    void setHeroesDirection(ECharDirection direction);
    // The front hero walks to (x, 372).
    void movePosToHero(const engine::Vec2& position);
    // Every hero is left at 1 hit point.
    void damageDying();
    // The prologue's hero choice: the chosen hero takes the front place alone, the others hide.
    void extractionHero(int index);

    // --- enemies ---
    // An enemy the script places; null for -1 or an enemy without a record.
    Enemy* createTutorialEnemy(float speed, const engine::Vec2& position, int enemyId, bool active);

    // --- field objects ---
    engine::Node* getWarpholeObject() const;
    // The boss's dropped item of the last tutorial quest: placed above the field, it falls with
    // the map and is gone with a sound once it reaches a hero.
    void initBossDorpItem();
    void updateBossDorpItem();
    // The town at the end of the walk to town.
    void initTown();
    void updateTown();
    // The first hero (line order) touching the town, else -1.
    int getCollisionTownIndex() const;
    // Swipes down that took the swipe guide away.
    int getSwipeHintCount() const { return m_SwipeHintCount; }

private:
    TutorialManager();

    void allInitialize() override;
    void update() override;
    void lineRotatedBySwipe() override;
    bool enemyLocked() const override { return m_EnemyLock; }

    // A picture on the field at x 320 and y (its height above the field when below 0).
    engine::Node* placeFieldPicture(const char* picture, int tag, float y);
    engine::Node* fieldObject(int tag) const;

    bool m_EnemyLock = false;
    bool m_StartWithoutBanner = false;
    int m_SwipeHintCount = 0;
};
