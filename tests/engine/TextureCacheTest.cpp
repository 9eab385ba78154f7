/*
 * Checks how picture sizes are read from PNG headers and how the texture cache stores, finds and
 * drops textures. The tests write tiny files, load them through the cache and compare sizes,
 * pointers, read counts and use counts. A texture is shared between the cache and the sprites that
 * show it, so dropping a cache entry and freeing a texture are separate events. The read count
 * tells a cache hit from a second load.
 */
#include "VisualsFixture.h"

#include "engine/Log.h"
#include "engine/PngInfo.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::PngInfo;
using engine::Texture2D;
using engine::TextureCache;

namespace {

class TextureCacheTest : public visuals_test::VisualsTest {};

TEST_F(TextureCacheTest, PngHeaderGivesTheSizeAndOtherBytesGiveNone)
{
    // Width and height differ, so a reader that swaps them would fail.
    writePng("wide.png", 640, 3);
    int w = -1, h = -1;
    ASSERT_TRUE(PngInfo::readFileSize(path("wide.png"), w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 3);

    // These are 24 bytes, just enough to hold the PNG signature, the chunk length and type, and
    // both sizes. The refusal must therefore come from the signature and not from the length.
    const std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0,
                                         0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(PngInfo::readSize(notPng, w, h));
    // The width was 640 from the call above, so the 0 shows that a failed read resets its outputs
    // instead of leaving old values.
    EXPECT_EQ(w, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::FileUtils::shared().getFileData("wide.png", bytes));
    // The width takes bytes 16 to 19 and the height bytes 20 to 23, so 20 bytes hold the width but
    // nothing of the height.
    EXPECT_FALSE(PngInfo::readSize(bytes.data(), 20, w, h)) << "cut inside the IHDR chunk";
    // The chunk type starts at byte 12, after 8 bytes of signature and 4 of chunk length.
    bytes[12] = 'X'; // first chunk is not IHDR
    EXPECT_FALSE(PngInfo::readSize(bytes, w, h));
}

TEST_F(TextureCacheTest, AddsOncePerFileAndLogsAMissingNameOnce)
{
    writePng("Image/pic.png", 30, 40);
    engine::FileUtils::shared().setSearchPaths({"Image"});
    auto* cache = TextureCache::getInstance();
    Texture2D* texture = cache->addImage("pic.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 30);
    EXPECT_EQ(texture->getPixelsHigh(), 40);
    EXPECT_EQ(texture->getSizeSource(), Texture2D::SizeSource::PngHeader);
    EXPECT_EQ(cache->addImage("pic.png"), texture);
    // Two addImage() calls, one read: the second came from the cache.
    EXPECT_EQ(cache->getFileReadCount(), 1);
    // The entry is found both by the name it was added with and by its full path.
    EXPECT_EQ(cache->getTextureForKey("pic.png"), texture);
    EXPECT_EQ(cache->getTextureForKey(path("Image/pic.png")), texture);

    // Clearing first makes the count cover just the two failed loads below. The second one must
    // stay silent, which leaves one line.
    Log::clearCaptured();
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    int lines = 0;
    for (const auto& line : Log::captured())
        lines += line.find("missing.png") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(TextureCacheTest, AFileThatIsNotAPngGetsTheDefaultSize)
{
    // The file exists but yields no size. Unlike a missing file, it gives a texture, marked as
    // having the default size.
    writeText("odd.jpg", "not a png at all, but present");
    Texture2D* texture = TextureCache::getInstance()->addImage("odd.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), Texture2D::kDefaultSide);
    EXPECT_EQ(texture->getSizeSource(), Texture2D::SizeSource::Default);
}

TEST_F(TextureCacheTest, RemovalByKeyUnusedAndAllKeepsTexturesOthersHold)
{
    writePng("a.png", 2, 2);
    writePng("b.png", 4, 4);
    writePng("c.png", 8, 8);
    auto* cache = TextureCache::getInstance();
    cache->addImage("a.png");
    cache->addImage("b.png");
    // The sprite is held by a RefPtr, so c.png keeps a user through all the removals below.
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create("c.png"));
    // The count leaves out the cache itself: 1 for the sprite, 0 for a texture only the cache
    // holds, and -1 for a key that is not cached.
    EXPECT_EQ(cache->getUseCount("c.png"), 1);
    EXPECT_EQ(cache->getUseCount("a.png"), 0);
    EXPECT_EQ(cache->getUseCount("nothing.png"), -1);

    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 2u);

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
    ASSERT_NE(cache->getTextureForKey("c.png"), nullptr) << "the sprite still uses it";

    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 8) << "a removed texture lives on in its users";
    // Loading again makes a new cache entry from the file.
    EXPECT_NE(cache->addImage("c.png"), nullptr);
    // Three first loads and the reload of c.png make 4. The living texture in the sprite does not
    // spare the read.
    EXPECT_EQ(cache->getFileReadCount(), 4);
}

} // namespace
