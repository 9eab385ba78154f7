#pragma once

#include "engine/Geometry.h"
#include "engine/PlistValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Flip bits of a gid as a layer stores it; the tile's id is what remains.
enum TMXTileFlags : uint32_t {
    kTMXTileHorizontalFlag = 0x80000000u,
    kTMXTileVerticalFlag = 0x40000000u,
    kTMXTileDiagonalFlag = 0x20000000u,
    kTMXTileFlipBits = kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag,
};

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;
    int tileCount = 0; // 0 when the file does not say
    // The picture as named, resolved against the file that names it (the map or the ".tsx").
    std::string imageSource;
    std::string describingFile;
    Size imageSize;
    // Per tile id within the set: a dictionary of the tile's properties (values as text).
    std::unordered_map<uint32_t, PlistValue> tileProperties;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0;
    int height = 0;
    bool visible = true;
    uint8_t opacity = 255;
    Vec2 offset;
    // width x height gids as stored (flip bits included), row 0 at the top.
    std::vector<uint32_t> gids;
};

// One parsed TMX map: header, tilesets and tile layers. Only orthogonal, finite maps are read.
// Layer data may be base64 (with zlib or gzip compression, or none), CSV, or <tile> elements;
// data whose decoded length is not width x height x 4 bytes (or not width x height values)
// fails the whole map. Object groups, image layers, group layers and map or layer properties
// are skipped.
//
// Tilesets are in the map or in an external ".tsx" file named relative to the map. Parsed maps
// are shared: load() reads a file once per resolved path (again when the file changes).
class TMXMapInfo {
public:
    // Refused beyond these: real maps are far smaller, and a hostile header must not make the
    // reader allocate gigabytes.
    static constexpr int kMaxSide = 1 << 16;
    static constexpr size_t kMaxTiles = size_t(1) << 22; // over all layers

    // Reads one file named by the map (an external tileset); false when it cannot be read.
    using FileReader = std::function<bool(const std::string& path, std::string& out)>;

    // Through the search paths. Null (with a log line) for a missing, empty-named or malformed
    // file.
    static std::shared_ptr<const TMXMapInfo> load(const std::string& tmxFile);
    // The map text; `mapPath` is where it came from (external files are relative to its folder).
    // Null with the reason in `error` when broken.
    static std::shared_ptr<const TMXMapInfo> parse(const std::string& text, const std::string& mapPath,
                                                   const FileReader& readFile, std::string* error = nullptr);
    static void purgeCache();

    const std::string& getPath() const { return m_Path; }
    int getWidth() const { return m_Width; }
    int getHeight() const { return m_Height; }
    const Size& getTileSize() const { return m_TileSize; }
    // Sorted by first gid (stable: of two with the same first gid the later one counts).
    const std::vector<TMXTilesetInfo>& getTilesets() const { return m_Tilesets; }
    const std::vector<TMXLayerInfo>& getLayers() const { return m_Layers; }

    // The tileset with the largest first gid not above the gid (flip bits masked), or null.
    const TMXTilesetInfo* getTilesetForGid(uint32_t gid) const;
    // The tile's properties through that tileset, or null (gid 0, no tileset, no properties).
    const PlistValue* getPropertiesForGid(uint32_t gid) const;

private:
    friend class TMXReader;

    std::string m_Path;
    int m_Width = 0;
    int m_Height = 0;
    Size m_TileSize;
    std::vector<TMXTilesetInfo> m_Tilesets;
    std::vector<TMXLayerInfo> m_Layers;
};

} // namespace engine
