/*
 * Builds Tiled maps as text, writes them to disk and checks what TMXTiledMap makes of them. Tile
 * numbers go through layerData, which encodes them in one of five ways, and then into mapText,
 * which wraps them in a complete map with two tilesets and two layers. Good maps must give the
 * same tiles and properties whatever the encoding, while broken ones must give null and a log
 * line. The last test covers sharing: maps of one file use one parse until the file changes on
 * disk.
 */
#include "VisualsFixture.h"

#include "Utility/kputil/Base64.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TMXLayer.h"
#include "engine/TMXTiledMap.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::TMXLayer;
using engine::TMXTiledMap;
using engine::Vec2;
using visuals_test::deflated;

namespace {

// The flip flags share the 32-bit number with the tile gid. A map file stores 2 | H, and the layer
// must give back gid 2 and flag H separately.
constexpr uint32_t H = engine::kTMXTileHorizontalFlag;
constexpr uint32_t V = engine::kTMXTileVerticalFlag;
constexpr uint32_t D = engine::kTMXTileDiagonalFlag;

// 3 x 2 tiles, row 0 at the top, with flip bits on two tiles.
const std::vector<uint32_t> kGids = {6, 2 | H, 0, 5, 4, 1 | V | D};

// Writes four bytes per tile, lowest byte first, whatever the byte order of the machine: gid 6
// becomes 06 00 00 00, and six tiles make 24 bytes.
std::string littleEndian(const std::vector<uint32_t>& gids)
{
    std::string bytes;
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((gid >> shift) & 0xFF);
    return bytes;
}

// The decoder has to skip the line breaks and spaces around the text, so all three base64 forms
// test that too.
std::string base64(const std::string& bytes)
{
    // Tiled wraps the text in white space.
    return "\n   " + base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) + "\n  ";
}

// Makes the data element for one layer. The names xml, csv and base64 choose a form of their own;
// any other name is written as the compression attribute, and gzip alone switches the kind of
// stream that deflated() makes.
std::string layerData(const std::string& encoding, const std::vector<uint32_t>& gids)
{
    if (encoding == "xml") {
        std::string text = "<data>";
        // An empty tile is written without a gid attribute, so the parser must read a missing gid
        // as 0.
        for (uint32_t gid : gids)
            text += gid == 0 ? "<tile/>" : "<tile gid=\"" + std::to_string(gid) + "\"/>";
        return text + "</data>";
    }
    if (encoding == "csv") {
        std::string text = "<data encoding=\"csv\">\n";
        // A line break follows each third tile and there is no comma after the last one. For a map
        // 4 tiles wide the breaks do not fall on the row ends, so the parser must go by the commas
        // and not by the lines.
        for (size_t i = 0; i < gids.size(); ++i)
            text += std::to_string(gids[i]) + (i + 1 < gids.size() ? (i % 3 == 2 ? ",\n" : ",") : "\n");
        return text + "</data>";
    }
    // The uncompressed bytes are the same for the three base64 forms; only the step between them
    // and the text differs.
    const std::string raw = littleEndian(gids);
    if (encoding == "base64")
        return "<data encoding=\"base64\">" + base64(raw) + "</data>";
    const bool gzip = encoding == "gzip";
    return "<data encoding=\"base64\" compression=\"" + encoding + "\">" + base64(deflated(raw, gzip)) + "</data>";
}

// The external tileset comes first in the file although its first gid is the larger one.
std::string mapText(const std::string& mapData, const std::string& orientation = "orthogonal", int width = 3,
                    int height = 2)
{
    // The lower layer holds tile 1 everywhere.
    const std::string size = "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    // A tile id counts from 0 inside its set, so the gid is the first gid plus the id. In the
    // inline set, id 1 is gid 2 (chip 3) and id 3 is gid 4 (chip 12). Id 5 would be gid 6, which
    // the external set starting at 5 claims, so its chip 99 must never turn up. The note property
    // has its value as element text instead of an attribute, and the object group stands between
    // the layers to show that it is not counted as one.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.2\" orientation=\"" +
           orientation + "\" renderorder=\"right-down\" " + size +
           " tilewidth=\"32\" tileheight=\"32\">\n"
           " <properties><property name=\"bgm\" value=\"3\"/></properties>\n"
           " <tileset firstgid=\"5\" source=\"sets/b.tsx\"/>\n"
           " <tileset firstgid=\"1\" name=\"a\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"4\">\n"
           "  <image source=\"tiles_a.png\" width=\"128\" height=\"32\"/>\n"
           "  <tile id=\"1\"><properties><property name=\"chip\" value=\"3\"/></properties></tile>\n"
           "  <tile id=\"3\"><properties><property name=\"chip\" type=\"int\" value=\"12\"/>"
           "<property name=\"note\">long\ntext</property></properties></tile>\n"
           "  <tile id=\"5\"><properties><property name=\"chip\" value=\"99\"/></properties></tile>\n"
           " </tileset>\n"
           " <layer id=\"1\" name=\"under\" " +
           size + ">" + layerData("csv", std::vector<uint32_t>(static_cast<size_t>(width) * height, 1)) +
           "</layer>\n"
           " <objectgroup id=\"3\" name=\"spots\"><object id=\"1\" x=\"0\" y=\"0\"/></objectgroup>\n"
           " <layer id=\"2\" name=\"map\" " +
           size + ">" + mapData + "</layer>\n</map>\n";
}

