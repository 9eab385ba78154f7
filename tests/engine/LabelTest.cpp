/*
 * Checks how labels measure and wrap text, and how they fail when a font cannot be used. System
 * and TrueType labels are sized by a simple model instead of real glyphs: a narrow character is
 * 0.6 of the font size wide, a wide one 1.0, and a line is 1.2 high. Bitmap labels take their
 * advances and line height from a .fnt description, which the tests write to disk first. Font
 * files that are missing, broken or too large must give null, and rich text must flow its elements
 * together inside a fixed box.
 */
#include "VisualsFixture.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/RichElementText.h"
#include "engine/RichText.h"
#include "engine/TextMetrics.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::Label;
using engine::Size;
using engine::TextMetrics;

namespace {

class LabelTest : public visuals_test::VisualsTest {};

TEST_F(LabelTest, SystemFontSizesFollowTheMetricsModel)
{
    // Each line is 1.2 x size high: 24 at 20 pt, 30 at 25 pt, 12 at 10 pt. Empty text has no line
    // at all and measures 0 by 0, whereas a trailing break does add one.
    const struct {
        const char* text;
        float size;
        Size expected;
    } cases[] = {
        {"", 20, Size(0, 0)},
        {"abc", 20, Size(36, 24)},                      // 3 x 0.6 x 20
        {"\xE3\x81\x82\xE3\x81\x84", 25, Size(50, 30)}, // two kana, 1.0 x 25 each
        {"HP 10\nDistance: 5", 10, Size(66, 24)},       // widest line, two lines
        {"a\n", 10, Size(6, 24)},                       // a trailing break opens a line
        {"\xEF\xBD\xB1"
         "A",
         10, Size(12, 12)},             // a half-width katakana is narrow
        {"\xFF\xFE", 10, Size(12, 12)}, // broken bytes count as narrow characters
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithSystemFont(c.text, "MTLmr3m", c.size);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, c.expected.width) << c.text;
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.expected.height) << c.text;
    }
}

TEST_F(LabelTest, WrapsAtTheMaximumWidthOrTheDimensions)
{
    // 10 pt: a narrow character is 6 wide.
    Label* label = Label::createWithSystemFont("aaa bbb ccc", "MTLmr3m", 10);
    // Seven narrow characters take 42 and fit, eight would take 48. The space at the break is
    // dropped, and the label reports its widest line, 42, not the limit.
    label->setMaxLineWidth(45);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_FLOAT_EQ(label->getContentSize().width, 42);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 24);

    label->setString("abcdefghij"); // one word wider than a line is cut
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"abcdefg", "hij"}));

    // Five kana at 10 each need 50, so four fill the first line and one moves to the second.
    label->setString("\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82"); // wide characters break anywhere
    EXPECT_EQ(label->getStringNumLines(), 2u);

    // Zero lifts the limit, so the same 50 wide text returns to one line.
    label->setMaxLineWidth(0);
    EXPECT_EQ(label->getStringNumLines(), 1u);

    // A height of 0 lets the box follow its text: 66 wide fits in 290, giving a single line of 12.
    Label* boxed = Label::createWithSystemFont("aaa bbb ccc", "MTLmr3m", 10, Size(290, 0),
                                               engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 290) << "the box's width, not the text's";
    EXPECT_FLOAT_EQ(boxed->getContentSize().height, 12);
    EXPECT_EQ(boxed->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    // "aaa bbb" needs 42 and no longer fits in 30, so each word gets a line. The three lines need
    // only 36, but a set height wins.
    boxed->setDimensions(30, 100);
    EXPECT_EQ(boxed->getLines(), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
    EXPECT_FLOAT_EQ(boxed->getContentSize().height, 100);
}

TEST_F(LabelTest, KeepsStateAndShadow)
{
    Label* label = Label::createWithSystemFont("x", "MTLmr3m", 24);
    label->setColor(engine::Color3B(64, 255, 160));
    label->enableShadow(engine::Color4B::BLACK, Size(2, -2), 0);
    EXPECT_EQ(label->getSystemFontName(), "MTLmr3m");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 24);
    EXPECT_EQ(label->getColor(), engine::Color3B(64, 255, 160));
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowOffset(), Size(2, -2));
    EXPECT_FALSE(label->isMadeFromTTF());
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    // A system font label has no texture to hand out, although its type is STRING_TEXTURE, so
    // callers must check for null before using one.
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTest, TrueTypeLabelsNeedTheirFontFile)
{
    EXPECT_EQ(Label::createWithTTF(engine::TTFConfig("Font/none.ttf", 20), "text"), nullptr);
    // These bytes are no real font. The file only has to exist, because the widths come from the
    // metrics model.
    writeText("Font/face.ttf", "font bytes");
    // A size of 0 is refused even though the file is there.
    EXPECT_EQ(Label::createWithTTF(engine::TTFConfig("Font/face.ttf", 0), "text"), nullptr);

    Label* label =
        Label::createWithTTF(engine::TTFConfig("Font/face.ttf", 20), "abcd", engine::TextHAlignment::LEFT, 30);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isMadeFromTTF());
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 20);
    EXPECT_EQ(label->getStringNumLines(), 2u) << "48 wide at 20 pt, wrapped at 30";
    // A failed change reports false and leaves the former font in place.
    EXPECT_FALSE(label->setTTFConfig(engine::TTFConfig("Font/gone.ttf", 20)));
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "Font/face.ttf");
}

