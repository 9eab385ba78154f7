/*
 * Checks the archive reader against archives that come from the project's own writer or are laid
 * out byte by byte, comparing result codes, entries and extracted content. Many cases go through
 * one helper that opens, lists, extracts and then reads on to reach the checksum. Others drive the
 * unlocker step by step, or use the single-entry reader as a second route over the same bytes. The
 * last tests hand plain header text straight to the parser, with no cipher involved. An unlocker
 * has to open a stream with a password before extraction can work, and the tests pass that same
 * stream to the later calls.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Utility/archive/ATCUnlocker.h"
#include "Utility/archive/AtcHeader.h"
#include "Utility/archive/AtcResult.h"
#include "Utility/archive/AtcSingleEntry.h"

#include "ArchiveTestUtil.h"

using namespace archivetest;

namespace {

// Everything one run of openAndExtract saw. Both codes start at -1, so an extractCode still at -1
// means that open failed and no extraction was tried.
struct Opened {
    int code = -1;
    std::vector<ATCFileEntry> entries;
    std::string content;
    int extractCode = -1;
};

// Open, list, and extract `size` bytes (all of the first entry when negative) through the stream form.
Opened openAndExtract(const std::string& archive, const std::string& password = kPassword, int64_t size = -1)
{
    Opened result;
    std::istringstream in(archive);
    ATCUnlocker unlocker;
    result.code = unlocker.open(in, password);
    // This runs even after a failed open, so the entry count has to be readable on an unlocker
    // that opened nothing.
    for (size_t i = 0; i < unlocker.getEntryLength(); ++i) {
        ATCFileEntry entry;
        unlocker.getEntry(&entry, int64_t(i));
        result.entries.push_back(entry);
    }
    if (result.code == 0) {
        // A negative size stands for the declared size of the first entry, or for 0 when the
        // archive lists none, because entries[0] does not exist then.
        if (size < 0)
            size = result.entries.empty() ? 0 : result.entries[0].size;
        std::ostringstream out;
        result.extractCode = unlocker.extractFileData(out, in, size);
        // Having all the declared bytes does not mean that the compressed stream was read to its
        // end: the trailing checksum can still be pending. The one-byte read replaces extractCode,
        // so a bad trailer turns the result into a failure. The count it leaves in extra is not
        // looked at.
        if (result.extractCode == 0 && !unlocker.streamEnded()) {
            // Read on to the stream's end, as the game's reader does, so the checksum is checked.
            uint8_t probe = 0;
            size_t extra = 0;
            result.extractCode = unlocker.extractFileData(&probe, 1, extra, in);
        }
        result.content = out.str();
        unlocker.close();
    }
    return result;
}

class ATCUnlockerTest : public ::testing::Test {};

TEST_F(ATCUnlockerTest, WriterArchivesReadBackForBothCipherFamiliesAndSizesAroundTheBlock)
{
    struct Case {
        int32_t version;
        size_t size;
    };
    // Version 105 takes the Rijndael route and 103 the Blowfish one. The sizes sit on both sides
    // of the 32-byte block (31, 32, 33), and size 0 covers an archive that has an entry but no
    // content.
    std::vector<Case> cases;
    for (int32_t version : {105, 103}) {
        for (size_t size : {0u, 1u, 31u, 32u, 33u, 64u, 1000u, 200000u})
            cases.push_back({version, size});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " size " + std::to_string(c.size));
        // The seed follows the size, so each size gets its own generator sequence: size 31 uses
        // seed 34, size 32 uses seed 35.
        const std::string content = sampleContent(c.size, uint32_t(c.size) + 3);
        const std::string archive = writeArchive({content}, c.version);
        // writeArchive reports a writer failure as an empty string, so this check keeps a writer
        // problem from looking like a reader problem.
        ASSERT_FALSE(archive.empty());
        const Opened opened = openAndExtract(archive);
        ASSERT_EQ(opened.code, 0);
        ASSERT_EQ(opened.entries.size(), 1u);
        EXPECT_EQ(opened.entries[0].name, "entry0.xml");
        EXPECT_EQ(opened.entries[0].name_utf8, "entry0.xml");
        EXPECT_EQ(opened.entries[0].size, int64_t(c.size));
        // These are the constants that entryFor fills in. The reader builds times from a day
        // number and milliseconds, so 1700000000 corresponds to day 738838 (719163 + 19675) plus
        // 80000000 ms and must come back to the exact second.
        EXPECT_EQ(opened.entries[0].attribute, 32);
        EXPECT_EQ(opened.entries[0].first_time, 1700000000);
        EXPECT_EQ(opened.entries[0].second_time, 1700000123);
        EXPECT_EQ(opened.extractCode, 0);
        EXPECT_EQ(opened.content, content);

        // The same bytes through the one-call reader. Its cap of 1 << 20 has to stay above the
        // largest size in the list, 200000.
        const auto single =
            atcReadSingleEntry(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), kPassword, 1 << 20);
        EXPECT_EQ(single.code, 0);
        EXPECT_EQ(std::string(single.bytes.begin(), single.bytes.end()), content);
    }
}

TEST_F(ATCUnlockerTest, ReportsTheValuesReadAndTheDefaultsBefore)
{
    ATCUnlocker unlocker;
    // What a fresh unlocker reports before it has opened anything. The 103 archive below differs
    // from the default version, so the last check can pass only if the getter returns the value
    // that was read.
    EXPECT_EQ(unlocker.data_version(), 105);
    EXPECT_EQ(unlocker.data_sub_version(), 6);
    EXPECT_EQ(unlocker.algorism_type(), 1);
    EXPECT_EQ(unlocker.passwd_try_limit(), 3);
    EXPECT_FALSE(unlocker.self_destruction());

    std::istringstream in(writeArchive({"abc"}, 103));
    ASSERT_EQ(unlocker.open(in, kPassword), 0);
    EXPECT_EQ(unlocker.data_version(), 103);
}

// Every result code of the reader reached by a crafted input.
TEST_F(ATCUnlockerTest, ResultCodesOfCraftedInputs)
{
    const std::string good = writeArchive({sampleContent(3000)});
    // Overwrites bytes of the good archive without changing its length, so the offsets behind the
    // patch stay valid. It works on a copy, and good remains usable for the other cases.
    auto patched = [&](size_t offset, const std::string& bytes) {
        std::string s = good;
        s.replace(offset, bytes.size(), bytes);
        return s;
    };
    // The version starts at offset 20, after 4 prefix bytes and the 16-byte token, and is stored
    // in the clear. Changing it does not disturb the enciphered parts.
    auto version = [&](uint32_t v) {
        std::string b;
        putLe32(b, v);
        return patched(20, b);
    };
    std::string corrupt = good;
    corrupt[corrupt.size() / 2] ^= 0x40; // inside the compressed stream, whatever the chaining values
    const std::string legacy = writeArchive({sampleContent(3000)}, 103);
    std::string legacyCorrupt = legacy;
    // The older format enciphers each 8-byte block on its own, so this flipped bit spoils one
    // block of the data and leaves the header readable. That is why open succeeds and only
    // extraction fails.
    legacyCorrupt[legacyCorrupt.size() - 100] ^= 0x40;
    // In the appended form the last 8 bytes hold the archive length N in little-endian order. Both
    // inputs carry an N that cannot fit, one far too large and one negative, so a start position
    // worked out from it has to be range-checked without overflowing.
    std::string appendedBad(40, 'x');
    appendedBad += std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8); // N near the 64-bit maximum
    std::string appendedMin = "garbage garbage garbage garbage ";
    appendedMin += std::string("\x00\x00\x00\x00\x00\x00\x00\x80", 8); // N = INT64_MIN
    // The parser accepts three or six fields after a name, so four must be refused rather than
    // read as the short form with something left over.
    const std::string fourFields = craftArchive(leadIn() + "Fn_0:a.xml\t1\t2\t3\t4\r\n", padFiller(zlibCompress("x")));
    const std::string longLine =
        craftArchive(leadIn() + "Fn_0:" + std::string(2100, 'n') + "\t1\t0\t0\r\n", padFiller(zlibCompress("x")));
    // Offset 28 holds the header size in the newer layout: 4 prefix bytes, 16 of token and two
    // 4-byte values come first. The bytes written give -16 here and 0x40000000, or 1 GiB, in the
    // next case.
    std::string negativeHeader = good;
    negativeHeader.replace(28, 4, std::string("\xf0\xff\xff\xff", 4));
    std::string hugeHeader = good;
    hugeHeader.replace(28, 4, std::string("\x00\x00\x00\x40", 4));

    struct Case {
        const char* what;
        std::string archive;
        std::string password;
        int open;
        int extract; // -1: not reached
    };
    // The version 104 and 200 rows change only the clear number while the body stays enciphered in
    // the newer way, so they pass only if the reader picks that cipher for them. Cutting 64 bytes
    // removes the last two 32-byte blocks: the header survives and the end of the compressed
    // stream is lost.
    const std::vector<Case> cases = {
        {"empty input", "", kPassword, atc::kAtcNotArchive, -1},
        {"random text", "this is not an archive at all, just text", kPassword, atc::kAtcNotArchive, -1},
        {"appended length beyond input", appendedBad, kPassword, atc::kAtcNotArchive, -1},
        {"appended length negative", appendedMin, kPassword, atc::kAtcNotArchive, -1},
        {"wrong password", good, "not the password", atc::kAtcWrongPassword, -1},
        {"marked broken", patched(4, "_Atc_Broken_Data"), kPassword, atc::kAtcBroken, -1},
        {"four fields after the name", fourFields, kPassword, atc::kAtcBadHeader, -1},
        {"header line over 2047 characters", longLine, kPassword, atc::kAtcBadHeader, -1},
        {"negative header size", negativeHeader, kPassword, atc::kAtcBadHeader, -1},
        {"header size beyond the input", hugeHeader, kPassword, atc::kAtcBadHeader, -1},
        {"input ends inside the header", good.substr(0, 100), kPassword, atc::kAtcBadHeader, -1},
        {"version 106", version(106), kPassword, atc::kAtcUnsupportedVersion, -1},
        {"version 199", version(199), kPassword, atc::kAtcUnsupportedVersion, -1},
        {"version 200 reads as the newer format", version(200), kPassword, atc::kAtcOk, atc::kAtcOk},
        {"version 104 reads as the newer format", version(104), kPassword, atc::kAtcOk, atc::kAtcOk},
        {"corrupt data", corrupt, kPassword, atc::kAtcOk, atc::kAtcZlibError},
        {"data cut short", good.substr(0, good.size() - 64), kPassword, atc::kAtcOk, atc::kAtcZlibError},
        {"older format, wrong password", legacy, "not the password", atc::kAtcWrongPassword, -1},
        {"older format, corrupt data", legacyCorrupt, kPassword, atc::kAtcOk, atc::kAtcZlibError},
        {"older format, data cut short", legacy.substr(0, legacy.size() - 64), kPassword, atc::kAtcOk,
         atc::kAtcZlibError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Opened opened = openAndExtract(c.archive, c.password);
        EXPECT_EQ(opened.code, c.open);
        // Rows with -1 stop at open, where openAndExtract makes no extraction call, so there is no
        // second code to compare.
        if (c.extract >= 0) {
            EXPECT_EQ(opened.extractCode, c.extract);
        }
    }
}

TEST_F(ATCUnlockerTest, WrongPasswordRewindsAndClearsTheStream)
{
    std::istringstream in(writeArchive({"abc"}));
    ATCUnlocker unlocker;
    EXPECT_EQ(unlocker.open(in, std::string("wrong")), atc::kAtcWrongPassword);
    // After a refused password the stream must be usable again from position 0, so that a caller
    // can try another password on it without reopening. No entries may be left from the failed
    // attempt either.
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.tellg(), 0);
    EXPECT_EQ(unlocker.getEntryLength(), 0u);
}

TEST_F(ATCUnlockerTest, NullPasswordOnlyChecksThePrefix)
{
    std::istringstream in(writeArchive({"abc"}));
    ATCUnlocker unlocker;
    // With a null password open returns 0 but lists no entries and prepares no decryption. A
    // result of 0 therefore does not by itself mean that extraction can follow.
    EXPECT_EQ(unlocker.open(in, static_cast<const uint8_t*>(nullptr)), 0);
    EXPECT_EQ(unlocker.getEntryLength(), 0u);
    std::ostringstream out;
    EXPECT_EQ(unlocker.extractFileData(out, in, 3), atc::kAtcZlibError); // nothing was started
}

TEST_F(ATCUnlockerTest, GetEntryOutOfRange)
{
    std::istringstream in(writeArchive({"a", "b"}));
    ATCUnlocker unlocker;
    ASSERT_EQ(unlocker.open(in, kPassword), 0);
    ATCFileEntry entry;
    // With two entries the valid indexes are 0 and 1. The count itself, a negative index and a
    // null target all give the same code.
    EXPECT_EQ(unlocker.getEntry(&entry, 1), 0);
    EXPECT_EQ(entry.name, "entry1.xml");
    EXPECT_EQ(unlocker.getEntry(&entry, 2), atc::kAtcIndexOutOfRange);
    EXPECT_EQ(unlocker.getEntry(&entry, -1), atc::kAtcIndexOutOfRange);
    EXPECT_EQ(unlocker.getEntry(nullptr, 0), atc::kAtcIndexOutOfRange);
}

TEST_F(ATCUnlockerTest, PrefixTryLimitAndSelfDestruction)
{
    // The first prefix byte is the sub-version, the third the try limit and the fourth the
    // self-destruction flag. A try limit outside 1 to 10 leaves the default of 3, and a flag byte
    // of 2 counts as set just as 1 would.
    struct Case {
        uint8_t prefix[4];
        int tryLimit;
        bool flag;
    };
    const Case cases[] = {
        {{5, 0, 7, 1}, 3, false}, // sub-version 5 and below: bytes ignored
        {{6, 0, 0, 0}, 3, false}, // try limit outside 1..10
        {{6, 0, 11, 0}, 3, false},  {{6, 0, 1, 2}, 1, true},
        {{6, 0, 10, 0}, 10, false}, {{0x80, 0, 7, 1}, 3, false}, // sub-version is signed: -128
    };
    const std::string header = leadIn() + "Fn_0:a\t1\t0\t719163\r\n";
    for (const Case& c : cases) {
        // The label joins sub-version and try limit in one number: prefix {6, 0, 11, 0} shows up
        // as 6011.
        SCOPED_TRACE(int(c.prefix[0]) * 1000 + c.prefix[2]);
        std::istringstream in(craftArchive(header, padFiller(zlibCompress("x")), 105, kPassword, c.prefix));
        ATCUnlocker unlocker;
        ASSERT_EQ(unlocker.open(in, kPassword), 0);
        EXPECT_EQ(unlocker.passwd_try_limit(), c.tryLimit);
        EXPECT_EQ(unlocker.self_destruction(), c.flag);
    }
}

TEST_F(ATCUnlockerTest, ReadsTheAppendedForm)
{
    const std::string content = sampleContent(500);
    const std::string archive = writeArchive({content});
    std::string combined = "some other file in front\n" + archive;
    // The length covers the archive alone, without the text in front or these 8 bytes, so the
    // reader can find the start by counting back from the end.
    const uint64_t n = archive.size();
    for (int i = 0; i < 8; ++i)
        combined += char(uint8_t(n >> (8 * i)));
    const Opened opened = openAndExtract(combined);
    EXPECT_EQ(opened.code, 0);
    EXPECT_EQ(opened.extractCode, 0);
    EXPECT_EQ(opened.content, content);

    // Only the plain token is accepted in this form.
    std::string broken = combined;
    broken.replace(26 + 4, 16, "_Atc_Broken_Data");
    EXPECT_EQ(openAndExtract(broken).code, atc::kAtcNotArchive);
}

TEST_F(ATCUnlockerTest, ExtractionHandsOutTheContentInOrderOverManyCalls)
{
    const std::string content = sampleContent(10000);
    std::istringstream in(writeArchive({content}));
    ATCUnlocker unlocker;
    ASSERT_EQ(unlocker.open(in, kPassword), 0);
    std::ostringstream out;
    // These steps add up to 4032 of the 10000 bytes and match neither the block size nor each
    // other, so decrypted and decompressed data has to be carried over between calls.
    for (int64_t step : {1, 31, 1000, 3000})
        ASSERT_EQ(unlocker.extractFileData(out, in, step), 0);
    // More than what is left: the rest, and still success.
    ASSERT_EQ(unlocker.extractFileData(out, in, 1 << 20), 0);
    EXPECT_EQ(out.str(), content);
    EXPECT_EQ(unlocker.extractFileData(out, in, 10), 0); // after the end: nothing more
    EXPECT_EQ(out.str().size(), content.size());
    // Closing an unlocker that is already closed still reports success.
    EXPECT_EQ(unlocker.close(), 0);
    EXPECT_EQ(unlocker.close(), 0);
}

// A compressed stream whose length is a multiple of the block has no filler; when its last byte
// happens to look like filler (a 1) it must not be cut off.
TEST_F(ATCUnlockerTest, StreamEndingOnABlockBoundaryIsNotCutByTheFillerRule)
{
    std::string content;
    std::string compressed;
    // Looks for content whose compressed form fills whole blocks and ends in byte 1. If endings
    // were evenly spread, about one seed in 32 * 256 = 8192 would fit, so the limit leaves ample
    // room. The search is deterministic and stops at the same seed for the same zlib output.
    for (uint32_t seed = 1; seed < 200000; ++seed) {
        content = sampleContent(40 + seed % 200, seed);
        compressed = zlibCompress(content);
        if (compressed.size() % 32 == 0 && uint8_t(compressed.back()) == 1)
            break;
    }
    // The loop can also end because the seeds ran out; these two checks stop the test then,
    // instead of letting it run on unsuitable data.
    ASSERT_EQ(compressed.size() % 32, 0u);
    ASSERT_EQ(uint8_t(compressed.back()), 1);
    for (int32_t version : {105, 103}) {
        SCOPED_TRACE(version);
        // The declared size must be the real one, because the single-entry reader below compares
        // it with what comes out of the stream.
        const std::string header = leadIn() + "Fn_0:a.xml\t" + std::to_string(content.size()) + "\t0\t719163\r\n";
        const std::string archive = craftArchive(header, compressed, version);
        const Opened opened = openAndExtract(archive);
        ASSERT_EQ(opened.code, 0);
        EXPECT_EQ(opened.extractCode, 0);
        EXPECT_EQ(opened.content, content);
        const auto single =
            atcReadSingleEntry(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), kPassword, 1 << 20);
        EXPECT_EQ(single.code, 0);
    }
}

// Cut anywhere, an archive never opens and extracts as a success, and never hangs.
TEST_F(ATCUnlockerTest, EveryTruncationFails)
{
    for (int32_t version : {105, 103}) {
        const std::string archive = writeArchive({sampleContent(700)}, version);
        // The full length is left out because it would succeed. Length 0 is included, so an empty
        // range is covered too.
        for (size_t length = 0; length < archive.size(); ++length) {
            SCOPED_TRACE(std::to_string(version) + " cut at " + std::to_string(length));
            const auto result =
                atcReadSingleEntry(reinterpret_cast<const uint8_t*>(archive.data()), length, kPassword, 1 << 20);
            EXPECT_NE(result.code, 0);
            // A failed read must not hand out the part it had already decompressed.
            EXPECT_TRUE(result.bytes.empty());
        }
    }
}

TEST(AtcHeader, ParsesEntryLines)
{
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        size_t count;
    };
    const std::string lead = leadIn();
    // The line limit counts the closing CR: "Fn_0:" has 5 characters, the three tab-separated
    // fields 6 and the CR 1, which makes the 12 subtracted here. 2047 characters pass and 2048
    // fail.
    const std::vector<Case> cases = {
        {"no line at all", "", false, 0},
        {"only CR lines", "\r\n\r\n", false, 0},
        {"no entries", lead, true, 0},
        {"three fields", lead + "Fn_0:a\t5\t1\t719163\r\n", true, 1},
        {"six fields", lead + "Fn_0:a\t5\t1\t719163\t0\t719164\t1000\r\n", true, 1},
        {"four fields", lead + "Fn_0:a\t5\t1\t2\t3\r\n", false, 0},
        {"no fields", lead + "Fn_0:a\r\n", false, 0},
        {"no colon", lead + "Fn_0a\t5\t1\t2\r\n", false, 0},
        {"2047 characters", lead + "Fn_0:" + std::string(2047 - 12, 'x') + "\t1\t0\t0\r", true, 1},
        {"2048 characters", lead + "Fn_0:" + std::string(2048 - 12, 'x') + "\t1\t0\t0\r", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vector starts with one entry so that a parser which cleared it would be noticed. For
        // refused headers the size must still be 1, so nothing may be appended before the failure.
        std::vector<ATCFileEntry> entries(1); // parsing appends
        EXPECT_EQ(atc::parseHeader(c.text, entries), c.ok);
        EXPECT_EQ(entries.size(), 1 + c.count);
    }
}

TEST(AtcHeader, EntryFieldsAndTimeStamps)
{
    // The three entries cover the six-field form with unreadable parts, the short three-field
    // form, and times at the edge of the range. The "U_" lines are paired with them by number,
    // with or without text after the name.
    const std::string text = leadIn() + "Fn_0:first.xml\t*\tzz\t719163\t0\t719164\t61000\r\n"
                                        "Fn_1:second.xml\t12\t7\t719163\r\n"
                                        "Fn_2:third\t3\t0\t744018\t0\tx\t0\r\n"
                                        "U_0:first-u8\tignored\r\n"
                                        "U_1:second-u8\r\n"
                                        "U_2:third-u8\tq\r\n";
    std::vector<ATCFileEntry> entries;
    ASSERT_TRUE(atc::parseHeader(text, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "first.xml");
    EXPECT_EQ(entries[0].name_utf8, "first-u8");
    EXPECT_EQ(entries[0].size, -1);      // "*"
    EXPECT_EQ(entries[0].attribute, -1); // unreadable
    EXPECT_EQ(entries[0].first_time, 0); // day 719163, 0 ms: 1 January 1970
    // One day past 719163 gives 86400 seconds, and 61000 ms add 61.
    EXPECT_EQ(entries[0].second_time, 86400 + 61);
    EXPECT_EQ(entries[1].size, 12);
    EXPECT_EQ(entries[1].name_utf8, "second-u8");
    // The short form has a single time value: as a day, 719163 gives 0 seconds, and as
    // milliseconds it gives 719 whole seconds.
    EXPECT_EQ(entries[1].first_time, 719); // one value as both day and milliseconds
    EXPECT_EQ(entries[1].second_time, 719);
    // 2038-01-19 and later wrap through 32 bits instead of overflowing; an unreadable day is -1.
    EXPECT_EQ(entries[2].first_time, int32_t(uint32_t(int64_t(744018 - 719163) * 86400)));
    // The unreadable day gives -719164 * 86400 = -62135769600, which reduced to 32 bits is
    // -2006227456.
    EXPECT_EQ(entries[2].second_time, int32_t(uint32_t(int64_t(-1 - 719163) * 86400)));

    // Without matching "U_" lines every UTF-8 name is empty.
    std::vector<ATCFileEntry> unpaired;
    // Two entries but only one "U_" line: entry 0 loses its UTF-8 name as well, although a line
    // with its number exists.
    ASSERT_TRUE(atc::parseHeader(leadIn() + "Fn_0:a\t1\t0\t0\r\nFn_1:b\t1\t0\t0\r\nU_0:a\t\r\n", unpaired));
    ASSERT_EQ(unpaired.size(), 2u);
    EXPECT_EQ(unpaired[0].name_utf8, "");
    EXPECT_EQ(unpaired[1].name_utf8, "");
}

} // namespace
