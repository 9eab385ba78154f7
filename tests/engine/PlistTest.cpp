/*
 * Checks the property list reader by feeding it short XML texts and comparing the value tree it
 * returns. Texts go through Plist::parse, mostly inside the envelope that wrap() adds, and the
 * resulting PlistValue is read by key, by index and through typed getters. Failures are checked
 * from both sides: the call returns false and the value passed in ends up null. The tests share no
 * state.
 */
#include "engine/Plist.h"

#include <gtest/gtest.h>

#include <string>

using engine::Plist;
using engine::PlistValue;

namespace {

std::string wrap(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

TEST(PlistTest, ReadsEveryValueKindAndKeepsKeysInFileOrder)
{
    // Eight key entries give seven keys: the second zeta replaces the value but adds no new place.
    // The blanks around -42 check that they do not spoil the conversion of an integer.
    const std::string text =
        wrap("<dict>"
             "<key>zeta</key><string>last letter</string>"
             "<key>alpha</key><integer> -42 </integer>"
             "<key>mid</key><real>0.25</real>"
             "<key>yes</key><true/>"
             "<key>no</key><false/>"
             "<key>empty</key><string/>"
             "<key>list</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict></array>"
             "<key>zeta</key><string>again</string>"
             "</dict>");
    PlistValue root;
    std::string error;
    ASSERT_TRUE(Plist::parse(text, root, &error)) << error;
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root.getKeys(), (std::vector<std::string>{"zeta", "alpha", "mid", "yes", "no", "empty", "list"}));
    EXPECT_EQ(root["zeta"].asString(), "again"); // a repeated key keeps its place, takes the last value
    EXPECT_EQ(root["alpha"].asInt(), -42);
    EXPECT_DOUBLE_EQ(root["mid"].asDouble(), 0.25);
    EXPECT_TRUE(root["yes"].asBool());
    // The fallback of true differs from the stored value, so a false taken for a missing value
    // would fail here.
    EXPECT_FALSE(root["no"].asBool(true));
    EXPECT_TRUE(root["empty"].isString());
    EXPECT_EQ(root["empty"].asString(), "");
    ASSERT_EQ(root["list"].size(), 2u);
    EXPECT_EQ(root["list"].getItems()[1]["k"].asString(), "v");
    EXPECT_TRUE(root["absent"].isNull());
    // Looking up a key in a null value gives null again, so chained lookups need no check in
    // between and the last getter returns its fallback.
    EXPECT_EQ(root["absent"]["deeper"].asInt(7), 7);
}

TEST(PlistTest, StringsConvertToNumbersAndFlagsWithFallbacks)
{
    PlistValue root;
    ASSERT_TRUE(Plist::parse(wrap("<dict><key>n</key><string>12.5</string><key>f</key><string>YES</string>"
                                  "<key>x</key><string>abc</string></dict>"),
                             root));
    EXPECT_DOUBLE_EQ(root["n"].asDouble(), 12.5);
    // The text is read as a number and the fraction dropped: 12.5 gives 12.
    EXPECT_EQ(root["n"].asInt(), 12);
    EXPECT_TRUE(root["f"].asBool());
    EXPECT_EQ(root["x"].asInt(-1), -1);
    EXPECT_FALSE(root["x"].asBool(false));
}

TEST(PlistTest, MalformedDocumentsFailWithoutAValue)
{
    // Opening and closing tags balance, so the depth beyond kMaxDepth is the only thing wrong with
    // this text.
    std::string deep;
    for (int i = 0; i < Plist::kMaxDepth + 5; ++i)
        deep += "<array>";
    for (int i = 0; i < Plist::kMaxDepth + 5; ++i)
        deep += "</array>";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not xml", "frames = { a = 1 }"},
        {"unclosed element", wrap("<dict><key>a</key><string>x</dict>")},
        {"empty plist", wrap("")},
        {"two top values", wrap("<dict/><dict/>")},
        {"key without value", wrap("<dict><key>a</key></dict>")},
        {"value without key", wrap("<dict><string>x</string></dict>")},
        {"two keys in a row", wrap("<dict><key>a</key><key>b</key><string>x</string></dict>")},
        {"unknown element", wrap("<dict><key>a</key><colour>red</colour></dict>")},
        {"integer not a number", wrap("<dict><key>a</key><integer>12abc</integer></dict>")},
        {"empty integer", wrap("<dict><key>a</key><integer/></dict>")},
        {"integer out of range", wrap("<dict><key>a</key><integer>99999999999999999999999</integer></dict>")},
        {"real not a number", wrap("<dict><key>a</key><real>one</real></dict>")},
        {"nesting too deep", wrap(deep)},
    };
    for (const auto& c : cases) {
        // Starts as a dict, so the null check below proves that parse cleared the caller's value.
        PlistValue out = PlistValue::makeDict();
        std::string error;
        EXPECT_FALSE(Plist::parse(c.text, out, &error)) << c.what;
        EXPECT_TRUE(out.isNull()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(PlistTest, AcceptsABareTopValueAndMissingFilesFail)
{
    PlistValue root;
    ASSERT_TRUE(Plist::parse(std::string("<array><string>a</string></array>"), root));
    EXPECT_EQ(root.size(), 1u);
    // root still holds the array from the parse above, so the null check shows that a failed read
    // clears it as well.
    EXPECT_FALSE(Plist::readFile("no-such-file-anywhere.plist", root));
    EXPECT_TRUE(root.isNull());
}

} // namespace
