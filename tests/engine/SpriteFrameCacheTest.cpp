/*
 * Checks that sprite sheets are read into frames once per file, that frames are found by name, and
 * that broken sheets or an incomplete key add nothing. Tests write small sheets with the fixture's
 * helpers, set the search path for those in a folder, load them through SpriteFrameCache and
 * compare frames, textures and captured log lines. The captured log is shared, so tests clear it
 * before they look at its lines. A sheet has to be written before it is added.
 */
#include "VisualsFixture.h"

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureKey.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::TextureKey;
using visuals_test::sheetPlist;

namespace {

class SpriteFrameCacheTest : public visuals_test::VisualsTest {
protected:
    // Counts lines that hold the fragment, not occurrences, so a name that stands twice in one
    // line counts once.
    int logLinesWith(const std::string& fragment)
    {
        int lines = 0;
        for (const auto& line : Log::captured())
            lines += line.find(fragment) != std::string::npos ? 1 : 0;
        return lines;
    }
};

TEST_F(SpriteFrameCacheTest, ReadsASheetOncePerFileWithRectsRotationAndOriginalSizes)
{
    writePng("Sheet/ui.png", 256, 128);
    // Rows give name, rectangle on the sheet, original size and rotation. btn_on.png is 100 x 50
    // on the sheet but 110 x 60 originally, so mixing up the two sizes would show.
    writeText("Sheet/ui.plist", sheetPlist({{"btn_on.png", "{{2,4},{100,50}}", "{110,60}", false},
                                            {"bar.png", "{{0,60},{20,200}}", "{20,200}", true}},
                                           "ui.png"));
    // Lets the bare names ui.plist and ui.png be found in the Sheet folder.
    engine::FileUtils::shared().setSearchPaths({"Sheet"});
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.plist"));
    EXPECT_EQ(cache->getSheetReadCount("ui.plist"), 1);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("ui.plist"));

    SpriteFrame* button = cache->getSpriteFrameByName("btn_on.png");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getName(), "btn_on.png");
    EXPECT_EQ(button->getRect(), engine::Rect(2, 4, 100, 50));
    EXPECT_EQ(button->getOriginalSize(), engine::Size(110, 60));
    EXPECT_FALSE(button->isRotated());
    ASSERT_NE(button->getTexture(), nullptr);
    EXPECT_EQ(button->getTexture()->getPixelsWide(), 256);
    EXPECT_EQ(button->getTexture()->getPath(), path("Sheet/ui.png"));
    EXPECT_TRUE(cache->getSpriteFrameByName("bar.png")->isRotated());

    std::vector<std::string> keys;
    // The names come in the order of the file, not sorted: btn_on.png stands before bar.png.
    ASSERT_TRUE(SpriteFrameCache::readFrameKeys("ui.plist", keys));
    EXPECT_EQ(keys, (std::vector<std::string>{"btn_on.png", "bar.png"}));

    // Removal also forgets that the sheet was loaded, while the read count carries on from 1 to 2.
    cache->removeSpriteFramesFromFile("ui.plist");
    EXPECT_FALSE(cache->hasSpriteFrame("btn_on.png"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.plist"));
    EXPECT_EQ(cache->getSheetReadCount("ui.plist"), 2) << "a removed sheet is read again";
}

TEST_F(SpriteFrameCacheTest, AMissingFrameIsNullAndLoggedOnceByName)
{
    Log::clearCaptured();
    auto* cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache->getSpriteFrameByName("ghost.png"), nullptr);
    // The same missing name again must add no second line, while other.png gets a line of its own.
    EXPECT_EQ(cache->getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("other.png"), nullptr);
    EXPECT_EQ(logLinesWith("ghost.png"), 1);
    EXPECT_EQ(logLinesWith("other.png"), 1);
    // Asking whether a frame exists logs nothing, unlike fetching a missing one.
    EXPECT_FALSE(cache->hasSpriteFrame("third.png"));
    EXPECT_EQ(logLinesWith("third.png"), 0);
}

