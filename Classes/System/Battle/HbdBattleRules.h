#pragma once

// Where one battle differs from another (the quest run, the tutorial's battle): the switches
// and the numbers their scripts and screens know them by, the level an enemy comes at, when
// enemies may come, what a knock-back end does while a skill runs, what a boss death turns
// off, the special attack's targets and end, the treasure boxes and the drops. The battle core
// reads every such difference here; everything else it does the same way for every battle.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The battle's switches by what they gate. A battle numbers them in its own way (several may
// share one number, then they are set together); one without a number stays on.
enum class EBattleGuard : int32_t {
    Touch,       // the party follows the finger
    NormalSpawn, // normal enemies come
    HeroSkills,  // the heroes' skills fire
    SpGain,      // the special gauge fills
    SpArmed,     // the special attack may be started by a swipe up (the script's switch)
    UpGesture,   // the swipe up is taken (the battle's own switch)
    DownSwipe,   // the line may be rotated by a swipe down (the script's switch)
    DownGesture, // the swipe down is taken (the battle's own switch)
    Boss,        // the boss may come
    Distance,    // the distance counts
    Treasure,    // treasure boxes come
    Count
};

constexpr int kBattleGuardCount = static_cast<int>(EBattleGuard::Count);

// Where a spawned enemy's level comes from, tried in a chain's order: the first above 0 holds.
enum class ELevelSource : int32_t {
    None,       // ends a chain shorter than the table
    Entry,      // the spawn entry's own level (the boss entry's for the boss)
    PhaseEnemy, // the phase's level for its enemies
    Phase,      // the phase's level
    Master      // the enemy's own level from its master record; ends the chain
};

using LevelChain = std::array<ELevelSource, 4>;

// What the front hero does when an enemy's knock-back ends while a hero skill runs.
enum class EKnockBackInSkill : int32_t {
    AttackUnlessTriggered, // the party attacks when the front hero's skill fires on its own (always, cycle)
    Nothing                // the enemy waits for the skill
};

// The order the special attack tries its remembered targets in.
enum class ESpAtkTargetOrder : int32_t {
    ByKey,     // reached, knocked back, spawned
    MostRecent // the one remembered last first
};

struct BattleRules {
    // The public number of each switch (0: none, the switch stays on); a battle's default for
    // its numbered switches when it starts.
    std::array<int32_t, kBattleGuardCount> guardNumbers{};
    bool guardsStartOn = true;

    LevelChain normalLevels{};
    LevelChain bossLevels{};

    // The battle ends with the boss: once it is gone no enemy and no box comes and the party
    // walks to the warp hole. Without it the battle goes on until its script ends it.
    bool bossGoneEndsBattle = true;
    // The walk-in's end lets the party follow the finger and take the swipe down.
    bool walkInOpensTouch = true;
    // The start banner waits a frame for the start items to be counted.
    bool startItems = true;

    EKnockBackInSkill knockBackInSkill = EKnockBackInSkill::AttackUnlessTriggered;

    // The switches a boss death turns off, in order; whether it also hides the condition-item
    // icon and stops the pause button.
    std::span<const EBattleGuard> bossDeathGuardsOff;
    bool bossDeathTouchesCockpit = true;

    ESpAtkTargetOrder spAtkTargetOrder = ESpAtkTargetOrder::ByKey;
    // The special attack takes the swipe down away while it runs and gives it back at its end.
    bool spAtkHoldsDownGesture = true;

    float treasureY = 0.0f;
    bool treasureMaterials = true; // boxes may hold materials, not only consumables
    bool cleanTreasures = true;    // boxes that left the field below are taken off it

    std::optional<float> bossDropMinY; // a boss's drop falls no lower
    bool coinPictureSwap = true;       // the coin item shows the next coin's picture
};

namespace battlerules {
inline constexpr EBattleGuard kQuestBossDeathOff[] = {EBattleGuard::Treasure, EBattleGuard::NormalSpawn,
                                                      EBattleGuard::SpArmed, EBattleGuard::SpGain,
                                                      EBattleGuard::HeroSkills};
} // namespace battlerules

// The quest run.
inline constexpr BattleRules kQuestBattle{
    .guardNumbers = {1, 2, 3, 4, 5, 5, 6, 6, 0, 7, 8},
    .guardsStartOn = true,
    .normalLevels = {ELevelSource::Entry, ELevelSource::PhaseEnemy, ELevelSource::Phase, ELevelSource::Master},
    .bossLevels = {ELevelSource::Entry, ELevelSource::PhaseEnemy, ELevelSource::Phase, ELevelSource::Master},
    .bossGoneEndsBattle = true,
    .walkInOpensTouch = true,
    .startItems = true,
    .knockBackInSkill = EKnockBackInSkill::AttackUnlessTriggered,
    .bossDeathGuardsOff = battlerules::kQuestBossDeathOff,
    .bossDeathTouchesCockpit = true,
    .spAtkTargetOrder = ESpAtkTargetOrder::ByKey,
    .spAtkHoldsDownGesture = true,
    .treasureY = 1188.0f,
    .treasureMaterials = true,
    .cleanTreasures = true,
    .bossDropMinY = 500.0f,
    .coinPictureSwap = true,
};

namespace battlerules {
inline constexpr EBattleGuard kTutorialBossDeathOff[] = {EBattleGuard::SpArmed};
} // namespace battlerules

// The tutorial's battle: every switch off until its script turns it on, the boss behind its own
// switch, treasure boxes always on.
inline constexpr BattleRules kTutorialBattle{
    .guardNumbers = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0},
    .guardsStartOn = false,
    .normalLevels = {ELevelSource::Entry, ELevelSource::Phase, ELevelSource::Master, ELevelSource::None},
    .bossLevels = {ELevelSource::Entry, ELevelSource::Phase, ELevelSource::None, ELevelSource::None},
    .bossGoneEndsBattle = false,
    .walkInOpensTouch = false,
    .startItems = false,
    .knockBackInSkill = EKnockBackInSkill::Nothing,
    .bossDeathGuardsOff = battlerules::kTutorialBossDeathOff,
    .bossDeathTouchesCockpit = false,
    .spAtkTargetOrder = ESpAtkTargetOrder::MostRecent,
    .spAtkHoldsDownGesture = false,
    .treasureY = 1186.0f,
    .treasureMaterials = false,
    .cleanTreasures = false,
    .bossDropMinY = std::nullopt,
    .coinPictureSwap = false,
};
