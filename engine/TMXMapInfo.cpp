/*
 * Reads orthogonal TMX maps into a TMXMapInfo that its users share as read-only. load resolves the
 * path, asks the cache, reads the text and hands it to parse, where a TMXReader walks the XML and
 * fills the map; only a complete result is cached and returned. Tilesets end up sorted by first
 * gid, which the gid lookups at the bottom rely on. Gids keep their flip bits in storage and are
 * masked when looked up.
 */
#include "engine/TMXMapInfo.h"

#include "engine/DataDecoding.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParsedFileCache.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace engine {

using tinyxml2::XMLElement;

namespace {

// A function-local static, built on first use, so it does not depend on the start-up order of
// other globals.
ParsedFileCache<TMXMapInfo>& cache()
{
    static ParsedFileCache<TMXMapInfo> entries;
    return entries;
}

// Decimal digits only, without sign or spaces, and `out` is written only on success. Ten
// characters are enough for the largest 32-bit value and cannot overflow the 64-bit sum:
// 4294967295 passes, 4294967296 is refused.
bool parseGid(std::string_view text, uint32_t& out)
{
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Resolves a name against the folder of the file that mentions it: "../sets/b.tsx" in
// "maps/town/a.tmx" gives "maps/sets/b.tsx".
std::string siblingPath(const std::string& describingFile, const std::string& name)
{
    return (std::filesystem::path(describingFile).parent_path() / name).lexically_normal().string();
}

} // namespace

// Reads one map document; every check that fails sets the message and ends the read.
class TMXReader {
public:
    // Keeps references to both arguments, so they must outlive the reader; parse uses it as a
    // local inside one call.
    TMXReader(TMXMapInfo& map, const TMXMapInfo::FileReader& readFile) : m_Map(map), m_ReadFile(readFile) {}

    std::string message;

    // Fills the map in document order. On false the map may be half filled and has to be thrown
    // away.
    bool readMap(const XMLElement* root)
    {
        if (root == nullptr || std::strcmp(root->Name(), "map") != 0)
            return fail("no <map> element");
        const char* orientation = root->Attribute("orientation");
        if (orientation == nullptr || std::strcmp(orientation, "orthogonal") != 0)
            return fail(std::string("orientation not supported: ") + (orientation ? orientation : "(none)"));
        if (root->IntAttribute("infinite", 0) != 0)
            return fail("infinite maps are not supported");
        int tileWidth = 0;
        int tileHeight = 0;
        // Read before the children because readLayer copies the map's width and height and checks
        // each layer against them.
        if (!side(root, "width", m_Map.m_Width) || !side(root, "height", m_Map.m_Height) ||
            !side(root, "tilewidth", tileWidth) || !side(root, "tileheight", tileHeight))
            return false;
        m_Map.m_TileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));

