#pragma once

// The tutorial's battle runner. For now its life cycle and what the quest cockpit reads of it: the
// battle heroes and the eleven guard switches; the scripted battles join it with the tutorial
// screens.

#include <array>
#include <vector>

class Hero;

// Each switch lets one part of the tutorial battle run; all are off until the script turns them on.
enum ETutorialGuardType {
    TutorialGuardTouch = 1,
    TutorialGuardUnused = 2,
    TutorialGuardSpawn = 3,
    TutorialGuardSkill = 4,
    TutorialGuardSpecialGain = 5,
    TutorialGuardSpecialAttack = 6,
    TutorialGuardSwipeUp = 7,
    TutorialGuardLineChange = 8,
    TutorialGuardSwipeDown = 9,
    TutorialGuard10 = 10,
    TutorialGuard11 = 11,
};

class TutorialManager {
public:
    static constexpr int kHeroCount = 4;
    static constexpr int kGuardCount = 11;

    static TutorialManager* getInstance();
    // Destroys the runner when there is one; the next getInstance builds a new one.
    static void deleteInstance();
    static bool hasInstance();

    // A copy of the battle heroes, front hero first; a free line is null.
    std::vector<Hero*> getHeros() const;
    // Retains the hero for its line (index 0 is line 1) and lets go of the one it replaces.
    void setHero(int index, Hero* hero);

    void setEnableGuardFlag(ETutorialGuardType type, bool enable);
    // False for a number outside 1 to 11.
    bool getEnableGuardFlag(ETutorialGuardType type) const;

private:
    TutorialManager();
    ~TutorialManager();

    std::vector<Hero*> m_Heros;
    std::array<bool, kGuardCount + 1> m_Guard{};
};