TEST_F(LabelTest, BitmapFontsMeasureWithTheirOwnAdvances)
{
    writePng("Font/number_00.png", 128, 64);
    // The advances differ from the glyph widths on purpose: "1001" is 12 + 22 + 22 + 12 = 68 by
    // xadvance but would be 60 by width. The negative size is read as 32, and the lines end in CR
    // LF.
    writeText("Font/number_00.fnt",
              "info face=\"num\" size=-32 bold=0\r\n"
              "common lineHeight=40 base=30 scaleW=128 scaleH=64 pages=1\r\n"
              "page id=0 file=\"number_00.png\"\r\n"
              "chars count=2\r\n"
              "char id=48 x=0 y=0 width=20 height=30 xoffset=0 yoffset=0 xadvance=22 page=0\r\n"
              "char id=49 x=20 y=0 width=10 height=30 xoffset=0 yoffset=0 xadvance=12 page=0\r\n");
    // Lets the label find the description by its bare name.
    engine::FileUtils::shared().setSearchPaths({"Font"});
    Label* label = Label::createWithBMFont("number_00.fnt", "1001");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 68);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 32);
    label->setString("1x"); // a character the font lacks takes no room
    EXPECT_FLOAT_EQ(label->getContentSize().width, 12);

    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 128);
    label->getTexture()->setAliasTexParameters();
    EXPECT_TRUE(label->getTexture()->isAliasTexParameters());

    EXPECT_EQ(Label::createWithBMFont("shop_num.fnt", "1"), nullptr);
}

TEST_F(LabelTest, BrokenHostileOrHugeFontFilesGiveNullAndALogLine)
{
    engine::FileUtils::shared().setSearchPaths({"Font"});
    const struct {
        const char* what;
        // A std::string because the last case holds zero bytes, which a plain C string would end
        // at. Its explicit length is 3 + 7 + 12 = 22.
        std::string text;
    } cases[] = {
        {"no common line", "info face=\"x\"\nchar id=48 xadvance=10\n"},
        {"truncated common line", "info face=\"x\" size=32\ncommon lineHei"},
        {"line height not a number", "common lineHeight=tall base=30\n"},
        {"line height negative", "common lineHeight=-40\n"},
        {"line height past any screen", "common lineHeight=99999999999999999999\n"},
        {"binary", std::string("\0\xff\x01"
                               "common\0"
                               "lineHeight=4",
                               22)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses one file name, so a cached description would hide the text just
        // written.
        engine::BMFontConfiguration::purgeCache();
        writeText("Font/broken.fnt", c.text);
        engine::Log::clearCaptured();
        EXPECT_EQ(Label::createWithBMFont("broken.fnt", "0"), nullptr);
        // The log has to name the file, as the null result alone does not tell which font failed.
        EXPECT_TRUE(engine::Log::contains("broken.fnt"));
    }

    // Hostile values inside an otherwise sound file are dropped, not trusted.
    writeText("Font/odd.fnt", "common lineHeight=20 scaleW=-5 scaleH=99999999999\n"
                              "char id=-1 xadvance=10\nchar id=49 xadvance=7777777777\nchar id=48 xadvance=9\n");
    Label* odd = Label::createWithBMFont("odd.fnt", "0110");
    ASSERT_NE(odd, nullptr);
    // Each '0' adds 9 and each '1' adds nothing, so "0110" is 18 wide.
    EXPECT_FLOAT_EQ(odd->getContentSize().width, 18) << "the broken advance of '1' counts nothing";
    // The file gives a negative scaleW and names no page image, yet the texture must still report
    // a usable width.
    EXPECT_GT(odd->getTexture()->getPixelsWide(), 0);

    // Larger than any real description: refused unread.
    writeText("Font/huge.fnt", "common lineHeight=20\n");
    // Grows the file to one byte past the limit. It still starts with a valid common line, so size
    // alone is the ground for refusal.
    std::filesystem::resize_file(path("Font/huge.fnt"), engine::FileUtils::kMaxDescriptionFileSize + 1);
    engine::Log::clearCaptured();
    EXPECT_EQ(Label::createWithBMFont("huge.fnt", "0"), nullptr);
    EXPECT_TRUE(engine::Log::contains("huge.fnt"));
}

TEST_F(LabelTest, RichTextKeepsElementsAndTheBoxSize)
{
    auto* rich = engine::RichText::create();
    // Keeps the content size at the box set next instead of fitting it to the text.
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(60, 200));
    // At 10 pt five characters take 30, so "abcde" and "fghij" from two elements share one 60 wide
    // row and "k" starts the second.
    rich->pushBackElement(engine::RichElementText::create(1, engine::Color3B::YELLOW, 255, "abcde", "MTLmr3m", 10));
    rich->pushBackElement(engine::RichElementText::create(2, engine::Color3B::WHITE, 255, "fghij\nk", "MTLmr3m", 10));
    ASSERT_EQ(rich->getElements().size(), 2u);
    // The container returns the base element type. The cast holds because both elements were
    // pushed as RichElementText.
    const auto* first = static_cast<engine::RichElementText*>(rich->getElements().at(0));
    EXPECT_EQ(first->getTag(), 1);
    EXPECT_EQ(first->getColor(), engine::Color3B::YELLOW);
    EXPECT_EQ(first->getText(), "abcde");
    EXPECT_EQ(first->getFontName(), "MTLmr3m");
    EXPECT_FLOAT_EQ(first->getFontSize(), 10);
    EXPECT_EQ(rich->getContentSize(), Size(60, 200)) << "the box, not the text";
    EXPECT_EQ(rich->getRenderedRowCount(), 2) << "ten characters fill a 60-wide row, then the break";

    rich->removeElement(0);
    EXPECT_EQ(rich->getElements().size(), 1u);
}

} // namespace
