#pragma once

#include "engine/Node.h"
#include "engine/TMXMapInfo.h"
#include "engine/Texture2D.h"
#include "engine/Vector.h"

#include <memory>
#include <string>

namespace engine {

// One tile layer of a map, a child of its TMXTiledMap. Its tiles are the map's parse (shared
// with every other instance of the file); nothing is drawn. Tile coordinates are (column, row),
// row 0 at the top.
class TMXLayer : public Node {
public:
    static TMXLayer* create(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex);
    bool initWithMap(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex);

    const std::string& getLayerName() const { return info().name; }
    Size getLayerSize() const { return Size(static_cast<float>(info().width), static_cast<float>(info().height)); }
    const Size& getMapTileSize() const { return m_Map->getTileSize(); }

    // The tile's id with its flip bits masked (written to `flags` when given); 0 for no tile,
    // and 0 with a log line for a coordinate outside the layer.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr) const;

    // The tileset of the layer's first tile (the map's first tileset for an empty layer), and
    // its picture: never null, a stand-in of the tileset's picture size when the file is missing.
    const TMXTilesetInfo* getTileSet() const { return m_Tileset; }
    Texture2D* getTexture() const { return m_Texture.get(); }

    std::string getDescription() const override;

    TMXLayer() = default;

private:
    const TMXLayerInfo& info() const { return m_Map->getLayers()[m_Index]; }

    std::shared_ptr<const TMXMapInfo> m_Map;
    size_t m_Index = 0;
    const TMXTilesetInfo* m_Tileset = nullptr;
    RefPtr<Texture2D> m_Texture;
};

} // namespace engine
