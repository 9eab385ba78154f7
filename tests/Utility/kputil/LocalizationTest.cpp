/*
 * Checks the lookup of translated texts, from parsing single lines up to choosing the file and
 * language they come from. The parser tests need no files; the file tests write tables into a
 * temporary folder and ask the singleton for keys. An instance keeps a table once it has read one,
 * while the language and cipher are static and outlive it, so a test that changes any of these
 * deletes the instance before asking again.
 */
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

// One line each: the key ends one character before "=", quotes, blanks and semicolons are
// trimmed, and "\n" is the only escape.
TEST(LocalizationParse, LinesOfTheStringsFormat)
{
    // In the row with two backslashes before the n, the second one forms the escape and the first
    // stays in the value. Carriage returns are trimmed like blanks, so files with either line
    // ending give the same pairs.
    const struct {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"\"title\" = \"Hello\";", "title", "Hello"},
        {"\"title\" = \"Hello\";\r", "title", "Hello"},
        {"\"a\"=\"b\"", "a", "b"}, // the dropped character is the key's closing quote
        {"ab=c", "a", "c"},
        {"=x", "=x", "x"}, // "=" first: the whole line is the key
        {"\"k\" = \"one\\ntwo\";", "k", "one\ntwo"},
        {"\"k\" = \"a\\n\\nb\\\\n\";", "k", "a\n\nb\\\n"},
        {"\"q\" = \"say \"hi\"\";", "q", "say \"hi"}, // the value's own closing quotes go too
        {"\"s\" = \"end\" ; ;  \r", "s", "end"},
        {"\"e\" = \"say \\\"x\\\"\";", "e", "say \\\"x\\"}, // no escape but \n
        {"\"t\" = \"a\\tb\";", "t", "a\\tb"},
        {"\"eq\" = \"a=b\";", "eq", "a=b"},
        {"// note = x", "// note", "x"}, // comments are not recognised
        {"\t\"tab\"\t=\t\"x\";", "tab", "x"},
        {"\"\xE3\x81\x82\" = \"\xE3\x81\x84\";", "\xE3\x81\x82", "\xE3\x81\x84"},
    };
    for (const auto& c : cases) {
        // A new table for each row lets the size check prove that the line gave exactly one pair.
        Localization::Table table;
        EXPECT_TRUE(Localization::parseStrings(c.line, table)) << c.line;
        ASSERT_EQ(table.size(), 1u) << c.line;
        EXPECT_EQ(table.begin()->first, c.key) << c.line;
        EXPECT_EQ(table.begin()->second, c.value) << c.line;
    }
}

