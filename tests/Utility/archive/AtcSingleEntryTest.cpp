/*
 * Checks the one-call reader that turns an archive with exactly one entry into bytes, from memory
 * and from a file. Archives come from the real writer where a sound one is needed, and from the
 * hand-made builder where the declared size has to disagree with the content. Each refusal is
 * expected to give its own kind of code and no bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Utility/archive/AtcResult.h"
#include "Utility/archive/AtcSingleEntry.h"

#include "ArchiveTestUtil.h"

using namespace archivetest;

namespace {

// Puts the cap before the password, because the cases vary the cap far more often; the default of
// 1 MiB is well above the contents used here.
AtcEntryResult readBytes(const std::string& archive, size_t cap = 1 << 20, const std::string& password = kPassword)
{
    return atcReadSingleEntry(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), password, cap);
}

// The size field is taken as text, so a case can declare "*" or a number that does not match,
// while the compressed content itself stays valid.
std::string craftSingle(const std::string& sizeField, const std::string& content)
{
    return craftArchive(leadIn() + "Fn_0:a.xml\t" + sizeField + "\t0\t719163\r\nU_0:a.xml\t\r\n",
                        padFiller(zlibCompress(content)));
}

TEST(AtcSingleEntry, RefusesWhatIsNotExactlyOneSaneEntry)
{
    const std::string content = sampleContent(300);
    struct Case {
        const char* what;
        std::string archive;
        size_t cap;
        int code;
    };
    // The content has 300 bytes, so a cap of 300 is just enough and 299 is one too few. Declaring
    // 301 or 299 stays far below the 1 MiB cap and therefore fails only when the size is compared
    // with the stream.
    const std::vector<Case> cases = {
        {"good", writeArchive({content}), 1 << 20, 0},
        {"exactly at the cap", writeArchive({content}), 300, 0},
        {"over the cap", writeArchive({content}), 299, atc::kAtcEntrySizeBad},
        {"two entries", writeArchive({"a", "b"}), 1 << 20, atc::kAtcNotSingleEntry},
        {"no entries", writeArchive({}), 1 << 20, atc::kAtcNotSingleEntry},
        {"size not given", craftSingle("*", content), 1 << 20, atc::kAtcEntrySizeBad},
        {"absurd size", craftSingle("99999999999", content), 1 << 20, atc::kAtcEntrySizeBad},
        {"declared larger than the content", craftSingle("301", content), 1 << 20, atc::kAtcContentSizeMismatch},
        {"declared smaller than the content", craftSingle("299", content), 1 << 20, atc::kAtcContentSizeMismatch},
        {"not an archive", "nothing here", 1 << 20, atc::kAtcNotArchive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = readBytes(c.archive, c.cap);
        EXPECT_EQ(result.code, c.code);
        if (c.code == 0)
            EXPECT_EQ(std::string(result.bytes.begin(), result.bytes.end()), content);
        else
            EXPECT_TRUE(result.bytes.empty());
    }
    EXPECT_EQ(readBytes(writeArchive({content}), 1 << 20, "other").code, atc::kAtcWrongPassword);
    // A null pointer with length 0 is treated as an empty input and gets a result code.
    EXPECT_EQ(atcReadSingleEntry(nullptr, 0, kPassword, 10).code, atc::kAtcNotArchive);
}

TEST(AtcSingleEntry, ReadsFiles)
{
    // Process id and test name are part of the path, so test processes running at the same time do
    // not share a directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("atc-single-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "table.vle").string();
    const std::string content = sampleContent(5000);
    {
        // The inner scope closes the file, which flushes it, before the reader opens it.
        std::ofstream out(path, std::ios::binary);
        out << writeArchive({content}, 103);
    }
    const auto result = atcReadSingleEntryFile(path, kPassword, 1 << 20);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(std::string(result.bytes.begin(), result.bytes.end()), content);
    EXPECT_EQ(atcReadSingleEntryFile((dir / "missing.vle").string(), kPassword, 1 << 20).code, atc::kAtcFileUnreadable);
    // On Linux a directory can be opened for reading and fails only on the read itself, so
    // checking the open alone would not be enough.
    std::filesystem::create_directories(dir / "folder.vle");
    EXPECT_EQ(atcReadSingleEntryFile((dir / "folder.vle").string(), kPassword, 1 << 20).code, atc::kAtcFileUnreadable);
    // The checks above are all EXPECT, which do not leave the function, so the directory is
    // removed even when one of them fails.
    std::filesystem::remove_all(dir);
}

} // namespace