        for (const XMLElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
            const char* name = child->Name();
            if (std::strcmp(name, "tileset") == 0) {
                if (!readTilesetReference(child))
                    return false;
            } else if (std::strcmp(name, "layer") == 0) {
                if (!readLayer(child))
                    return false;
            }
        }
        // Sorted so that getTilesetForGid can search by halves. It waits until the list is
        // complete, since both adding and sorting move the entries and would spoil pointers to
        // them.
        std::stable_sort(m_Map.m_Tilesets.begin(), m_Map.m_Tilesets.end(),
                         [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
        return true;
    }

private:
    // Returns false so that a check can set the message and leave in a single statement.
    bool fail(std::string text)
    {
        message = std::move(text);
        return false;
    }

    // A positive size no larger than kMaxSide.
    bool side(const XMLElement* element, const char* attribute, int& out)
    {
        // A missing attribute and one that is not a number both give a result other than success.
        const int result = element->QueryIntAttribute(attribute, &out);
        if (result != tinyxml2::XML_SUCCESS || out <= 0 || out > TMXMapInfo::kMaxSide)
            return fail(std::string("<") + element->Name() + "> " + attribute + " missing or out of range");
        return true;
    }

    // Handles both forms: a tileset written inside the map, and a reference to a file of its own.
    // The first gid comes from the map's element in both cases, because the same external file can
    // start at a different gid in each map.
    bool readTilesetReference(const XMLElement* element)
    {
        TMXTilesetInfo tileset;
        int firstGid = 0;
        // Gid 0 stands for an empty cell, so no tileset may start there.
        if (element->QueryIntAttribute("firstgid", &firstGid) != tinyxml2::XML_SUCCESS || firstGid < 1)
            return fail("tileset without a first gid of 1 or more");
        tileset.firstGid = static_cast<uint32_t>(firstGid);
        const char* source = element->Attribute("source");
        if (source == nullptr) {
            // Image names are kept as written, along with the file they are relative to; for an
            // embedded tileset that is the map.
            tileset.describingFile = m_Map.m_Path;
            return readTileset(element, tileset);
        }
        // External tileset: a file of its own, relative to the map; its picture is relative to it.
        const std::string path = siblingPath(m_Map.m_Path, source);
        std::string text;
        if (!m_ReadFile || !m_ReadFile(path, text))
            return fail("external tileset cannot be read: " + std::string(source));
        tinyxml2::XMLDocument document;
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
            return fail("external tileset is not XML: " + std::string(source));
        const XMLElement* root = document.RootElement();
        if (root == nullptr || std::strcmp(root->Name(), "tileset") != 0)
            return fail("external tileset has no <tileset> element: " + std::string(source));
        tileset.describingFile = path;
        // A source attribute on the external root is not followed, so references cannot chain or
        // loop.
        return readTileset(root, tileset);
    }

    bool readTileset(const XMLElement* element, TMXTilesetInfo& tileset)
    {
        if (const char* name = element->Attribute("name"))
            tileset.name = name;
        int tileWidth = 0;
        int tileHeight = 0;
        if (!side(element, "tilewidth", tileWidth) || !side(element, "tileheight", tileHeight))
            return false;
        tileset.tileSize = Size(static_cast<float>(tileWidth), static_cast<float>(tileHeight));
        // Optional: a missing count is 0, and a negative one is raised to 0.
        tileset.tileCount = std::max(0, element->IntAttribute("tilecount", 0));
        if (const XMLElement* image = element->FirstChildElement("image")) {
            if (const char* source = image->Attribute("source"))
                tileset.imageSource = source;
            const int width = image->IntAttribute("width", 0);
            const int height = image->IntAttribute("height", 0);
            // The size is taken only when both sides are in range. A bad or absent one leaves the
            // default and does not fail the map.
            if (width > 0 && width <= TMXMapInfo::kMaxSide && height > 0 && height <= TMXMapInfo::kMaxSide)
                tileset.imageSize = Size(static_cast<float>(width), static_cast<float>(height));
        }
        // Tile ids here are local to the tileset and start at 0, unlike the gids in the layers.
        // Only tiles with a properties element get an entry, and a repeated id replaces the
        // earlier one.
        for (const XMLElement* tile = element->FirstChildElement("tile"); tile;
             tile = tile->NextSiblingElement("tile")) {
            uint32_t id = 0;
            const char* idText = tile->Attribute("id");
            if (idText == nullptr || !parseGid(idText, id))
                return fail("tileset tile without a valid id");
            const XMLElement* properties = tile->FirstChildElement("properties");
            if (properties == nullptr)
                continue;
            PlistValue dict = PlistValue::makeDict();
            for (const XMLElement* property = properties->FirstChildElement("property"); property;
                 property = property->NextSiblingElement("property")) {
                const char* name = property->Attribute("name");
                if (name == nullptr)
                    continue;
                // Short values are an attribute; long text ones are the element's text.
                const char* value = property->Attribute("value");
                if (value == nullptr)
                    value = property->GetText();
                // Values are kept as strings whatever type the property declares; one without any
                // value becomes an empty string.
                dict.set(name, PlistValue::makeString(value ? value : ""));
            }
            tileset.tileProperties[id] = std::move(dict);
        }
        // Added only after every check has passed; the local is moved from and must not be used
        // afterwards.
        m_Map.m_Tilesets.push_back(std::move(tileset));
        return true;
    }

    // Reads one layer and its tiles. The size and the tile budget are checked before the decoders
    // reserve memory for the gids.
    bool readLayer(const XMLElement* element)
    {
        TMXLayerInfo layer;
        if (const char* name = element->Attribute("name"))
            layer.name = name;
        layer.width = m_Map.m_Width;
        layer.height = m_Map.m_Height;
        // The map's own size is the fallback, so a layer without these attributes is accepted.
        if (element->IntAttribute("width", layer.width) != layer.width ||
            element->IntAttribute("height", layer.height) != layer.height)
            return fail("layer \"" + layer.name + "\" is not the map's size");
        const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
        // The budget runs over all layers together. Comparing with what is left avoids overflow in
        // a sum, and the subtraction cannot wrap because the total never passes the limit: with a
        // limit of 100 and 80 used, a layer of 21 tiles is refused.
        if (count > TMXMapInfo::kMaxTiles - m_TileTotal)
            return fail("too many tiles");
        m_TileTotal += count;
        layer.visible = element->IntAttribute("visible", 1) != 0;
        const float opacity = element->FloatAttribute("opacity", 1.0f);
        // Clamped before the cast so the product stays in 0 to 255, and the fraction is cut off:
        // 0.5 gives 127. A value that is not finite counts as opaque.
        layer.opacity = static_cast<uint8_t>(std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) * 255 : 255);
        const float offsetX = element->FloatAttribute("offsetx", 0);
        const float offsetY = element->FloatAttribute("offsety", 0);
        if (std::isfinite(offsetX) && std::isfinite(offsetY))
            layer.offset = Vec2(offsetX, offsetY);

        const XMLElement* data = element->FirstChildElement("data");
        if (data == nullptr)
            return fail("layer \"" + layer.name + "\" has no data");
        if (data->FirstChildElement("chunk") != nullptr)
            return fail("layer \"" + layer.name + "\" is in chunks (infinite map)");
        const char* encoding = data->Attribute("encoding");
        const char* compression = data->Attribute("compression");
        // Stays false for an encoding that is not known, so such a layer fails below. Compression
        // is accepted only together with base64.
        bool ok = false;
        if (encoding == nullptr)
            ok = compression == nullptr && tileElements(data, count, layer.gids);
        else if (std::strcmp(encoding, "csv") == 0)
            ok = compression == nullptr && csv(data->GetText(), count, layer.gids);
        else if (std::strcmp(encoding, "base64") == 0)
            ok = base64(data->GetText(), compression, count, layer.gids);
        if (!ok) {
            return fail("layer \"" + layer.name + "\": data not " + std::to_string(layer.width) + " x " +
                        std::to_string(layer.height) + " tiles in a known encoding");
        }
        m_Map.m_Layers.push_back(std::move(layer));
        return true;
    }

