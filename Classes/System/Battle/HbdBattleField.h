#pragma once

// The field a battle plays on, as every battle screen and the headless replay set it up: the
// scrolling map (the phase's speed and shift, the phase record's older fields where those are
// 0), the four heroes from the quest record, the touch listener that hands every touch to the
// core, the frame with its tile checks, and the continue after a game over.

#include "System/HbdQuestPlayFrame.h"
#include "System/HbdTiledMap.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
} // namespace engine

namespace velorinengine {
struct SPhaseData;
}

class BattleCore;

class BattleField {
public:
    // What a screen does with each hero that the headless replay does not: it holds the hero
    // out of the squad until the walk-in, and adds a skill window on the field and the hidden
    // attack particle. (The replay's heroes follow the squad from the start, as they always
    // have; its recorded runs depend on it.)
    enum class EHeroDress { Bare, Screen };
    static constexpr int kSkillWindowZ = 5999;
    static constexpr int kContinueInvincibleSeconds = 3;

    explicit BattleField(BattleCore& core);
    ~BattleField();
    BattleField(const BattleField&) = delete;
    BattleField& operator=(const BattleField&) = delete;

    // The phase's map on the field; false (logged) when it cannot be made.
    bool addPhaseMap(engine::Node* field, const velorinengine::SPhaseData& phase);
    // One map four times at a fixed speed (the town).
    bool addTownMap(engine::Node* field, int mapNo, float speed);
    // The quest record's four heroes as battle heroes on the field; false (logged) when one
    // cannot be made.
    bool addHeroes(engine::Node* field, EHeroDress dress);
    // The core's heroes as they stand, moved onto this field with their skills held.
    void adoptHeroes(engine::Node* field);

    // The listener goes with the field node (its scene-graph priority).
    void listen(engine::Node* field);
    void stopListening();

    // One battle frame; true when a tile hurt a hero.
    bool play() { return m_Frame.play(); }
    // One walking frame: the map scrolls and the party follows, without tiles or cleaning.
    void walk();
    // Every hero back to full hit points, invincible for a while, the music of the boss state,
    // the line reset and the battle resumed.
    void continueBattle();

    TiledMap& map() { return m_Map; }
    const TiledMap& map() const { return m_Map; }
    TiledMap::Pieces& pieces() { return m_Pieces; }
    QuestPlayFrame& frame() { return m_Frame; }

private:
    BattleCore& m_Core;
    TiledMap m_Map;
    TiledMap::Pieces m_Pieces{};
    QuestPlayFrame m_Frame;
    engine::EventListenerTouchOneByOne* m_Listener = nullptr; // retained
    bool m_Listening = false;
};
