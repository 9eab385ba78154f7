#pragma once

// The field of a quest: four pieces of a tile map in two columns scroll down the screen; a
// piece that has left below jumps on top of its partner and the row shifts sideways by the
// shift value. Also answers which map chip lies under a point.

#include "engine/Geometry.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Node;
class TMXTiledMap;
} // namespace engine

class TiledMap {
public:
    static constexpr int kPieceTagBase = 3100001;
    using Pieces = std::array<engine::TMXTiledMap*, 4>;

    TiledMap() = default;

    float getMapSpeed() const { return m_MapSpeed; }
    void setMapSpeed(float speed) { m_MapSpeed = speed; }
    void setShiftVal(float shift) { m_ShiftVal = shift; }
    float getShiftVal() const { return m_ShiftVal; }

    // Four pieces of one map (0 lower left, 1 upper left, 2 lower right, 3 upper right) added to
    // the node; false, with nothing added, when the map cannot be made.
    bool addTiledMap(engine::Node* node, Pieces& pieces, const std::string& name, bool flag);
    bool addTiledMap(engine::Node* node, Pieces& pieces, const std::vector<std::string>& names, bool flag);
    bool addTiledMapToStop(engine::Node* node, Pieces& pieces, const std::string& name);
    engine::TMXTiledMap* setTileMapImage(engine::Node* node, int index, const std::string& name);
    static void setTiledMapAlias(engine::TMXTiledMap* piece, bool alias);

    // One piece's scroll step (called for 0 to 3 every play frame).
    void setMapPostion(int index, Pieces& pieces);
    // Piece's x after a step; when wrapped both move left by the shift and wrap past their width.
    float getTileMapPostionX(engine::TMXTiledMap* piece, engine::TMXTiledMap* partner, bool wrapped) const;

    // The first piece holding the point, or -1.
    static int getMapNummber(const Pieces& pieces, const engine::Vec2& point);
    // Column and row (rows from the top); a column equal to the width or a row equal to the
    // height wraps to 0.
    static engine::Vec2 getTilePosition(const engine::TMXTiledMap* piece, const engine::Vec2& point);
    // The "chip" property of the tile in the layer "map"; -1 for none.
    static int getTileProperty(const engine::TMXTiledMap* piece, const engine::Vec2& tile);

    float getTileWidth() const { return m_TileWidth; }
    float getTileHeight() const { return m_TileHeight; }
    int getMapWidth() const { return m_MapWidth; }
    int getMapHeight() const { return m_MapHeight; }

private:
    bool place(engine::Node* node, Pieces& pieces, const std::array<std::string, 4>& names, float x0, bool tagged,
               int z);

    float m_TileWidth = 0.0f;
    float m_TileHeight = 0.0f;
    int m_MapHeight = 0;
    int m_MapWidth = 0;
    float m_MapSpeed = 0.0f;
    float m_ShiftVal = 0.0f;
    bool m_Mode = false;
};
