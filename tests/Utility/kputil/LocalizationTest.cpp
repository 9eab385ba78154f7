#include "Utility/kputil/Localization.h"

#include "Utility/archive/ATCFileEntry.h"
#include "Utility/archive/ATCLocker.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

TEST(LocalizationParse, LinesOfTheStringsFormat)
{
    const struct {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"\"title\" = \"Hello\";", "title", "Hello"},
        {"\"title\" = \"Hello\";\r", "title", "Hello"},
        {"\"a\"=\"b\"", "a", "b"},
        {"ab=c", "ab", "c"},
        {"plain = some words ;", "plain", "some words"},
        {"\"k\" = \"one\\ntwo\";", "k", "one\ntwo"},
        {"k = one\\ntwo", "k", "one\ntwo"},
        {"\"q\" = \"say \\\"hi\\\"\";", "q", "say \"hi\""},
        {"\"t\" = \"a\\tb\\\\c\";", "t", "a\tb\\c"},
        {"\"u\" = \"\\u3042\\U00e9\";", "u", "\xE3\x81\x82\xC3\xA9"},
        {"\"pair\" = \"\\ud83d\\ude00\";", "pair", "\xF0\x9F\x98\x80"},
        {"\"keep\" = \"50\\%\";", "keep", "50\\%"},
        {"\"multi\" = \"line one\nline two\";", "multi", "line one\nline two"},
        {"\"same\";", "same", "same"},
        {"\xEF\xBB\xBF\"bom\" = \"x\";", "bom", "x"},
        {"\"\xE3\x81\x82\" = \"\xE3\x81\x84\";", "\xE3\x81\x82", "\xE3\x81\x84"},
    };
    for (const auto& c : cases) {
        Localization::Table table;
        ASSERT_TRUE(Localization::parseStrings(c.line, table)) << c.line;
        ASSERT_EQ(table.size(), 1u) << c.line;
        EXPECT_EQ(table.begin()->first, c.key) << c.line;
        EXPECT_EQ(table.begin()->second, c.value) << c.line;
    }
}

TEST(LocalizationParse, CommentsAndDuplicates)
{
    Localization::Table table;
    ASSERT_TRUE(Localization::parseStrings("/* header = not a pair */\n"
                                           "// note: \"x\" = \"y\";\n"
                                           "\"first\" = \"1\"; // trailing comment\n"
                                           "\"first\" = \"2\";\n"
                                           "/* between */ \"second\" /* here too */ = \"3\";\n",
                                           table));
    EXPECT_EQ(table, (Localization::Table{{"first", "1"}, {"second", "3"}}));
}

// A broken entry costs the line it began on, never the entries around it, and is reported.
TEST(LocalizationParse, BrokenEntriesAreSkippedAndReported)
{
    const struct {
        const char* text;
        Localization::Table kept;
        int line;
    } cases[] = {
        {"\"a\" = \"b\";\n\"c\" = \"unterminated;\n", {{"a", "b"}}, 2},
        {"\"a\" = \"b\";\n/* never closed\n\"c\" = \"d\";\n", {{"a", "b"}, {"c", "d"}}, 2},
        {"\"a\" \"b\";\n\"c\" = \"d\";", {{"c", "d"}}, 1},
        {"\"a\" = ;\n\"c\" = \"d\";", {{"c", "d"}}, 1},
        {"\"x\" = \"1\";\n\"a\" =", {{"x", "1"}}, 2},
        {"\"a\" = \"\\u12\";\n\"c\" = \"d\";", {{"c", "d"}}, 1},
        {"; stray\n= \"no key\"\n\"c\" = \"d\";", {{"c", "d"}}, 1},
        // A stray quote inside a value: the lines after it still count.
        {"\"a\" = \"1\";\n\"b\" = \"say \"hi\" now\";\n\"c\" = \"3\";\n", {{"a", "1"}, {"b", "say "}, {"c", "3"}}, 2},
    };
    for (const auto& c : cases) {
        Localization::Table table{{"stale", "entry"}};
        int line = -1;
        EXPECT_FALSE(Localization::parseStrings(c.text, table, &line)) << c.text;
        EXPECT_EQ(table, c.kept) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
    Localization::Table table;
    int line = -1;
    EXPECT_TRUE(Localization::parseStrings("\"a\" = \"b\";\n", table, &line));
    EXPECT_EQ(line, 0);
}

class LocalizationFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char base[] = "/tmp/kputil_loc_XXXXXX";
        ASSERT_NE(mkdtemp(base), nullptr);
        root = std::string(base) + "/";
        engine::FileUtils::shared().reset();
        engine::FileUtils::shared().setResourceRoot(root);
        engine::FileUtils::shared().setSearchPaths({root + "Package/Localized/en.lproj"});
        Localization::deleteInstance();
        Localization::setCipher("", "");
        Localization::setLanguage(Localization::Language::English);
    }
    void TearDown() override
    {
        Localization::deleteInstance();
        Localization::setLanguage(Localization::Language::FromEnvironment);
        engine::FileUtils::shared().reset();
        std::system(("rm -rf " + root).c_str());
    }

    void write(const std::string& relative, const std::string& content)
    {
        const std::string path = root + relative;
        std::system(("mkdir -p \"$(dirname " + path + ")\"").c_str());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    std::string root;
};

