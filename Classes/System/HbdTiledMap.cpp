/*
 * Builds a field from four map pieces, two columns of two, scrolls it and finds the tile under a
 * point. The add methods all end in place, which attaches the pieces and fills the caller's array;
 * that array is handed back for each scroll step and lookup. setMapPostion moves one piece per
 * call and leaves its x to getTileMapPostionX. A lookup goes from point to piece, then to column
 * and row, then to the tile's property.
 */
#include "System/HbdTiledMap.h"

#include "Utility/kputil/KpLog.h"

#include "engine/PlistValue.h"
#include "engine/TMXLayer.h"
#include "engine/TMXTiledMap.h"
#include "engine/Texture2D.h"

#include <cmath>

bool TiledMap::place(engine::Node* node, Pieces& pieces, const std::array<std::string, 4>& names, float x0, bool tagged,
                     int z)
{
    // All four are made before the first is added, so a failure also leaves the caller's array and
    // the stored measures as they were.
    Pieces made{};
    for (size_t i = 0; i < 4; ++i) {
        made[i] = engine::TMXTiledMap::create(names[i]);
        if (made[i] == nullptr) {
            KPLOG("map piece %s cannot be made\n", names[i].c_str());
            return false;
        }
    }
    // Piece 0 sets the spacing, so the four maps need equal sizes to meet edge to edge. With 640 x
    // 960 and x0 = -32 the right column starts at 608 and the upper row at 960.
    const engine::Size size = made[0]->getContentSize();
    const engine::Vec2 origins[4] = {
        {x0, 0.0f}, {x0, size.height}, {x0 + size.width, 0.0f}, {x0 + size.width, size.height}};
    for (size_t i = 0; i < 4; ++i) {
        made[i]->setPosition(origins[i]);
        if (tagged)
            made[i]->setTag(kPieceTagBase + static_cast<int>(i));
        setTiledMapAlias(made[i], true);
        node->addChild(made[i], z);
        pieces[i] = made[i];
    }
    m_TileWidth = made[0]->getTileSize().width;
    m_TileHeight = made[0]->getTileSize().height;
    m_MapWidth = static_cast<int>(made[0]->getMapSize().width);
    m_MapHeight = static_cast<int>(made[0]->getMapSize().height);
    return true;
}

bool TiledMap::addTiledMap(engine::Node* node, Pieces& pieces, const std::string& name, bool flag)
{
    m_Mode = flag;
    return place(node, pieces, {name, name, name, name}, flag ? -32.0f : -10.0f, false, 0);
}

// Of the three ways to add a map, this one alone tags the pieces, which lets setTileMapImage find
// the one to replace.
bool TiledMap::addTiledMap(engine::Node* node, Pieces& pieces, const std::vector<std::string>& names, bool flag)
{
    if (names.size() < 4) {
        KPLOG("a map needs four piece names, got %zu\n", names.size());
        return false;
    }
    m_Mode = flag;
    return place(node, pieces, {names[0], names[1], names[2], names[3]}, flag ? -32.0f : 0.0f, true, 0);
}

bool TiledMap::addTiledMapToStop(engine::Node* node, Pieces& pieces, const std::string& name)
{
    m_Mode = false;
    return place(node, pieces, {name, name, name, name}, 0.0f, false, 1);
}

// The new piece is made before the old one goes, so a bad name leaves the field unchanged. The
// caller's array is not touched: store the returned pointer there before the next scroll step.
engine::TMXTiledMap* TiledMap::setTileMapImage(engine::Node* node, int index, const std::string& name)
{
    if (index < 0 || index > 3 || node == nullptr)
        return nullptr;
    const int tag = kPieceTagBase + index;
    engine::Node* old = node->getChildByTag(tag);
    engine::TMXTiledMap* piece = engine::TMXTiledMap::create(name);
    if (piece == nullptr) {
        KPLOG("map piece %s cannot be made\n", name.c_str());
        return nullptr;
    }
    if (old != nullptr) {
        piece->setPosition(old->getPosition());
        node->removeChild(old);
    }
    setTiledMapAlias(piece, true);
    node->addChild(piece, 0, tag);
    return piece;
}

void TiledMap::setTiledMapAlias(engine::TMXTiledMap* piece, bool alias)
{
    (void)piece;
    (void)alias; // headless: the tile layers draw nothing, the filter has no effect
}

