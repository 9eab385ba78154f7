#include "System/PackageInstall.h"

#include "support/TestZip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::writeZip;

class PackageInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() / ("package-install-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    bool install(const std::string& zip, const std::vector<testing_support::ZipEntry>& entries)
    {
        EXPECT_TRUE(writeZip((m_Folder / zip).string(), entries));
        return PackageInstall::install(m_Folder.string(), zip);
    }
    std::string read(const std::string& relative) const
    {
        std::ifstream in(m_Folder / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every name in the folder but the packages themselves: no staging or old folder is left.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Folder))
            if (entry.path().extension() != ".zip")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_Folder;
};

// A package's own folder is replaced whole by its next version: what the old one had and the new
// one lacks is gone, and nothing of the staging is left.
TEST_F(PackageInstallTest, APackageOwnFolderIsReplacedWholeByItsNextVersion)
{
    ASSERT_TRUE(install("UI.zip", {{"UI/", ""}, {"UI/a.png", "a1"}, {"UI/old/gone.png", "x"}}));
    EXPECT_EQ(read("UI/a.png"), "a1");
    ASSERT_TRUE(install("UI.zip", {{"UI/a.png", "a2"}, {"UI/new/b.png", "b"}}));
    EXPECT_EQ(read("UI/a.png"), "a2");
    EXPECT_EQ(read("UI/new/b.png"), "b");
    EXPECT_FALSE(fs::exists(m_Folder / "UI/old/gone.png"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{"UI"});
}

// Where packages share a folder their files are merged, and a later version of one of them
// leaves the other's files alone.
TEST_F(PackageInstallTest, PackagesSharingAFolderAreMergedFileByFile)
{
    ASSERT_TRUE(install("One.zip", {{"Shared/one.txt", "1"}, {"Shared/sub/x.txt", "x"}}));
    ASSERT_TRUE(install("Two.zip", {{"Shared/two.txt", "2"}, {"Shared/sub/y.txt", "y"}}));
    ASSERT_TRUE(install("One.zip", {{"Shared/one.txt", "1b"}}));
    EXPECT_EQ(read("Shared/one.txt"), "1b");
    EXPECT_EQ(read("Shared/two.txt"), "2");
    EXPECT_EQ(read("Shared/sub/x.txt"), "x");
    EXPECT_EQ(read("Shared/sub/y.txt"), "y");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"Shared"});
}

// A package that cannot be installed whole installs nothing, and the old version stands.
TEST_F(PackageInstallTest, AFailedInstallLeavesTheOldPackage)
{
    ASSERT_TRUE(install("UI.zip", {{"UI/a.png", "a1"}}));
    const struct {
        const char* what;
        std::vector<testing_support::ZipEntry> entries;
    } cases[] = {
        {"an entry climbing out", {{"UI/a.png", "evil"}, {"../escaped.txt", "x"}}},
        {"a file where a folder must be", {{"UI/a.png", "a2"}, {"UI/a.png/b", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(install("UI.zip", c.entries));
        EXPECT_EQ(read("UI/a.png"), "a1");
        EXPECT_FALSE(fs::exists(m_Folder.parent_path() / "escaped.txt"));
        EXPECT_EQ(leftovers(), std::vector<std::string>{"UI"});
    }
    std::ofstream(m_Folder / "UI.zip") << "not a zip";
    EXPECT_FALSE(PackageInstall::install(m_Folder.string(), "UI.zip"));
    EXPECT_EQ(read("UI/a.png"), "a1");
}

} // namespace