    // One tile element per cell. A missing gid attribute means an empty cell, while an unreadable
    // one refuses the layer.
    static bool tileElements(const XMLElement* data, size_t count, std::vector<uint32_t>& gids)
    {
        gids.reserve(count);
        for (const XMLElement* tile = data->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
            uint32_t gid = 0;
            const char* text = tile->Attribute("gid");
            // The size test comes before the push, so surplus elements end the read without
            // growing the list past `count`.
            if (gids.size() == count || (text != nullptr && !parseGid(text, gid)))
                return false;
            gids.push_back(gid);
        }
        return gids.size() == count;
    }

    // Needs exactly `count` numbers. Line breaks around a number are trimmed, but an empty field
    // is refused, so missing text and a trailing comma both fail.
    static bool csv(const char* text, size_t count, std::vector<uint32_t>& gids)
    {
        std::string_view rest = text ? std::string_view(text) : std::string_view();
        gids.reserve(count);
        while (true) {
            const size_t comma = rest.find(',');
            uint32_t gid = 0;
            // Without a comma left, substr takes the whole rest, which is the last number.
            if (gids.size() == count || !parseGid(trimmed(rest.substr(0, comma)), gid))
                return false;
            gids.push_back(gid);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        return gids.size() == count;
    }

    // Unpacks four bytes per tile: 2 x 3 tiles need exactly 24 bytes after any inflating. With
    // compression the output is capped at 25 bytes, and the length check below then refuses a
    // stream that filled the extra byte.
    static bool base64(const char* text, const char* compression, size_t count, std::vector<uint32_t>& gids)
    {
        std::vector<uint8_t> bytes;
        if (text == nullptr || !DataDecoding::base64Decode(text, bytes))
            return false;
        const size_t expected = count * 4;
        if (compression != nullptr) {
            DataDecoding::Wrapper wrapper;
            if (std::strcmp(compression, "zlib") == 0)
                wrapper = DataDecoding::Wrapper::Zlib;
            else if (std::strcmp(compression, "gzip") == 0)
                wrapper = DataDecoding::Wrapper::Gzip;
            else
                return false;
            std::vector<uint8_t> inflated;
            bool complete = false;
            // One byte of room past the expected size tells a longer stream from an exact one.
            if (!DataDecoding::inflateBounded(bytes.data(), bytes.size(), wrapper, expected + 1, inflated, complete) ||
                !complete)
                return false;
            bytes.swap(inflated);
        }
        // The loop below indexes without further checks and relies on this exact length.
        if (bytes.size() != expected)
            return false;
        gids.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* b = &bytes[i * 4]; // little endian
            // Put together by shifts, so the result does not depend on the byte order of the
            // machine: bytes 05 01 00 00 give 261.
            gids[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                      static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        }
        return true;
    }

    TMXMapInfo& m_Map;
    const TMXMapInfo::FileReader& m_ReadFile;
    // Tiles of the layers accepted so far; never above kMaxTiles.
    size_t m_TileTotal = 0;
};

// Works on text alone and neither logs nor caches. On failure the half-filled map is dropped, null
// is returned and the reason goes to `error` if given; on success `error` is left alone.
std::shared_ptr<const TMXMapInfo> TMXMapInfo::parse(const std::string& text, const std::string& mapPath,
                                                    const FileReader& readFile, std::string* error)
{
    auto map = std::make_shared<TMXMapInfo>();
    map->m_Path = mapPath;
    tinyxml2::XMLDocument document;
    std::string message;
    if (text.empty()) {
        message = "empty file";
    } else if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        message = std::string("not XML: ") + document.ErrorStr();
    } else {
        // The reader and the XML document are locals, so both are gone once this returns; names
        // and gids have been copied into the map by then.
        TMXReader reader(*map, readFile);
        if (reader.readMap(document.RootElement()))
            return map;
        message = reader.message;
    }
    if (error != nullptr)
        *error = message;
    return nullptr;
}

