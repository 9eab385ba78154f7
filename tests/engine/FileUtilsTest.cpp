#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Root = fs::temp_directory_path() /
                 ("fileutils-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "assets");
        FileUtils::shared().reset();
        FileUtils::shared().setResourceRoot((m_Root / "assets").string());
    }
    void TearDown() override
    {
        FileUtils::shared().reset();
        fs::remove_all(m_Root);
    }
    void writeFile(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    fs::path m_Root;
};

TEST_F(FileUtilsTest, SearchPathsAreWalkedInOrderAndRelativeOnesResolveAgainstTheRoot)
{
    const fs::path package = m_Root / "writable" / "Package";
    writeFile(package / "Image" / "a.png", "package");
    writeFile(m_Root / "assets" / "Image" / "a.png", "asset");
    writeFile(m_Root / "assets" / "Image" / "b.png", "asset-only");

    auto& files = FileUtils::shared();
    files.setSearchPaths({(package / "Image").string(), "Image"});
    EXPECT_EQ(files.getStringFromFile("a.png"), "package");
    EXPECT_EQ(files.getStringFromFile("b.png"), "asset-only");

    files.setSearchPaths({"Image", (package / "Image").string()});
    EXPECT_EQ(files.getStringFromFile("a.png"), "asset");
    EXPECT_EQ(files.getSearchPaths().front(), "Image"); // kept as given
}

// Each answer is remembered, a miss too, until files are noted changed: a file that appears
// behind the lookup's back is found after the note, or at once when written through the atomic
// write where a search path finds it.
TEST_F(FileUtilsTest, AnswersAreRememberedMissesIncludedUntilFilesAreNotedChanged)
{
    auto& files = FileUtils::shared();
    files.setSearchPaths({(m_Root / "late").string()});
    EXPECT_EQ(files.fullPathForFilename("x.vle"), "x.vle");
    const int probes = files.getProbeCount();
    EXPECT_FALSE(files.isFileExist("x.vle"));
    EXPECT_EQ(files.getProbeCount(), probes);

    const std::string probe = "fileutils-cwd-probe-" + std::to_string(::getpid()) + ".vle";
    writeFile(fs::current_path() / probe, "in the working folder"); // not a search path
    EXPECT_FALSE(files.isFileExist(probe));
    fs::remove(fs::current_path() / probe);

    writeFile(m_Root / "late" / "x.vle", "now here");
    EXPECT_FALSE(files.isFileExist("x.vle"));
    files.noteFilesChanged();
    EXPECT_EQ(files.fullPathForFilename("x.vle"), (m_Root / "late" / "x.vle").string());
    EXPECT_EQ(files.getStringFromFile("x.vle"), "now here");

    EXPECT_FALSE(files.isFileExist("y.vle"));
    ASSERT_TRUE(FileUtils::writeFileAtomically((m_Root / "late" / "y.vle").string(), "y", 1));
    EXPECT_EQ(files.getStringFromFile("y.vle"), "y");
    // A file found and then removed behind its back is asked for afresh once reading it fails.
    fs::remove(m_Root / "late" / "x.vle");
    EXPECT_EQ(files.getStringFromFile("x.vle"), "");
    EXPECT_FALSE(files.isFileExist("x.vle"));
}

