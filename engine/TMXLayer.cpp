/*
 * Presents one layer of a parsed map as a node. Setup picks a tileset and its picture and copies
 * size, offset, visibility and opacity into the node; tile ids stay in the shared map and are read
 * from there on each query. Setup must succeed before the getters that go through info() are used.
 */
#include "engine/TMXLayer.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <cmath>

namespace engine {

TMXLayer* TMXLayer::create(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex)
{
    auto* layer = new TMXLayer();
    if (!layer->initWithMap(std::move(map), layerIndex)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TMXLayer::initWithMap(std::shared_ptr<const TMXMapInfo> map, size_t layerIndex)
{
    if (!map || layerIndex >= map->getLayers().size() || !Node::init())
        return false;
    // Holding the shared map also keeps the layer data and the tileset that m_Tileset points into
    // alive.
    m_Map = std::move(map);
    m_Index = layerIndex;
    const TMXLayerInfo& layer = info();
    // Cells that are 0 once the flip bits are masked hold no tile; the first real tile decides for
    // the whole layer.
    for (uint32_t gid : layer.gids) {
        if ((gid & ~kTMXTileFlipBits) != 0) {
            m_Tileset = m_Map->getTilesetForGid(gid);
            break;
        }
    }
    if (m_Tileset == nullptr && !m_Map->getTilesets().empty())
        m_Tileset = &m_Map->getTilesets().front();
    m_Texture.reset(m_Tileset ? TextureCache::getInstance()->addImageNamedBy(
                                    m_Tileset->describingFile, m_Tileset->imageSource, m_Tileset->imageSize)
                              : Texture2D::create(std::string(), std::string(), 0, 0, Texture2D::SizeSource::Default));

    const Size& tile = m_Map->getTileSize();
    setContentSize(Size(layer.width * tile.width, layer.height * tile.height));
    setPosition(Vec2(layer.offset.x, -layer.offset.y)); // the file's offsets point down
    setVisible(layer.visible);
    setOpacity(layer.opacity);
    return true;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags) const
{
    const TMXLayerInfo& layer = info();
    const float column = std::floor(tileCoordinate.x);
    const float row = std::floor(tileCoordinate.y);
    if (flags != nullptr)
        *flags = static_cast<TMXTileFlags>(0);
    // Written as a negated range test so that a NaN coordinate also counts as outside. Floor turns
    // -0.5 into -1, where a plain cast would give column 0.
    if (!(column >= 0 && column < static_cast<float>(layer.width) && row >= 0 &&
          row < static_cast<float>(layer.height))) {
        Log::write("TMXLayer %s: tile (%g, %g) outside %d x %d", layer.name.c_str(),
                   static_cast<double>(tileCoordinate.x), static_cast<double>(tileCoordinate.y), layer.width,
                   layer.height);
        return 0;
    }
    // Row by row from the top: in a layer 10 wide, column 3 of row 2 is index 23.
    const uint32_t raw =
        layer.gids[static_cast<size_t>(row) * static_cast<size_t>(layer.width) + static_cast<size_t>(column)];
    if (flags != nullptr)
        *flags = static_cast<TMXTileFlags>(raw & kTMXTileFlipBits);
    return raw & ~kTMXTileFlipBits;
}

std::string TMXLayer::getDescription() const
{
    std::string text = Node::getDescription();
    return text + (text.empty() ? "" : " ") + "layer=\"" + info().name + "\"";
}

} // namespace engine