TEST_F(SpriteFrameCacheTest, OtherLayoutsAliasesAndAMissingTextureStillGiveSizes)
{
    // Two ways to write a frame: old.png uses separate numbers, and its originalWidth of -32 is
    // read as 32; new.png uses strings in braces and adds an alias. The named texture does not
    // exist, so its size can only come from the metadata, 512 x 512.
    const std::string text =
        "<plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>old.png</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
        "<key>width</key><integer>30</integer><key>height</key><integer>40</integer>"
        "<key>originalWidth</key><integer>-32</integer><key>originalHeight</key><integer>44</integer></dict>"
        "<key>new.png</key><dict><key>textureRect</key><string>{{5,6},{7,8}}</string>"
        "<key>spriteSourceSize</key><string>{9,10}</string><key>textureRotated</key><true/>"
        "<key>aliases</key><array><string>alias.png</string></array></dict>"
        "</dict><key>metadata</key><dict><key>size</key><string>{512,512}</string>"
        "<key>textureFileName</key><string>absent.png</string></dict></dict></plist>";
    writeText("mixed.plist", text);
    Log::clearCaptured();
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("mixed.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("old.png")->getOriginalSize(), engine::Size(32, 44));
    SpriteFrame* frame = cache->getSpriteFrameByName("new.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect(), engine::Rect(5, 6, 7, 8));
    EXPECT_EQ(frame->getOriginalSize(), engine::Size(9, 10));
    EXPECT_TRUE(frame->isRotated());
    // The alias leads to the same frame object, not to a copy.
    EXPECT_EQ(cache->getSpriteFrameByName("alias.png"), frame);
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 512) << "stand-in texture of the sheet's size";
    EXPECT_EQ(logLinesWith("absent.png"), 1);
}

TEST_F(SpriteFrameCacheTest, BrokenSheetsAddNothing)
{
    // In the bad rectangle row a good frame, ok.png, stands before the faulty one. A sheet is
    // taken whole or not at all, which the frame count of 0 after the loop confirms.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not a plist", "just text"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>"},
        {"bad rectangle",
         sheetPlist({{"ok.png", "{{0,0},{1,1}}", "{1,1}"}, {"bad.png", "{{0,0},{1}}", "{1,1}"}}, "t.png")},
        {"letters in rectangle", sheetPlist({{"bad.png", "{{0,0},{w,h}}", "{1,1}"}}, "t.png")},
        {"negative size", sheetPlist({{"bad.png", "{{0,0},{-5,1}}", "{1,1}"}}, "t.png")},
        {"frame without rectangle",
         "<plist><dict><key>frames</key><dict><key>a.png</key><dict/></dict></dict></plist>"},
        {"frame not a dict",
         "<plist><dict><key>frames</key><dict><key>a.png</key><string>x</string></dict></dict></plist>"},
    };
    auto* cache = SpriteFrameCache::getInstance();
    int index = 0;
    for (const auto& c : cases) {
        // A new file name for each row, so nothing remembered about one sheet can affect the next.
        const std::string name = "broken" + std::to_string(index++) + ".plist";
        writeText(name, c.text);
        EXPECT_FALSE(cache->addSpriteFramesWithFile(name)) << c.what;
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(name)) << c.what;
    }
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache->addSpriteFramesWithFile("never-written.plist"));
    std::vector<std::string> keys;
    EXPECT_FALSE(SpriteFrameCache::readFrameKeys("never-written.plist", keys));
}

TEST_F(SpriteFrameCacheTest, AProtectedSheetNeedsTheWholeKeyAndTheExplicitTexture)
{
    // The sheet names ignored.png as its texture, but the file given by the caller wins. That file
    // holds plain text, so the texture's size has to come from the sheet's {128,256}.
    writeText("Chara/hero.plist",
              sheetPlist({{"hero_1_seq1.png", "{{0,0},{64,96}}", "{64,96}"}}, "ignored.png", "{128,256}"));
    writeText("Chara/hero.pvr.ccz", "ciphered bytes");
    engine::FileUtils::shared().setSearchPaths({"Chara"});
    auto* cache = SpriteFrameCache::getInstance();

    // Sets three of the four parts: the key stays incomplete, and adding the sheet fails without
    // leaving its frame behind.
    for (int part = 0; part < 3; ++part)
        TextureKey::setPart(part, 0x1234u + static_cast<uint32_t>(part));
    EXPECT_FALSE(TextureKey::isComplete());
    EXPECT_FALSE(cache->addSpriteFramesWithFile("hero.plist", "hero.pvr.ccz"));
    EXPECT_FALSE(cache->hasSpriteFrame("hero_1_seq1.png"));

    TextureKey::setPart(3, 0xBEEFu);
    TextureKey::setPart(4, 1); // out of range: ignored
    ASSERT_TRUE(TextureKey::isComplete());
    Log::clearCaptured();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("hero.plist", "hero.pvr.ccz"));
    SpriteFrame* frame = cache->getSpriteFrameByName("hero_1_seq1.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->getPath(), path("Chara/hero.pvr.ccz"));
    EXPECT_EQ(frame->getTexture()->getPixelsHigh(), 256) << "size from the sheet, the file is no PNG";
    // Loading must not write the last key part to the log, neither in hex nor in decimal.
    for (const auto& line : Log::captured()) {
        EXPECT_EQ(line.find("BEEF"), std::string::npos);
        EXPECT_EQ(line.find("48879"), std::string::npos);
    }
}

} // namespace