// Logs every failure and gives null. Failures are not stored, so a later call tries the file
// again.
std::shared_ptr<const TMXMapInfo> TMXMapInfo::load(const std::string& tmxFile)
{
    if (tmxFile.empty()) {
        Log::write("TMXTiledMap: no file name");
        return nullptr;
    }
    FileUtils& files = FileUtils::shared();
    // The resolved path is the cache key, so different spellings that resolve to one file share
    // one parse. It is also the base for the names of external tilesets.
    const std::string path = files.fullPathForFilename(tmxFile);
    if (auto found = cache().find(path))
        return found;
    // Used for the map and, through parse, for its external tilesets, which puts both under the
    // same size limit.
    auto readText = [&files](const std::string& file, std::string& out) {
        std::vector<uint8_t> bytes;
        if (!files.getFileData(file, bytes, FileUtils::kMaxDescriptionFileSize))
            return false;
        out.assign(bytes.begin(), bytes.end());
        return true;
    };
    std::string text;
    if (!readText(path, text)) {
        Log::write("TMXTiledMap: cannot read %s (missing, unreadable or too large)", tmxFile.c_str());
        return nullptr;
    }
    std::string error;
    auto map = parse(text, path, readText, &error);
    if (!map) {
        Log::write("TMXTiledMap: %s: %s", tmxFile.c_str(), error.c_str());
        return nullptr;
    }
    cache().store(path, map);
    return map;
}

// Maps still held through a shared pointer live on; a later load of the same file then gives a
// separate copy.
void TMXMapInfo::purgeCache()
{
    cache().clear();
}

// Accepts a raw gid with its flip bits. Null means an empty cell or a gid below the first tileset.
// The pointer leads into this map and is good only as long as the map lives.
const TMXTilesetInfo* TMXMapInfo::getTilesetForGid(uint32_t gid) const
{
    gid &= ~kTMXTileFlipBits;
    if (gid == 0)
        return nullptr;
    // Finds the first tileset that starts after the gid; the one before it owns the gid. With
    // first gids 1, 101 and 201, gid 150 stops at 201 and gives the tileset starting at 101.
    auto after = std::upper_bound(m_Tilesets.begin(), m_Tilesets.end(), gid,
                                  [](uint32_t value, const TMXTilesetInfo& set) { return value < set.firstGid; });
    return after == m_Tilesets.begin() ? nullptr : &*(after - 1);
}

// Null when the gid has no tileset or its tile has no properties.
const PlistValue* TMXMapInfo::getPropertiesForGid(uint32_t gid) const
{
    const TMXTilesetInfo* tileset = getTilesetForGid(gid);
    if (tileset == nullptr)
        return nullptr;
    // Masked again because `gid` still carries its flip bits here. Gid 150 in a tileset starting
    // at 101 is local id 49; the subtraction cannot wrap, since the tileset found starts at or
    // below the gid.
    auto found = tileset->tileProperties.find((gid & ~kTMXTileFlipBits) - tileset->firstGid);
    return found == tileset->tileProperties.end() ? nullptr : &found->second;
}

} // namespace engine
