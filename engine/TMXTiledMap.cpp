/*
 * Builds a map node from a parse that maps of the same file share: init loads the parse, sizes the
 * node and adds one child for each of its layers. Layer lookups walk the node's children, not the
 * parse, so a removed layer is no longer found. The size and property getters dereference the
 * parse and so need a successful init first.
 */
#include "engine/TMXTiledMap.h"

#include "engine/TMXLayer.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile)
{
    auto* map = new TMXTiledMap();
    if (!map->initWithTMXFile(tmxFile)) {
        delete map;
        return nullptr;
    }
    // Autoreleased only after init succeeds, which is why the failure path can delete it directly.
    map->autorelease();
    return map;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile)
{
    if (!Node::init())
        return false;
    m_Map = TMXMapInfo::load(tmxFile);
    if (!m_Map)
        return false;
    m_FileName = tmxFile;
    const Size& tile = m_Map->getTileSize();
    // A map of 20 x 15 tiles, each 32 x 32, becomes 640 x 480.
    setContentSize(Size(m_Map->getWidth() * tile.width, m_Map->getHeight() * tile.height));
    for (size_t i = 0; i < m_Map->getLayers().size(); ++i) {
        TMXLayer* layer = TMXLayer::create(m_Map, i);
        if (layer == nullptr)
            return false;
        addChild(layer, static_cast<int>(i));
    }
    return true;
}

Size TMXTiledMap::getMapSize() const
{
    return Size(static_cast<float>(m_Map->getWidth()), static_cast<float>(m_Map->getHeight()));
}

const Size& TMXTiledMap::getTileSize() const
{
    return m_Map->getTileSize();
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const
{
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer != nullptr && layer->getLayerName() == layerName)
            return layer;
    }
    return nullptr;
}

std::vector<TMXLayer*> TMXTiledMap::getLayers() const
{
    std::vector<TMXLayer*> layers;
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child))
            layers.push_back(layer);
    return layers;
}

const PlistValue* TMXTiledMap::getPropertiesForGID(uint32_t gid) const
{
    return m_Map->getPropertiesForGid(gid);
}

std::string TMXTiledMap::getDescription() const
{
    std::string text = Node::getDescription();
    return text + (text.empty() ? "" : " ") + "map=\"" + m_FileName + "\"";
}

} // namespace engine