// The external set names no first gid; that comes from the map's reference to it. With 5 there,
// its tile 1 is gid 6. The picture path is relative to this file, not to the map.
const char* const kTileset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<tileset version=\"1.2\" name=\"b\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"2\">\n"
                             " <image source=\"b.png\" width=\"64\" height=\"32\"/>\n"
                             " <tile id=\"1\"><properties><property name=\"chip\" value=\"7\"/></properties></tile>\n"
                             "</tileset>\n";

class TileMapTest : public visuals_test::VisualsTest {
protected:
    void SetUp() override
    {
        VisualsTest::SetUp();
        // The set and its picture lie together below Quest, which is the search path, so maps are
        // created by their bare file name. The inline set's tiles_a.png is left out on purpose of
        // the checks on missing pictures.
        writeText("Quest/sets/b.tsx", kTileset);
        writePng("Quest/sets/b.png", 64, 32);
        engine::FileUtils::shared().setSearchPaths({"Quest"});
    }

    // Gives -1 when the gid has no properties and passes -1 as the fallback for the number. The
    // chips in these files are all positive, so the result cannot be mistaken for one.
    static int chip(const TMXTiledMap* map, uint32_t gid)
    {
        const engine::PlistValue* properties = map->getPropertiesForGID(gid);
        return properties ? static_cast<int>((*properties)["chip"].asInt(-1)) : -1;
    }
};

TEST_F(TileMapTest, EveryLayerEncodingGivesTheSameTilesAndProperties)
{
    for (const char* encoding : {"xml", "csv", "base64", "zlib", "gzip"}) {
        SCOPED_TRACE(encoding);
        // A file name per encoding keeps a parse kept from an earlier round out of the next one.
        const std::string name = std::string("map_") + encoding + ".tmx";
        writeText("Quest/" + name, mapText(layerData(encoding, kGids)));
        TMXTiledMap* map = TMXTiledMap::create(name);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapSize(), engine::Size(3, 2));
        EXPECT_EQ(map->getTileSize(), engine::Size(32, 32));
        // 3 x 32 by 2 x 32.
        EXPECT_EQ(map->getContentSize(), engine::Size(96, 64));
        ASSERT_EQ(map->getLayers().size(), 2u) << "the object group is no layer";
        EXPECT_EQ(map->getLayers()[0]->getLayerName(), "under");

        TMXLayer* layer = map->getLayer("map");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getContentSize(), engine::Size(96, 64));
        std::vector<uint32_t> gids;
        std::vector<uint32_t> flags;
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                engine::TMXTileFlags flag{};
                // The position is (column, row) with row 0 at the top, so this loop visits the
                // tiles in file order. The gid is returned without its flip bits, and those come
                // out through the second argument.
                gids.push_back(layer->getTileGIDAt(Vec2(column, row), &flag));
                flags.push_back(flag);
            }
        }
        // The same six tiles as kGids, split in two: 2 | H comes back as 2 and H, and 1 | V | D as
        // 1 and V | D. Tiles without flips must give flag 0.
        EXPECT_EQ(gids, (std::vector<uint32_t>{6, 2, 0, 5, 4, 1}));
        EXPECT_EQ(flags, (std::vector<uint32_t>{0, H, 0, 0, 0, V | D}));

        // Through the set with the largest first gid not above: gid 6 is the external set's
        // tile 1 (chip 7), not the inline set's tile 5 (chip 99).
        EXPECT_EQ(chip(map, 6), 7);
        EXPECT_EQ(chip(map, 2), 3);
        EXPECT_EQ(chip(map, 2 | H), 3) << "flip bits are masked";
        EXPECT_EQ(chip(map, 4), 12);
        EXPECT_EQ(chip(map, 5), -1) << "a tile without properties";
        // Gid 1 is tile 0 of the inline set, which lists no properties, just as gid 5 is tile 0 of
        // the external one.
        EXPECT_EQ(chip(map, 1), -1);
        // Gid 0 means no tile, so it belongs to no set.
        EXPECT_EQ(map->getPropertiesForGID(0), nullptr);
        // Gid 4 is the inline tile 3. Its note is read from the element text, and the line break
        // inside must survive.
        EXPECT_EQ((*map->getPropertiesForGID(4))["note"].asString(), "long\ntext");

        // The layer's picture is its first tile's set: the external one, next to its ".tsx".
        ASSERT_NE(layer->getTexture(), nullptr);
        EXPECT_EQ(layer->getTileSet()->name, "b");
        EXPECT_EQ(layer->getTexture()->getPixelsWide(), 64);
        EXPECT_EQ(layer->getTexture()->getSizeSource(), engine::Texture2D::SizeSource::PngHeader);
        // The inline set's picture is missing: a stand-in of the size the file gives.
        EXPECT_EQ(map->getLayer("under")->getTexture()->getPixelsWide(), 128);
    }
}

