/*
 * Writes archives with ATCLocker and checks them in two ways: by reading them back through
 * ATCUnlocker, and by taking the bytes apart with the bare cipher, zlib and fixed offsets. The
 * second way matters because a mistake shared by writer and reader would survive a round trip. A
 * locker is used in a fixed order: open, the encrypted header once its entries are added, the file
 * data, then close. The contents of all entries form one compressed stream, so errors in the data
 * can surface as late as close.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "Utility/archive/ATCLocker.h"
#include "Utility/archive/ATCUnlocker.h"
#include "Utility/archive/AtcHeader.h"
#include "Utility/archive/AtcResult.h"

#include "ArchiveTestUtil.h"

using namespace archivetest;

namespace {

class ATCLockerTest : public ::testing::Test {};

// The layout checked with the bare cipher and zlib: prefix, header size, IVs, whole blocks, and
// a data region that is the zlib stream plus n bytes of n (none when it fills its last block).
TEST_F(ATCLockerTest, LayoutAndFillerAgainstBareCipherAndZlib)
{
    // No content, a single byte, just over one 32-byte block, and many blocks.
    for (size_t size : {0u, 1u, 33u, 5000u}) {
        SCOPED_TRACE(size);
        const std::string content = sampleContent(size, 7);
        const std::string archive = writeArchive({content});
        // The least an archive can hold: a 32-byte prefix ending in the header size, the header's
        // IV, one header block and the data's IV.
        ASSERT_GE(archive.size(), 28u + 4 + 32 + 32 + 32);
        // The length is given because the text holds zero bytes, which would otherwise cut it
        // short.
        EXPECT_EQ(archive.substr(0, 4), std::string("\x06\x00\x03\x00", 4));
        EXPECT_EQ(archive.substr(4, 16), "_AttacheCaseData");
        EXPECT_EQ(uint8_t(archive[20]), 105);
        EXPECT_EQ(uint8_t(archive[24]), 1);
        // The header's size is a little-endian number at offset 28, and the encrypted header
        // follows its IV at offset 64.
        const uint32_t h = atc::readLe32(reinterpret_cast<const uint8_t*>(archive.data()) + 28);
        EXPECT_EQ(h % 32, 0u);
        // With a header of 320 bytes the data's IV lies at 384 and the data itself starts at 416.
        const size_t dataIvAt = 32 + 32 + h;
        ASSERT_LT(dataIvAt + 32, archive.size());
        std::string data = archive.substr(dataIvAt + 32);
        ASSERT_EQ(data.size() % 32, 0u);

        const auto buffer = atcPasswordBuffer(kPassword);
        atc::AtcRijndael cipher;
        cipher.setKey(buffer.data());
        uint8_t chain[32];
        std::memcpy(chain, archive.data() + dataIvAt, 32);
        cipher.decryptCbc(reinterpret_cast<uint8_t*>(data.data()), data.size(), chain);
        const std::string compressed = zlibCompress(content);
        // Rounded up to whole blocks: 41 compressed bytes give (41 + 31) / 32 * 32 = 64, leaving
        // 23 filler bytes of value 23.
        ASSERT_EQ(data.size(), (compressed.size() + 31) / 32 * 32);
        EXPECT_EQ(data, padFiller(compressed));

        // The header text itself: zero-filled, check word first.
        std::string header = archive.substr(64, h);
        // The header has its own IV at offset 32, so the chain is loaded afresh; the key stays the
        // same.
        std::memcpy(chain, archive.data() + 32, 32);
        cipher.decryptCbc(reinterpret_cast<uint8_t*>(header.data()), header.size(), chain);
        // The 23 characters are the check word's 8 and the 15 that follow it.
        EXPECT_EQ(header.substr(0, 23), std::string(atc::kCheckWord) + ":AttacheCase\n\r\n");
        EXPECT_NE(header.find("Fn_0:entry0.xml\t" + std::to_string(size) + "\t32\t"), std::string::npos);
        // A UTF-8 byte order mark and a second check word open the part that holds the UTF-8
        // names.
        EXPECT_NE(header.find("\xEF\xBB\xBF" + std::string(atc::kCheckWord)), std::string::npos);
        EXPECT_NE(header.find("U_0:entry0.xml\t"), std::string::npos);
    }
}

TEST_F(ATCLockerTest, FreshIvsForEveryArchiveAndBothIvs)
{
    // Content and password are the same both times, so only fresh IVs can make the two archives
    // differ here.
    const std::string a = writeArchive({"same"});
    const std::string b = writeArchive({"same"});
    const uint32_t h = atc::readLe32(reinterpret_cast<const uint8_t*>(a.data()) + 28);
    EXPECT_NE(a.substr(32, 32), b.substr(32, 32));
    EXPECT_NE(a.substr(32, 32), a.substr(64 + h, 32));
}

TEST_F(ATCLockerTest, HeaderDetailAndTimeStamps)
{
    std::vector<ATCFileEntry> entries(2);
    entries[0].name = "zero.xml";
    entries[0].name_utf8 = "zero-u8.xml";
    // An unknown size, which the header writes as "*" and the parser turns back into -1.
    entries[0].size = -1;
    entries[0].attribute = 0;
    entries[0].first_time = 0;
    // Times are written as a day number and the milliseconds within that day, with 1970-01-01 as
    // day 719163. 86400 + 3661 seconds is therefore day 719164 and 3661000.
    entries[0].second_time = 86400 + 3661;
    entries[1] = entryFor("b", 7);
    // The division has to round down: -1 becomes day 719162 with 86399000 milliseconds, not a
    // negative time on day 719163.
    entries[1].first_time = -1; // before 1970: the previous day, last second
    const std::string text = atc::buildHeader(entries, 0);
    EXPECT_NE(text.find("Fn_0:zero.xml\t*\t0\t719163\t0\t719164\t3661000\r\n"), std::string::npos);
    EXPECT_NE(text.find("U_0:zero-u8.xml\t*\t0\t719163\t0\t719164\t3661000\r\n"), std::string::npos);
    EXPECT_NE(text.find("Fn_1:b\t7\t32\t719162\t86399000\t"), std::string::npos);
    EXPECT_NE(text.find("LastDateTime:"), std::string::npos);

    std::vector<ATCFileEntry> parsed;
    ASSERT_TRUE(atc::parseHeader(text, parsed));
    ASSERT_EQ(parsed.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(parsed[i].name, entries[i].name);
        EXPECT_EQ(parsed[i].name_utf8, entries[i].name_utf8);
        EXPECT_EQ(parsed[i].size, entries[i].size);
        EXPECT_EQ(parsed[i].first_time, entries[i].first_time);
        EXPECT_EQ(parsed[i].second_time, entries[i].second_time);
    }
}

TEST_F(ATCLockerTest, OptionsReachThePrefix)
{
    std::ostringstream out;
    ATCLocker locker;
    // Both options are set before open(), which already writes to the stream.
    locker.set_passwd_try_limit(7);
    locker.set_self_destruction(true);
    ASSERT_EQ(locker.open(out, kPassword), 0);
    locker.addFileEntry(entryFor("a", 1));
    ASSERT_EQ(locker.writeEncryptedHeader(out), 0);
    ASSERT_EQ(locker.writeFileData(out, reinterpret_cast<const uint8_t*>("x"), 1), 0);
    ASSERT_EQ(locker.close(), 0);
    std::istringstream in(out.str());
    ATCUnlocker unlocker;
    ASSERT_EQ(unlocker.open(in, kPassword), 0);
    EXPECT_EQ(unlocker.passwd_try_limit(), 7);
    EXPECT_TRUE(unlocker.self_destruction());
}

TEST_F(ATCLockerTest, EntriesWithoutNamesAreRefused)
{
    ATCLocker locker;
    ATCFileEntry noName = entryFor("", 1);
    // The other name is filled in, so the missing one is the only reason for the refusal.
    noName.name_utf8 = "u";
    ATCFileEntry noUtf8 = entryFor("n", 1);
    noUtf8.name_utf8.clear();
    EXPECT_EQ(locker.addFileEntry(noName), atc::kAtcNoName);
    EXPECT_EQ(locker.addFileEntry(noUtf8), atc::kAtcNoName);
    // Entries may be added before open(). The refused ones leave no trace: the reader counts one
    // entry at the end.
    EXPECT_EQ(locker.addFileEntry(entryFor("ok", 2)), 0);
    std::ostringstream out;
    ASSERT_EQ(locker.open(out, kPassword), 0);
    ASSERT_EQ(locker.writeEncryptedHeader(out), 0);
    ASSERT_EQ(locker.writeFileData(out, reinterpret_cast<const uint8_t*>("ok"), 2), 0);
    ASSERT_EQ(locker.close(), 0);
    std::istringstream in(out.str());
    ATCUnlocker unlocker;
    ASSERT_EQ(unlocker.open(in, kPassword), 0);
    EXPECT_EQ(unlocker.getEntryLength(), 1u);
}

// Two entries make one stream; an entry of unknown size ("*") still ends it.
TEST_F(ATCLockerTest, SeveralEntriesOneStreamAndUnknownSize)
{
    for (int64_t secondSize : {int64_t(4), int64_t(-1)}) {
        SCOPED_TRACE(secondSize);
        std::ostringstream out;
        ATCLocker locker;
        ASSERT_EQ(locker.open(out, kPassword), 0);
        locker.addFileEntry(entryFor("a", 3));
        locker.addFileEntry(entryFor("b", secondSize));
        ASSERT_EQ(locker.writeEncryptedHeader(out), 0);
        // An unknown size adds nothing to the total: 3 + 4 = 7, but 3 with the second size
        // unknown.
        EXPECT_EQ(locker.total_size(), secondSize < 0 ? 3 : 7);
        std::istringstream first("abc");
        std::istringstream second("defg");
        EXPECT_EQ(locker.writeFileData(out, first, 3), 0);
        EXPECT_EQ(locker.writeFileData(out, second, 4), 0);
        EXPECT_EQ(locker.close(), 0);

        std::istringstream in(out.str());
        ATCUnlocker unlocker;
        ASSERT_EQ(unlocker.open(in, kPassword), 0);
        ATCFileEntry entry;
        ASSERT_EQ(unlocker.getEntry(&entry, 1), 0);
        EXPECT_EQ(entry.size, secondSize);
        std::ostringstream content;
        // Asking for 100 bytes when only 7 exist is no error; extraction stops where the stream
        // ends.
        EXPECT_EQ(unlocker.extractFileData(content, in, 100), 0);
        EXPECT_EQ(content.str(), "abcdefg");
        EXPECT_TRUE(unlocker.streamEnded());
    }
}

TEST_F(ATCLockerTest, ArchiveWithoutEntriesIsComplete)
{
    const std::string archive = writeArchive({});
    ASSERT_FALSE(archive.empty());
    std::istringstream in(archive);
    ATCUnlocker unlocker;
    ASSERT_EQ(unlocker.open(in, kPassword), 0);
    EXPECT_EQ(unlocker.getEntryLength(), 0u);
    std::ostringstream out;
    // Even with no content there is a complete stream to read, so the reader reports its end and
    // not a failure.
    EXPECT_EQ(unlocker.extractFileData(out, in, 10), 0);
    EXPECT_TRUE(unlocker.streamEnded());
}

TEST_F(ATCLockerTest, FailuresAreReportedNotHidden)
{
    { // content shorter than promised
        std::ostringstream out;
        ATCLocker locker;
        ASSERT_EQ(locker.open(out, kPassword), 0);
        locker.addFileEntry(entryFor("a", 10));
        ASSERT_EQ(locker.writeEncryptedHeader(out), 0);
        std::istringstream shortInput("abc");
        // The entry promises 10 bytes and the input gives 3, which is reported at once.
        EXPECT_EQ(locker.writeFileData(out, shortInput, 10), atc::kAtcZlibError);
        // The first close reports the broken stream again and finishes the locker, so a second
        // close has nothing left to report.
        EXPECT_EQ(locker.close(), atc::kAtcZlibError);
        EXPECT_EQ(locker.close(), 0);
    }
    { // content never written
        std::ostringstream out;
        ATCLocker locker;
        ASSERT_EQ(locker.open(out, kPassword), 0);
        locker.addFileEntry(entryFor("a", 1));
        ASSERT_EQ(locker.writeEncryptedHeader(out), 0);
        // Nothing failed before this point; close is the first call that can tell the promised
        // byte never came.
        EXPECT_EQ(locker.close(), atc::kAtcZlibError);
    }
    { // output already failed
        std::ostringstream out;
        // A stream with badbit set refuses every write, so open() fails on its first one.
        out.setstate(std::ios::badbit);
        ATCLocker locker;
        EXPECT_EQ(locker.open(out, kPassword), atc::kAtcWriteFailed);
    }
    { // a compression level zlib does not know
        std::ostringstream out;
        ATCLocker locker;
        // zlib takes levels from -1 to 9. The setter and open() let 42 pass, and the error comes
        // from writeEncryptedHeader().
        locker.set_compression_level(42);
        ASSERT_EQ(locker.open(out, kPassword), 0);
        locker.addFileEntry(entryFor("a", 1));
        EXPECT_EQ(locker.writeEncryptedHeader(out), atc::kAtcZlibError);
    }
}

} // namespace