TEST_F(LocalizationFiles, ReadsBothTablesOfTheLanguageFolder)
{
    write("en.lproj/Localizable.strings", "\"title\" = \"Hello\";\n\"hollow\" = \"\";\n");
    write("en.lproj/LocalizableInApp.strings", "\"hollow\" = \"From the shop\";\n\"shop\" = \"Shop\";\n");
    write("ja.lproj/Localizable.strings", "\"title\" = \"\xE3\x81\x93\xE3\x82\x93\";\n");
    Localization* loc = Localization::getInstance();
    EXPECT_EQ(loc->getString("title"), "Hello");
    EXPECT_EQ(loc->getString("hollow"), "From the shop"); // empty main value: the in-app table
    EXPECT_EQ(loc->getString("shop"), "Shop");
    EXPECT_EQ(loc->getString("nowhere"), "");
    EXPECT_EQ(loc->getString("nowhere", "x"), "x");

    Localization::setLanguage(Localization::Language::Japanese);
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "\xE3\x81\x93\xE3\x82\x93");
}

TEST_F(LocalizationFiles, SearchPathsComeFirst)
{
    write("en.lproj/Localizable.strings", "\"title\" = \"asset\";\n");
    write("Package/Localized/en.lproj/Localizable.strings", "\"title\" = \"downloaded\";\n");
    EXPECT_EQ(Localization::getInstance()->getString("title"), "downloaded");
}

TEST_F(LocalizationFiles, MissingTablesAreNotRetriedAndSearchPathsStayAsGiven)
{
    const auto pathsBefore = engine::FileUtils::shared().getSearchPaths();
    Localization* loc = Localization::getInstance();
    EXPECT_EQ(loc->getString("a"), "");
    const int lookupsAfterFirst = engine::FileUtils::shared().getLookupCount();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(loc->getString("a"), "");
    EXPECT_EQ(engine::FileUtils::shared().getLookupCount(), lookupsAfterFirst);
    EXPECT_EQ(engine::FileUtils::shared().getSearchPaths(), pathsBefore);

    // A new instance (as after a package download) reads the files that appeared meanwhile.
    write("en.lproj/Localizable.strings", "\"a\" = \"now here\";\n");
    EXPECT_EQ(loc->getString("a"), "");
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("a"), "now here");
}

TEST_F(LocalizationFiles, BrokenLinesAreSkippedWithALogLine)
{
    write("en.lproj/Localizable.strings", "\"title\" = \"Hello\";\n\"oops\" = \"no end\n");
    write("en.lproj/LocalizableInApp.strings", std::string("\"shop\" = \"Shop\";\n\0\"hidden\" = \"x\";\n", 34));
    engine::Log::setSink(engine::LogSink::Capture);
    engine::Log::clearCaptured();
    // The broken line is skipped and reported; the good one before it still reads.
    EXPECT_EQ(Localization::getInstance()->getString("title"), "Hello");
    EXPECT_EQ(Localization::getInstance()->getString("oops"), "");
    EXPECT_TRUE(engine::Log::contains("Localizable.strings broken at line 2"));
    engine::Log::setSink(engine::LogSink::Stdout);
    EXPECT_EQ(Localization::getInstance()->getString("shop"), "Shop");
    EXPECT_EQ(Localization::getInstance()->getString("hidden"), ""); // the text ends at a zero byte
}

// A one-entry archive as the content build makes them.
std::string archiveOf(const std::string& content, const std::string& password)
{
    std::ostringstream out;
    ATCLocker locker;
    ATCFileEntry entry;
    entry.name = entry.name_utf8 = "Localizable.strings";
    entry.size = static_cast<int64_t>(content.size());
    entry.attribute = 32;
    if (locker.open(out, password) != 0 || locker.addFileEntry(entry) != 0 || locker.writeEncryptedHeader(out) != 0 ||
        locker.writeFileData(out, reinterpret_cast<const uint8_t*>(content.data()), content.size()) != 0 ||
        locker.close() != 0)
        return std::string();
    return out.str();
}

TEST_F(LocalizationFiles, ReadsTheArchiveWhenThereIsNoPlainFile)
{
    const std::string password = "Qm7RvTz2LpHc9WaE";
    const std::string archive = archiveOf("\"title\" = \"Sealed\";\n", password);
    ASSERT_FALSE(archive.empty());
    write("en.lproj/Localizable.vle", archive);

    // No password set: the archive is not consulted.
    EXPECT_EQ(Localization::getInstance()->getString("title"), "");

    Localization::setCipher(password, "vle");
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "Sealed");

    // The password outlives the instance; a plain file beside the archive wins.
    write("en.lproj/Localizable.strings", "\"title\" = \"Plain\";\n");
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "Plain");

    remove((root + "en.lproj/Localizable.strings").c_str());
    Localization::setCipher("a-wrong-password", "vle");
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "");

    // A damaged archive is only an empty table.
    Localization::setCipher(password, "vle");
    write("en.lproj/Localizable.vle", archive.substr(0, archive.size() / 2));
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "");
}

TEST(LocalizationLanguage, FromTheEnvironment)
{
    Localization::setLanguage(Localization::Language::FromEnvironment);
    const struct {
        const char* lcAll;
        const char* lang;
        bool japanese;
    } cases[] = {
        {nullptr, "ja_JP.UTF-8", true}, {nullptr, "en_US.UTF-8", false}, {nullptr, nullptr, false},
        {"C", "ja_JP.UTF-8", false},    {"ja_JP", "en_US", true},        {"", "ja", true},
    };
    for (const auto& c : cases) {
        c.lcAll ? setenv("LC_ALL", c.lcAll, 1) : unsetenv("LC_ALL");
        c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
        EXPECT_EQ(Localization::isJapanese(), c.japanese)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
    EXPECT_EQ(Localization::getLanguageFolder(), "ja.lproj");
}

} // namespace