// A line stands alone: one without "=" is skipped and reported, a broken one costs only itself,
// and the first line with a key wins.
TEST(LocalizationParse, EachLineStandsAlone)
{
    Localization::Table table;
    // Starts at -1 so that a parser that never writes the count cannot pass. Three lines are
    // counted: the comment, the one with only blanks and a carriage return, and the one without
    // equals. The empty first line is not, and the last line is read although no newline ends it.
    int skipped = -1;
    EXPECT_FALSE(Localization::parseStrings("\n"
                                            "\"a\" = \"unterminated\n"
                                            "/* no pair here */\n"
                                            "\"b\" = \"2\";\n"
                                            "\"a\" = \"again\";\n"
                                            "   \r\n"
                                            "no equals either\n"
                                            "\"c\" = \"3\"",
                                            table, &skipped));
    EXPECT_EQ(table, (Localization::Table{{"a", "unterminated"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(skipped, 3);

    // The count is set anew by each call, from 3 back to 0 here, and the true result means that no
    // line was skipped.
    EXPECT_TRUE(Localization::parseStrings("\"x\" = \"1\";\n\n", table, &skipped));
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(table.at("x"), "1");
}

class LocalizationFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char base[] = "/tmp/kputil_loc_XXXXXX";
        ASSERT_NE(mkdtemp(base), nullptr);
        root = std::string(base) + "/";
        // The search path names the package's language folder itself, while the resource root is
        // the folder above en.lproj. That gives the tests two separate places for the same table.
        // Language and cipher are set for each test because deleting the instance does not reset
        // them.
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
        // The folder is created first because a stream does not make missing directories. The
        // temporary stream closes at the end of its statement, so the content is on disk before
        // the change is announced, and binary mode keeps carriage returns and zero bytes as given.
        const std::string path = root + relative;
        std::system(("mkdir -p \"$(dirname " + path + ")\"").c_str());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        engine::FileUtils::shared().noteFilesChanged(); // as an installed package does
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
    // A key with an empty value counts as not found in the main table, so the lookup goes on to
    // the in-app one. Only when both fail does the caller's default, or an empty string, come
    // back.
    EXPECT_EQ(loc->getString("hollow"), "From the shop"); // empty main value: the in-app table
    EXPECT_EQ(loc->getString("shop"), "Shop");
    EXPECT_EQ(loc->getString("nowhere"), "");
    EXPECT_EQ(loc->getString("nowhere", "x"), "x");

    // Changing the language alone would not be enough, because the present instance already holds
    // the English table.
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

TEST_F(LocalizationFiles, EmptyTableIsReadAgainAndSearchPathsStayAsGiven)
{
    // Each lookup on an empty table tries to read it again, so a read that added a search path
    // would make the list grow with every call. A hundred lookups make such growth plain.
    const auto pathsBefore = engine::FileUtils::shared().getSearchPaths();
    Localization* loc = Localization::getInstance();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(loc->getString("a"), "");
    EXPECT_EQ(engine::FileUtils::shared().getSearchPaths(), pathsBefore);

    // A table that arrives later (as with a package download) is found by the same instance.
    write("Package/Localized/en.lproj/LocalizableInApp.strings", "\"a\" = \"in app\";\n");
    // The two tables are retried independently: the in-app one is filled while the main one is
    // still empty, and the main one takes over as soon as it can be read.
    EXPECT_EQ(loc->getString("a"), "in app");
    write("en.lproj/Localizable.strings", "\"a\" = \"now here\";\n");
    EXPECT_EQ(loc->getString("a"), "now here");
    // Once read, a table stays as it was until the instance goes.
    write("en.lproj/Localizable.strings", "\"a\" = \"changed\";\n");
    EXPECT_EQ(loc->getString("a"), "now here");
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("a"), "changed");
}

TEST_F(LocalizationFiles, SkippedLinesAreLoggedAndTheTextEndsAtAZeroByte)
{
    write("en.lproj/Localizable.strings", "\"title\" = \"Hello\";\nbroken line\n\"next\" = \"x\";\n");
    // The length is given because a string built from the literal alone would end at the zero
    // byte. It is 17 bytes for the first line, 1 for the zero and 16 for the second line, 34 in
    // all, and must change with the text.
    write("en.lproj/LocalizableInApp.strings", std::string("\"shop\" = \"Shop\";\n\0\"hidden\" = \"x\";\n", 34));
    // Capturing has to begin before the first lookup, since that is when the table is read and the
    // skipped line reported. Line numbers in the message start at 1.
    engine::Log::setSink(engine::LogSink::Capture);
    engine::Log::clearCaptured();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "Hello");
    EXPECT_EQ(Localization::getInstance()->getString("next"), "x");
    EXPECT_TRUE(engine::Log::contains("Localizable.strings line 2 has no"));
    engine::Log::setSink(engine::LogSink::Stdout);
    EXPECT_EQ(Localization::getInstance()->getString("shop"), "Shop");
    EXPECT_EQ(Localization::getInstance()->getString("hidden"), "");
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
    // The order is fixed: the entry, with its size, is added before the header that lists it is
    // written, and the data follows the header. Each step returns 0 on success, and the first
    // failure ends the chain and yields an empty string, which the caller has to check.
    if (locker.open(out, password) != 0 || locker.addFileEntry(entry) != 0 || locker.writeEncryptedHeader(out) != 0 ||
        locker.writeFileData(out, reinterpret_cast<const uint8_t*>(content.data()), content.size()) != 0 ||
        locker.close() != 0)
        return std::string();
    return out.str();
}

TEST_F(LocalizationFiles, ReadsTheArchiveWhenThereIsNoPlainFile)
{
    const std::string password = "Qm8WxFj9SdKt9IcE";
    const std::string archive = archiveOf("\"title\" = \"Sealed\";\n", password);
    ASSERT_FALSE(archive.empty());
    write("en.lproj/Localizable.vle", archive);

    // No password set: the archive is not consulted.
    EXPECT_EQ(Localization::getInstance()->getString("title"), "");

    // The second argument is the file extension under which the archive is looked for beside the
    // plain table.
    Localization::setCipher(password, "vle");
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "Sealed");

    // The password outlives the instance; a plain file beside the archive wins.
    write("en.lproj/Localizable.strings", "\"title\" = \"Plain\";\n");
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "Plain");

    // The plain file has to go first, or it would answer before the archive and the wrong password
    // would never be tried.
    remove((root + "en.lproj/Localizable.strings").c_str());
    Localization::setCipher("a-wrong-password", "vle");
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "");

    // A damaged archive is only an empty table.
    Localization::setCipher(password, "vle");
    // Half of the bytes leaves the start of the archive intact, so reading begins normally and
    // fails later. As with the wrong password, the lookup gives an empty string and does not fail
    // the program.
    write("en.lproj/Localizable.vle", archive.substr(0, archive.size() / 2));
    Localization::deleteInstance();
    EXPECT_EQ(Localization::getInstance()->getString("title"), "");
}

// A non-empty LC_ALL decides alone, so "C" hides a Japanese LANG, while an empty one counts as
// unset and LANG is used. With neither set the language is not Japanese.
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
        // Unset and empty are different cases here, so a null entry removes the variable instead
        // of storing an empty value. The language is worked out from the environment on each
        // query, without a new instance.
        c.lcAll ? setenv("LC_ALL", c.lcAll, 1) : unsetenv("LC_ALL");
        c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
        EXPECT_EQ(Localization::isJapanese(), c.japanese)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
    // Relies on the environment left by the last row, an empty LC_ALL with LANG "ja", so a row
    // added at the end can change this result.
    EXPECT_EQ(Localization::getLanguageFolder(), "ja.lproj");
}

} // namespace