void TiledMap::setMapPostion(int index, Pieces& pieces)
{
    if (index < 0 || index > 3)
        return;
    const size_t i = static_cast<size_t>(index);
    engine::TMXTiledMap* lower = pieces[i < 2 ? 0 : 2];
    engine::TMXTiledMap* upper = pieces[i < 2 ? 1 : 3];
    engine::TMXTiledMap* piece = pieces[i];
    if (lower == nullptr || upper == nullptr || piece == nullptr)
        return;
    // Both positions are stepped although one piece moves, because a wrapping piece is placed
    // against the other one of its column.
    const float yL = lower->getPositionY() - m_MapSpeed;
    const float yU = upper->getPositionY() - m_MapSpeed;
    const float hL = lower->getContentSize().height;
    const float hU = upper->getContentSize().height;
    const bool isLower = i % 2 == 0;
    float y = isLower ? yL : yU;
    bool wrapped = false;
    if (m_MapSpeed >= 0.0f) {
        // Heights 1000, speed 4, lower at -998, upper at 2: yL is -1002 and yU is -2, so lower
        // goes to 998, just on top of where upper's own call will put it.
        if (isLower && yL < -hL) {
            y = yU + hU;
            wrapped = true;
        } else if (!isLower && yU < -hU) {
            y = yL + hL;
            wrapped = true;
        }
    } else if (isLower && yL > hL) {
        y = yU - hU;
        wrapped = true;
    } else if (!isLower && yU > hU) {
        y = yL - hL;
        wrapped = true;
    }
    // Both pieces of a row jump in the same frame; the first one's jump already moved the row
    // sideways, so the second shifts nothing again.
    engine::TMXTiledMap* partner = pieces[(i + 2) % 4];
    const bool rowShifted = wrapped && partner != nullptr && std::fabs(partner->getPositionY() - y) < 0.5f;
    const float x = getTileMapPostionX(piece, partner, wrapped && !rowShifted);
    piece->setPosition(x, y);
}

float TiledMap::getTileMapPostionX(engine::TMXTiledMap* piece, engine::TMXTiledMap* partner, bool wrapped) const
{
    float x = piece->getPositionX();
    if (partner == nullptr)
        return x;
    float partnerX = partner->getPositionX();
    if (wrapped) {
        x -= m_ShiftVal;
        partnerX -= m_ShiftVal;
        const float w = piece->getContentSize().width;
        const float pw = partner->getContentSize().width;
        // Two columns span 2w, so a piece past the left edge returns on the right. Width 640,
        // shift 100, pieces at -600 and 40: -700 becomes 580, and the partner at -60 ends exactly
        // there.
        if (x < -w)
            x += 2.0f * w;
        if (partnerX < -pw)
            partnerX += 2.0f * pw;
        partner->setPositionX(partnerX);
    }
    return x;
}

int TiledMap::getMapNummber(const Pieces& pieces, const engine::Vec2& p)
{
    for (size_t i = 0; i < 4; ++i) {
        const engine::TMXTiledMap* piece = pieces[i];
        if (piece == nullptr)
            continue;
        const engine::Vec2& o = piece->getPosition();
        const float w = piece->getTileSize().width * piece->getMapSize().width;
        const float h = piece->getTileSize().height * piece->getMapSize().height;
        // Left and bottom edges count as inside, right and top do not, so neighbours never both
        // claim a point on their shared edge.
        if (o.x <= p.x && p.x < o.x + w && o.y <= p.y && p.y < o.y + h)
            return static_cast<int>(i);
    }
    return -1;
}

engine::Vec2 TiledMap::getTilePosition(const engine::TMXTiledMap* piece, const engine::Vec2& p)
{
    const engine::Vec2 local = p - piece->getPosition();
    const float tw = piece->getTileSize().width;
    const float th = piece->getTileSize().height;
    const int width = static_cast<int>(piece->getMapSize().width);
    const int height = static_cast<int>(piece->getMapSize().height);
    if (tw <= 0.0f || th <= 0.0f)
        return engine::Vec2();
    int column = static_cast<int>(local.x / tw);
    // Node y grows upward but rows count downward, hence the flip. With 20 rows of 32, local y 100
    // gives 540 / 32, row 16; local y 0 gives 20, which becomes 0 below.
    int row = static_cast<int>((static_cast<float>(height) * th - local.y) / th);
    if (column == width)
        column = 0;
    if (row == height)
        row = 0;
    return engine::Vec2(static_cast<float>(column), static_cast<float>(row));
}

int TiledMap::getTileProperty(const engine::TMXTiledMap* piece, const engine::Vec2& tile)
{
    const engine::TMXLayer* layer = piece->getLayer("map");
    if (layer == nullptr)
        return -1;
    const uint32_t gid = layer->getTileGIDAt(tile);
    if (gid == 0)
        return -1;
    const engine::PlistValue* properties = piece->getPropertiesForGID(gid);
    if (properties == nullptr)
        return -1;
    return (*properties)["chip"].asInt(-1);
}
