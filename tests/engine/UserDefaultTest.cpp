/*
 * Checks a key-value store that keeps its values in memory, writes them to one text file on
 * flush() and reads them back when a new instance is made. A restart is played by destroying the
 * shared instance and asking for it again. The tests cover what survives that, how absent or
 * mistyped keys read, and what happens when the file is damaged, blocked by a folder or cannot be
 * written. Log output is captured so that the store's complaints can be checked as well.
 */
#include "engine/UserDefault.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs that happen side by side out of each other's
        // folder.
        m_Folder = fs::temp_directory_path() / ("userdefault-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        FileUtils::shared().setWritablePath(m_Folder.string());
        // An instance left from earlier would still hold old values. Dropping it after the path is
        // set makes the next shared() load from this test's folder.
        UserDefault::destroyInstance();
        engine::Log::setSink(engine::LogSink::Capture);
        engine::Log::clearCaptured();
    }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        engine::Log::setSink(engine::LogSink::Stdout);
        FileUtils::shared().reset();
        fs::remove_all(m_Folder);
    }
    fs::path file() const { return m_Folder / UserDefault::kFileName; }
    // Binary mode writes line ends exactly as given. The temporary stream closes at the end of the
    // statement, so the bytes are in the file when this returns.
    void writeRaw(const std::string& bytes) { std::ofstream(file(), std::ios::binary) << bytes; }

    fs::path m_Folder;
};

TEST_F(UserDefaultTest, FlushedValuesSurviveARestartAndUnflushedOnesDoNot)
{
    // Holds what an escaped line format could spoil: blanks, a tab, a newline, a two-byte
    // character, a control byte and a zero byte. The literal %25 must come back as three
    // characters, not as a percent sign. The length 13 counts the bytes before the zero.
    const std::string awkward = std::string("a b\tc\n%25 \xc3\xa9\x01", 13) + std::string(1, '\0') + "end";
    {
        auto& store = UserDefault::shared();
        EXPECT_EQ(store.getFilePath(), file().string());
        store.setBool("CompFirstTutorial", true);
        store.setBool("PackageUpdateRefresh", false);
        store.setInteger("Character.zip", 7);
        store.setInteger("min", INT32_MIN);
        store.setString("text", awkward);
        store.setString("key with space%", "");
        EXPECT_TRUE(store.isDirty());
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.isDirty());
        EXPECT_EQ(store.getFlushCount(), 1);

        store.setInteger("Character.zip", 8); // readable now, lost at a kill before the next flush
        EXPECT_EQ(store.getInteger("Character.zip"), 8);
    }
    UserDefault::destroyInstance(); // the "kill"

    auto& store = UserDefault::shared();
    // Each default passed here is the opposite of the stored value, so a pass can only come from
    // the file.
    EXPECT_TRUE(store.getBool("CompFirstTutorial", false));
    EXPECT_FALSE(store.getBool("PackageUpdateRefresh", true));
    EXPECT_EQ(store.getInteger("Character.zip"), 7);
    EXPECT_EQ(store.getInteger("min"), INT32_MIN);
    EXPECT_EQ(store.getString("text"), awkward);
    EXPECT_TRUE(store.hasKey("key with space%"));
    // The count belongs to the instance and is not saved, so it starts again at zero.
    EXPECT_EQ(store.getFlushCount(), 0);
    EXPECT_FALSE(engine::Log::contains("UserDefault"));

    store.reset();
    EXPECT_FALSE(fs::exists(file()));
    store.reload();
    EXPECT_FALSE(store.hasKey("text"));
}

TEST_F(UserDefaultTest, MissingKeysAndKeysOfAnotherTypeReadAsTheDefault)
{
    auto& store = UserDefault::shared();
    EXPECT_TRUE(store.getBool("PackageUpdateRefresh", true));
    EXPECT_EQ(store.getInteger("UI.zip", 0), 0);
    store.setInteger("flag", 1);
    store.setBool("count", true);
    // Types are not converted into each other: the integer 1 does not read as true, and the stored
    // true does not read as 1 but gives the default -3.
    EXPECT_FALSE(store.getBool("flag", false));
    EXPECT_EQ(store.getInteger("count", -3), -3);
    EXPECT_EQ(store.getString("flag", "none"), "none");
}

TEST_F(UserDefaultTest, ACorruptFileIsSetAsideAndTheStoreStartsFromTheDefaults)
{
    // A good file has the header "kvstore 1" and then one line per value with type letter, key and
    // value, closed by a newline. In "cut last line" the entry for a is well formed, yet a must
    // read as 42: one bad line rejects the whole file.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"no header", "b x 1\n"},
        {"cut last line", "kvstore 1\ni a 5\ni b 6"},
        {"unknown type", "kvstore 1\nq a 5\n"},
        {"bad integer", "kvstore 1\ni a 12x\n"},
        {"integer out of range", "kvstore 1\ni a 99999999999\n"},
        {"bad bool", "kvstore 1\nb a 2\n"},
        {"bad escape", "kvstore 1\ns a %zz\n"},
        {"escape cut short", "kvstore 1\ns a %4\n"},
        {"missing value", "kvstore 1\ni a\n"},
        {"binary noise", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault::destroyInstance();
        // Removes the copy set aside in the previous round, so the later check proves that this
        // round made one.
        fs::remove(file().string() + ".corrupt");
        engine::Log::clearCaptured();
        writeRaw(c.bytes);

        auto& store = UserDefault::shared();
        EXPECT_EQ(store.getInteger("a", 42), 42);
        EXPECT_TRUE(engine::Log::contains("corrupt"));
        EXPECT_TRUE(fs::exists(file().string() + ".corrupt")); // kept for inspection, not overwritten
        EXPECT_FALSE(fs::exists(file()));

        // The store has to stay usable after the rejection: a new value is written to a fresh file
        // and read back by the next instance.
        store.setInteger("a", 1);
        ASSERT_TRUE(store.flush());
        UserDefault::destroyInstance();
        EXPECT_EQ(UserDefault::shared().getInteger("a"), 1);
    }
}

TEST_F(UserDefaultTest, AFolderInPlaceOfTheFileLoadsAsAnEmptyStore)
{
    // Created before the first shared(), so it is the load that meets the folder. The next test
    // creates it afterwards, so that the flush meets it instead.
    fs::create_directories(file());
    auto& store = UserDefault::shared();
    EXPECT_FALSE(store.hasKey("CompFirstTutorial"));
    EXPECT_EQ(store.getInteger("Character.zip", 3), 3);
    EXPECT_TRUE(fs::is_directory(file())); // nothing of the player's is removed
}

TEST_F(UserDefaultTest, AFailedFlushKeepsTheValuesDirty)
{
    auto& store = UserDefault::shared();
    fs::create_directories(file()); // a folder where the file should go: the rename fails
    store.setBool("CompFirstTutorial", true);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.isDirty());
    EXPECT_TRUE(store.getBool("CompFirstTutorial"));
    EXPECT_TRUE(engine::Log::contains("could not write"));

    fs::remove_all(file());
    EXPECT_TRUE(store.flush());
    // The failed attempt is counted too. The second one succeeds without any value being set
    // again, since the store was still dirty.
    EXPECT_EQ(store.getFlushCount(), 2);
}

} // namespace
