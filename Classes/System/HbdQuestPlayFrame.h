#pragma once

// The quest scene's frame around the run, in its order: distance, map scroll, map speed, the
// party's head position, the tile checks every 0.5 s, the run's step, then the cleaning of
// drops, enemies and boxes. The quest scene and the headless replay both play it.

#include "System/HbdTiledMap.h"

class BattleCore;
class Character;

class QuestPlayFrame {
public:
    static constexpr int kTileCheckFrames = 30;

    QuestPlayFrame(BattleCore& core, TiledMap* map, TiledMap::Pieces* pieces)
        : m_Core(core), m_Map(map), m_Pieces(pieces)
    {
    }

    // One play frame; true when a tile hurt a hero (the scene flashes the screen red).
    bool play();
    // The map's pieces scroll on and the core takes the map's speed.
    void scroll();
    // The map-chip event under the character: the rule's action when it applied, else 0.
    int checkTileMap(Character* c);

private:
    BattleCore& m_Core;
    TiledMap* m_Map;
    TiledMap::Pieces* m_Pieces;
    int m_TileFrames = 0;
};