TEST_F(TileMapTest, BrokenMapsGiveNullAndALogLine)
{
    const std::string good = mapText(layerData("csv", kGids));
    // Makes a variant of the good map by changing the first match only. If the text to replace is
    // not there, find() gives npos and std::string::replace throws out_of_range, so a case cannot
    // silently test the unchanged map.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The header asks for 3 x 2 = 6 tiles; these lists have 5 and 7. A layer must match exactly,
    // so both directions are tried.
    std::vector<uint32_t> oneShort(kGids.begin(), kGids.end() - 1);
    std::vector<uint32_t> oneLong = kGids;
    oneLong.push_back(1);
    // The trailing tilewidth ties the match to the map element; in the layer elements the size is
    // followed by the closing bracket. The size then changes for the map alone.
    const std::string wideHeader = "width=\"3\" height=\"2\" tilewidth";
    // Each row has a name for the failure trace and the full text of one map that must be refused.
    // For the swapped gid, 4294967296 is one more than 32 bits can hold, so it must not wrap to 0.
    // The first "6," in the good map is the first tile of the upper layer, which is why that short
    // match is enough. The cut stream keeps 12 bytes, and the 4096 x 2048 map asks for 8388608
    // tiles.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not xml", "not a map"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"isometric", mapText(layerData("csv", kGids), "isometric")},
        {"base64 one tile short", mapText(layerData("base64", oneShort))},
        {"zlib one tile long", mapText(layerData("zlib", oneLong))},
        {"gzip one tile short", mapText(layerData("gzip", oneShort))},
        {"zlib stream cut",
         replaced(layerData("csv", kGids), "<data encoding=\"base64\" compression=\"zlib\">" +
                                               base64(deflated(littleEndian(kGids), false).substr(0, 12)) + "</data>")},
        {"gzip named zlib",
         replaced(layerData("csv", kGids), "<data encoding=\"base64\" compression=\"zlib\">" +
                                               base64(deflated(littleEndian(kGids), true)) + "</data>")},
        {"csv one tile short", mapText(layerData("csv", oneShort))},
        {"xml one tile long", mapText(layerData("xml", oneLong))},
        {"csv not numbers", replaced("6,", "six,")},
        {"gid past 32 bits", replaced("6,", "4294967296,")},
        {"bad base64", mapText("<data encoding=\"base64\">@@@@</data>")},
        {"unknown compression", mapText("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>")},
        {"unknown encoding", mapText("<data encoding=\"hex\">00</data>")},
        {"no data", mapText("")},
        {"no first gid", replaced("firstgid=\"1\"", "")},
        {"tileset missing", replaced("sets/b.tsx", "sets/none.tsx")},
        {"tileset is a folder", replaced("sets/b.tsx", "sets")},
        {"huge side", replaced(wideHeader, "width=\"100000\" height=\"2\" tilewidth")},
        {"too many tiles", "<map orientation=\"orthogonal\" width=\"4096\" height=\"2048\" tilewidth=\"32\" "
                           "tileheight=\"32\"><layer name=\"map\"><data/></layer></map>"},
        {"layer not the map's size", replaced("name=\"map\" width=\"3\"", "name=\"map\" width=\"2\"")},
        {"negative size", replaced(wideHeader, "width=\"-3\" height=\"2\" tilewidth")},
        {"infinite", replaced("renderorder", "infinite=\"1\" renderorder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file name is written again for each case, so the map must be read afresh each
        // time.
        writeText("Quest/broken.tmx", c.text);
        // Without clearing, the log line of the previous case would satisfy the check below.
        engine::Log::clearCaptured();
        EXPECT_EQ(TMXTiledMap::create("broken.tmx"), nullptr);
        EXPECT_TRUE(engine::Log::contains("TMXTiledMap: broken.tmx")) << "no log line";
    }

    writeText("Quest/sets/broken.tsx", "<tileset name=\"b\" tilewidth=\"32\"");
    // The map itself is good here; the fault is only in the set it refers to, and that alone must
    // refuse the whole map.
    writeText("Quest/broken.tmx", replaced("sets/b.tsx", "sets/broken.tsx"));
    EXPECT_EQ(TMXTiledMap::create("broken.tmx"), nullptr) << "truncated external tileset";

    // Larger than any real map: refused unread.
    writeText("Quest/huge.tmx", good);
    // resize_file fills the added part with zero bytes, so the file starts as the good map and
    // ends one byte past the limit.
    std::filesystem::resize_file(path("Quest/huge.tmx"), engine::FileUtils::kMaxDescriptionFileSize + 1);
    EXPECT_EQ(TMXTiledMap::create("huge.tmx"), nullptr);
    EXPECT_EQ(TMXTiledMap::create("none.tmx"), nullptr);
    // An empty name is refused with a message of its own, since there is no file to name in the
    // log.
    EXPECT_EQ(TMXTiledMap::create(""), nullptr);
    EXPECT_TRUE(engine::Log::contains("TMXTiledMap: no file name"));
}

TEST_F(TileMapTest, TilesAreBoundsCheckedAndInstancesShareOneParse)
{
    writeText("Quest/map_no1.tmx", mapText(layerData("zlib", kGids)));
    TMXTiledMap* first = TMXTiledMap::create("map_no1.tmx");
    TMXTiledMap* second = TMXTiledMap::create("map_no1.tmx");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getLayer("map"), second->getLayer("map")) << "each map has layers of its own";
    // Both maps point to the same parsed data, while the layers compared above are nodes and so
    // belong to one map each.
    EXPECT_EQ(first->getMapInfo(), second->getMapInfo()) << "one parse";

    TMXLayer* layer = first->getLayer("map");
    // The first three are one step past an edge. Row -0.5 would become row 0 if it were cut to an
    // integer before the check, and 1e30 does not fit an int, for which the conversion is
    // undefined. The test therefore has to be made on the float values.
    for (Vec2 outside : {Vec2(-1, 0), Vec2(3, 0), Vec2(0, 2), Vec2(0, -0.5f), Vec2(1e30f, 0)}) {
        engine::Log::clearCaptured();
        // Gid 0 is also what an empty tile gives, so the log line is the only sign that the
        // position was wrong.
        EXPECT_EQ(layer->getTileGIDAt(outside), 0u);
        EXPECT_TRUE(engine::Log::contains("outside 3 x 2"));
    }
    EXPECT_EQ(first->getLayer("none"), nullptr);

    // A file replaced on disk (a newer package) is read again.
    writeText("Quest/map_no1.tmx", mapText(layerData("zlib", std::vector<uint32_t>(8, 4)), "orthogonal", 4));
    // The new file holds 4 x 2 tiles of gid 4 under the old name. The size of 4 x 2 shows that the
    // content is new, and the different map info shows that the first map was not changed
    // underneath.
    TMXTiledMap* third = TMXTiledMap::create("map_no1.tmx");
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->getMapInfo(), first->getMapInfo());
    EXPECT_EQ(third->getMapSize(), engine::Size(4, 2));
    EXPECT_EQ(first->getLayer("map")->getTileGIDAt(Vec2(0, 0)), 6u) << "the old parse lives on with its maps";
    // Written through the atomic write, as the activity writes a file, it is read again too.
    const std::string rewritten = mapText(layerData("zlib", kGids));
    // This write replaces the 4 x 2 file with the first 3 x 2 map, so the size shows whether the
    // change was noticed.
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically((m_Root / "Quest" / "map_no1.tmx").string(), rewritten.data(),
                                                       rewritten.size()));
    TMXTiledMap* fourth = TMXTiledMap::create("map_no1.tmx");
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->getMapSize(), first->getMapSize());

    // As a node: placed, tagged, other nodes on top, the alias flag on every layer's picture.
    auto* scene = engine::Scene::create();
    // The map becomes part of the running scene here, which the driver's search by tags below
    // relies on.
    engine::Director::getInstance()->runWithScene(scene);
    first->setAnchorPoint(Vec2::ZERO);
    first->setPosition(Vec2(-10, 0));
    scene->addChild(first, 0, 3100001);
    auto* person = engine::Node::create();
    first->addChild(person, 5, 7);
    // The map's children now include the person as well as the layers, so getLayers() must pick
    // out the layers and cannot just return the children.
    EXPECT_EQ(first->getLayers().size(), 2u) << "added nodes are not layers";
    for (TMXLayer* each : first->getLayers())
        each->getTexture()->setAliasTexParameters();
    EXPECT_TRUE(first->getLayer("map")->getTexture()->isAliasTexParameters());
    // The tags are followed from the outside in: 3100001 finds the map, and 7 finds the person
    // inside it.
    EXPECT_EQ(m_Driver.find({3100001, 7}), person);
    // A layer is an ordinary child that can be taken out of its map, and a lookup by name must
    // then give null instead of a layer that has left.
    first->getLayer("under")->removeFromParent();
    EXPECT_EQ(first->getLayer("under"), nullptr);
}

} // namespace
