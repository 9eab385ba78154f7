/*
 * Writes small zip packages into a temporary folder, unpacks them and checks both the result and
 * what is on disk afterwards. ZipUnpacker::unpack names the reason of a failure, while Util::unzip
 * takes a folder and a file name and tells only success or failure. Entries are handled in order
 * and nothing is rolled back: files before a failing entry stay, but the failing one leaves no
 * file under its name. Each test works below its own new root, which is removed at the end.
 */
#include "Utility/kputil/ZipUnpacker.h"
#include "Utility/kputil/Util.h"

#include "support/TestZip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

using testing_support::writeZip;

// A file that cannot be opened reads as "", so an empty file has to be checked with exists()
// instead.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a link with a missing target counts as existing too.
    return lstat(path.c_str(), &st) == 0;
}

// Every name below the folder, recursively ("a", "a/b", ...).
void listTree(const std::string& root, const std::string& prefix, std::vector<std::string>& out)
{
    // On a plain file opendir fails and the call returns, which is why the recursion below can be
    // tried on every name without asking for its kind.
    DIR* dir = opendir((root + "/" + prefix).c_str());
    if (dir == nullptr)
        return;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // Following "." would list the same folder again without end, and ".." would climb out of
        // it.
        if (name == "." || name == "..")
            continue;
        const std::string rel = prefix.empty() ? name : prefix + "/" + name;
        out.push_back(rel);
        listTree(root, rel, out);
    }
    closedir(dir);
}

class ZipUnpackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char base[] = "/tmp/kputil_zip_XXXXXX";
        ASSERT_NE(mkdtemp(base), nullptr);
        root = base;
        // Two levels below root, so that an escape by one or two steps still lands where
        // treeOf(root) sees it: "ok/../../../x" would end up as root/x.
        folder = root + "/pkg/Package";
        ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    }
    void TearDown() override { system(("rm -rf " + root).c_str()); }

    std::vector<std::string> treeOf(const std::string& path)
    {
        std::vector<std::string> names;
        listTree(path, "", names);
        return names;
    }

    std::string root;   // holds pkg/ and nothing else: anything else here escaped the folder
    std::string folder; // the unpack folder
};

TEST_F(ZipUnpackerTest, UnpacksFoldersAndFilesWhole)
{
    const std::string big(20000, 'q'); // more than one copy chunk
    // "UI/" has an entry of its own, but "UI/Map" and "Deep/er" appear only inside file names, so
    // the folders must be made from those.
    ASSERT_TRUE(writeZip(folder + "/UI.zip", {{"UI/", ""},
                                              {"UI/Map/map.txt", "map"},
                                              {"UI/big.bin", big},
                                              {"top.txt", "top"},
                                              {"Deep/er/x.txt", "x"},
                                              {"empty.txt", ""}}));
    EXPECT_TRUE(Util::getInstance()->unzip(folder, "UI.zip"));
    EXPECT_EQ(readFile(folder + "/UI/Map/map.txt"), "map");
    EXPECT_EQ(readFile(folder + "/UI/big.bin"), big);
    EXPECT_EQ(readFile(folder + "/top.txt"), "top");
    EXPECT_EQ(readFile(folder + "/Deep/er/x.txt"), "x");
    // Reading would give "" for a missing file as well, so only its existence proves anything.
    EXPECT_TRUE(exists(folder + "/empty.txt"));
    for (const auto& name : treeOf(folder))
        EXPECT_EQ(name.find(".part~"), std::string::npos) << "temporary left behind: " << name;

    // Unpacking again replaces the files (a newer package over an older one).
    ASSERT_TRUE(writeZip(folder + "/UI.zip", {{"top.txt", "newer"}}));
    EXPECT_TRUE(Util::getInstance()->unzip(folder, "UI.zip"));
    EXPECT_EQ(readFile(folder + "/top.txt"), "newer");
}

TEST_F(ZipUnpackerTest, RefusesNamesLeavingTheFolder)
{
    // Backslashes count as separators and a drive letter as an absolute path. "a/.." is refused
    // although it leads back to the folder itself.
    const char* hostile[] = {"../x", "/abs",  "a/../../x", "..\\x", "a\\..\\..\\x", "C:\\x",
                             "c:x",  "\\abs", "a/..",      "..",    "ok/../../../x"};
    for (const char* name : hostile) {
        // The harmless entry comes first, so unpacking is already under way when the bad name is
        // met.
        ASSERT_TRUE(writeZip(folder + "/bad.zip", {{"first.txt", "1"}, {name, "evil"}})) << name;
        EXPECT_EQ(ZipUnpacker::unpack(folder + "/bad.zip", folder), ZipUnpacker::Result::BadEntryName) << name;
        EXPECT_FALSE(Util::getInstance()->unzip(folder, "bad.zip")) << name;
        // The whole root is listed, not just the unpack folder, so a file written beside or above
        // it would show.
        EXPECT_EQ(treeOf(root),
                  (std::vector<std::string>{"pkg", "pkg/Package", "pkg/Package/bad.zip", "pkg/Package/first.txt"}))
            << name;
        // Each round must start without first.txt, so that finding it proves this round's
        // unpacking wrote it.
        remove((folder + "/first.txt").c_str());
    }
}

