#pragma once

#include "engine/Node.h"
#include "engine/TMXMapInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class TMXLayer;

// A tile map from a TMX file (orthogonal only; see TMXMapInfo for what is read). Its tile
// layers are its children in file order (local z 0, 1, ...), each sized as the map; other nodes
// may be added on top. Content size = map size x tile size; anchor (0, 0).
//
// Several maps made from one file share one parse.
class TMXTiledMap : public Node {
public:
    // Null (with a log line) for a missing, empty-named or malformed file.
    static TMXTiledMap* create(const std::string& tmxFile);
    bool initWithTMXFile(const std::string& tmxFile);

    const std::string& getFileName() const { return m_FileName; }
    // In tiles.
    Size getMapSize() const;
    const Size& getTileSize() const;

    // The first tile layer of that name, or null.
    TMXLayer* getLayer(const std::string& layerName) const;
    // The tile layers still on the map, in file order.
    std::vector<TMXLayer*> getLayers() const;

    // The tile's properties through the tileset with the largest first gid not above the gid
    // (flip bits masked); null for gid 0 or a tile without properties. Values are text:
    // getPropertiesForGID(gid)->operator[]("chip").asInt(-1).
    const PlistValue* getPropertiesForGID(uint32_t gid) const;

    // The shared parse (lets a test see that two maps of one file share it).
    const TMXMapInfo* getMapInfo() const { return m_Map.get(); }

    std::string getDescription() const override;

    TMXTiledMap() = default;

private:
    std::string m_FileName;
    std::shared_ptr<const TMXMapInfo> m_Map;
};

} // namespace engine