// A plain name is found as a regular file or a link to one, in the first search path that has
// it; a folder, a dangling link or a missing search folder does not stop the walk.
TEST_F(FileUtilsTest, APlainNameIsFoundOnlyAsAFileOrALinkToOne)
{
    const fs::path links = m_Root / "links";
    const fs::path files = m_Root / "files";
    fs::create_directories(links / "n.png");
    writeFile(files / "n.png", "file");
    writeFile(files / "target.png", "linked");
    fs::create_symlink(files / "target.png", links / "l.png");
    fs::create_symlink(files / "gone.png", links / "d.png");
    writeFile(m_Root / "assets" / "d.png", "asset");

    auto& utils = FileUtils::shared();
    utils.setSearchPaths({(m_Root / "absent").string(), links.string(), files.string()});
    struct Case {
        const char* name;
        std::string found;
    } cases[] = {
        {"n.png", (files / "n.png").string()},
        {"l.png", (links / "l.png").string()},
        {"d.png", (m_Root / "assets" / "d.png").string()}, // the dangling link is passed over
        {"none.png", "none.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils.fullPathForFilename(c.name), c.found) << c.name;
    EXPECT_EQ(utils.getStringFromFile("l.png"), "linked");
}

// A file written where a lookup finds it changes only the answers that lead to it: the rest
// stand without asking the file system again, and only that file counts as changed.
TEST_F(FileUtilsTest, AWrittenFileIsNotedForItselfAlone)
{
    const fs::path first = m_Root / "first";
    const fs::path second = m_Root / "second";
    writeFile(first / "keep.png", "keep");
    writeFile(second / "other.png", "other");
    auto& files = FileUtils::shared();
    files.setSearchPaths({first.string(), second.string()});
    EXPECT_TRUE(files.isFileExist("keep.png"));
    EXPECT_TRUE(files.isFileExist("other.png"));
    EXPECT_FALSE(files.isFileExist("new.png"));
    const uint64_t before = files.getFilesVersion();
    const int probes = files.getProbeCount();

    ASSERT_TRUE(FileUtils::writeFileAtomically((second / "new.png").string(), "n", 1));
    EXPECT_TRUE(files.changedSince((second / "new.png").string(), before));
    EXPECT_FALSE(files.changedSince((first / "keep.png").string(), before));
    EXPECT_EQ(files.fullPathForFilename("keep.png"), (first / "keep.png").string());
    EXPECT_EQ(files.getProbeCount(), probes) << "the answer stood";
    EXPECT_EQ(files.fullPathForFilename("new.png"), (second / "new.png").string());

    // A write no lookup can find changes nothing; files noted changed change every file.
    const uint64_t written = files.getFilesVersion();
    ASSERT_TRUE(FileUtils::writeFileAtomically((m_Root / "elsewhere" / "save.bin").string(), "s", 1));
    EXPECT_EQ(files.getFilesVersion(), written);
    files.noteFilesChanged();
    EXPECT_TRUE(files.changedSince((first / "keep.png").string(), written));
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlashAndAtomicWritesReplaceWhole)
{
    auto& files = FileUtils::shared();
    files.setWritablePath((m_Root / "w").string());
    EXPECT_EQ(files.getWritablePath(), (m_Root / "w").string() + "/");
    EXPECT_TRUE(fs::is_directory(m_Root / "w"));

    const std::string path = files.getWritablePath() + "sub/doc.bin";
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first", 5));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "2nd", 3));
    EXPECT_EQ(files.getStringFromFile(path), "2nd");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Root / "w" / "sub"), fs::directory_iterator()),
              1); // no temporary left
    EXPECT_FALSE(FileUtils::writeFileAtomically("/proc/no/such/dir/file", "x", 1));
}

TEST_F(FileUtilsTest, TemporariesBesideATargetAreUniqueAndALinkAtTheTargetIsReplacedNotFollowed)
{
    const fs::path target = m_Root / "doc.bin";
    std::string first, second;
    const int a = FileUtils::createTemporaryBeside(target.string(), first);
    const int b = FileUtils::createTemporaryBeside(target.string(), second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), m_Root);
    ::close(a);
    ::close(b);
    fs::remove(first);
    fs::remove(second);

    writeFile(m_Root / "victim", "keep me");
    fs::create_symlink(m_Root / "victim", target);
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), "new", 3));
    EXPECT_FALSE(fs::is_symlink(target));
    std::ifstream victim(m_Root / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me");
}

TEST_F(FileUtilsTest, ReadingAWholeFileFailsForAMissingPathAndForAFolder)
{
    writeFile(m_Root / "full.bin", std::string("a\0b", 3));
    writeFile(m_Root / "empty.bin", "");
    fs::create_directories(m_Root / "folder.bin");
    const struct {
        const char* name;
        bool readable;
        size_t size;
    } cases[] = {{"full.bin", true, 3}, {"empty.bin", true, 0}, {"folder.bin", false, 0}, {"missing.bin", false, 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes{'s', 't', 'a', 'l', 'e'};
        EXPECT_EQ(FileUtils::readRegularFile((m_Root / c.name).string(), bytes), c.readable) << c.name;
        EXPECT_EQ(bytes.size(), c.size) << c.name;
    }
    // Through the lookup too: a folder of the file's name is not the file.
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(FileUtils::shared().getFileData((m_Root / "folder.bin").string(), bytes));
}

} // namespace