TEST_F(ZipUnpackerTest, SafeRelativePaths)
{
    // The result is the cleaned path, or "" for a refused name. Empty and "." parts are dropped,
    // and a trailing slash is kept. ".." is refused only as a whole part, so "a..b" passes, while
    // "a/./../b" fails although it would resolve to "b". Only a letter before the colon makes a
    // drive, so "1:x" is an ordinary name.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"a/b.txt", "a/b.txt"},
        {"a\\b.txt", "a/b.txt"},
        {"./a//b", "a/b"},
        {"dir/", "dir/"},
        {"a..b/c", "a..b/c"},
        {"..a", "..a"},
        {"", ""},
        {"/", ""},
        {"../", ""},
        {"a/./../b", ""},
        {"Z:/x", ""},
        {"1:x", "1:x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipUnpacker::safeRelativePath(c.name), c.expected) << c.name;
}

TEST_F(ZipUnpackerTest, DamagedEntryFailsWithoutAFileUnderItsName)
{
    const std::string content = "0123456789ABCDEFGHIJ-payload-of-the-entry";
    // Stored without compression, so the content stands in the package as plain bytes and can be
    // found and changed below.
    ASSERT_TRUE(writeZip(folder + "/Item.zip", {{"ok.txt", "fine"}, {"item.dat", content}}, /*stored=*/true));
    std::string bytes = readFile(folder + "/Item.zip");
    const size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    // One bit flips and the length stays the same, so the damage can show only once the entry's
    // data has been read and its checksum compared.
    bytes[at + 5] ^= 0x20; // the checksum no longer holds
    std::ofstream(folder + "/Item.zip", std::ios::binary | std::ios::trunc) << bytes;

    EXPECT_EQ(ZipUnpacker::unpack(folder + "/Item.zip", folder), ZipUnpacker::Result::ReadFailed);
    EXPECT_EQ(readFile(folder + "/ok.txt"), "fine");
    // Because the error comes after the data, the content must not appear under its final name
    // before the check has passed.
    EXPECT_FALSE(exists(folder + "/item.dat"));
    EXPECT_FALSE(exists(folder + "/item.dat.part~"));
}

TEST_F(ZipUnpackerTest, BrokenOrOversizedPackagesFail)
{
    // Begins with the signature of a zip entry but has no central directory, so a look at the
    // first bytes alone would accept it.
    std::ofstream(folder + "/junk.zip", std::ios::binary) << "PK\x03\x04 not really a zip";
    EXPECT_EQ(ZipUnpacker::unpack(folder + "/junk.zip", folder), ZipUnpacker::Result::OpenFailed);
    EXPECT_FALSE(Util::getInstance()->unzip(folder, "missing.zip"));

    // Truncated in the middle: the central directory is gone.
    ASSERT_TRUE(writeZip(folder + "/cut.zip", {{"a.txt", std::string(3000, 'a')}}));
    std::string bytes = readFile(folder + "/cut.zip");
    std::ofstream(folder + "/cut.zip", std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    // A zip is opened through the directory at its end, so the cut package fails before any entry
    // is written.
    EXPECT_FALSE(Util::getInstance()->unzip(folder, "cut.zip"));
    EXPECT_FALSE(exists(folder + "/a.txt"));

    // Sizes count the bytes actually inflated; a highly compressible entry is caught by the cap.
    ASSERT_TRUE(writeZip(folder + "/bomb.zip", {{"small.txt", "s"}, {"zeros.bin", std::string(1 << 20, '\0')}}));
    ZipUnpacker::Limits limits;
    // 65536 bytes against the 1048576 zeros of the second entry; small.txt stays well below the
    // cap.
    limits.maxEntryBytes = 64 * 1024;
    EXPECT_EQ(ZipUnpacker::unpack(folder + "/bomb.zip", folder, limits), ZipUnpacker::Result::TooLarge);
    EXPECT_FALSE(exists(folder + "/zeros.bin"));
    // Back to the defaults before each case, so that only one limit can be the cause of the
    // failure.
    limits = ZipUnpacker::Limits();
    limits.maxTotalBytes = 1000;
    EXPECT_EQ(ZipUnpacker::unpack(folder + "/bomb.zip", folder, limits), ZipUnpacker::Result::TooLarge);
    limits = ZipUnpacker::Limits();
    // The package has two entries, one more than allowed.
    limits.maxEntries = 1;
    EXPECT_EQ(ZipUnpacker::unpack(folder + "/bomb.zip", folder, limits), ZipUnpacker::Result::TooManyEntries);
}

TEST_F(ZipUnpackerTest, AFileWhereAFolderMustBeFails)
{
    // The first entry makes "a" a file, and the second needs "a" as a folder. That must fail as a
    // write error and leave the file as it is, not replace it with a folder.
    ASSERT_TRUE(writeZip(folder + "/clash.zip", {{"a", "file"}, {"a/b.txt", "inside"}}));
    EXPECT_EQ(ZipUnpacker::unpack(folder + "/clash.zip", folder), ZipUnpacker::Result::WriteFailed);
    EXPECT_EQ(readFile(folder + "/a"), "file");
}

} // namespace
