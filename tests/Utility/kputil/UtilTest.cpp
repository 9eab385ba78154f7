/*
 * Runs the Util singleton's number parsing, text formatting, rolling ids, date conversion and
 * folder creation against exact expected results, then the Timer and the base64 pair. Most tests
 * walk a table of inputs through one call. The Util instance, the engine clock and the time zone
 * are shared by the whole process, so the id test starts from a new instance, the zone is set per
 * block and the clock goes back to system time when its test ends.
 */
#include "Utility/kputil/Util.h"
#include "Utility/kputil/Base64.h"
#include "Utility/kputil/Timer.h"
#include "support/ScopedTimeZone.h"

#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ScopedTimeZone = testing_support::ScopedTimeZone;

TEST(UtilTest, StringToIntReadsLikeAStream)
{
    // Leading blanks are skipped, one sign may touch the digits, and reading stops at the first
    // other character. So "- 5" gives 0, "0x10" gives the 0 before the x, and "007" is decimal. A
    // number beyond the int range is clamped to the nearer limit.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"12ab", 12},
        {"", 0},
        {"abc", 0},
        {"  42", 42},
        {"-17x", -17},
        {"+5", 5},
        {"- 5", 0},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"007", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::getInstance()->StringToInt(std::string(c.text)), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(Util::getInstance()->StringToInt(c.text), c.expected) << '"' << c.text << '"';
    }
    // A null pointer counts as text without a number; building a std::string from it would be
    // undefined behavior.
    EXPECT_EQ(Util::getInstance()->StringToInt(static_cast<const char*>(nullptr)), 0);
}

TEST(UtilTest, TextFormatting)
{
    Util* u = Util::getInstance();
    EXPECT_EQ(u->sprintfString("%s-%03d", "a", 7), "a-007");
    // Far longer than a typical stack buffer, so a result cut at a fixed size would show.
    EXPECT_EQ(u->sprintfString("%s", std::string(5000, 'x').c_str()).size(), 5000u);
    // INT_MIN is spelled as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(u->IntToString(-2147483647 - 1), "-2147483648");

    // 3725 s is 1 * 3600 + 2 * 60 + 5. Hours do not roll over into days (360000 / 3600 = 100), and
    // an end before the start gives zero, not a negative time.
    const struct {
        long from, to;
        const char* expected;
    } diffs[] = {
        {0, 3725, "01:02:05"},    {10, 10, "00:00:00"}, {20, 10, "00:00:00"},
        {0, 360000, "100:00:00"}, {0, 59, "00:00:59"},
    };
    for (const auto& d : diffs)
        EXPECT_EQ(u->diffTimeFmt(d.from, d.to), d.expected);

    // The text is scanned once from the left and matches do not overlap: in "aaa" the first two
    // letters become "b" and the last one stays. An empty pattern matches nothing.
    const struct {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    } swaps[] = {
        {"a<br>b<br>", "<br>", "\n", "a\nb\n"},
        {"banana", "a", "aa", "baanaanaa"}, // a replacement holding the pattern ends
        {"abc", "", "x", "abc"},
        {"aaa", "aa", "b", "ba"},
        {"", "a", "b", ""},
    };
    for (const auto& s : swaps)
        EXPECT_EQ(u->changeCode(s.text, s.pattern, s.replacement), s.expected);
}

TEST(UtilTest, RollingIdsWrapAfter999)
{
    // A new instance makes the first id 1, whatever other tests have drawn before.
    Util::deleteInstance();
    Util* u = Util::getInstance();
    // Drawing from both in turn shows that the counters are independent: a shared one would skip
    // numbers.
    for (int i = 1; i <= 999; ++i) {
        ASSERT_EQ(u->getUniqueNumToPlus(), i);
        ASSERT_EQ(u->getUniqueNumToMinus(), -i);
    }
    // The 1000th draw starts over at 1 and -1, so 0 is not handed out as an id.
    EXPECT_EQ(u->getUniqueNumToPlus(), 1);
    EXPECT_EQ(u->getUniqueNumToMinus(), -1);
}

TEST(UtilTest, ServerDateFieldsAtFixedPositions)
{
    // struct tm counts years from 1900 and months from 0, hence 124 and 2 for March 2024.
    const struct tm t = Util::getInstance()->getTimeFmt("2024/03/09 23:59:58");
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_mday, 9);
    EXPECT_EQ(t.tm_hour, 23);
    EXPECT_EQ(t.tm_min, 59);
    EXPECT_EQ(t.tm_sec, 58);
    const struct tm dashes = Util::getInstance()->getTimeFmt("2024-03-09 01:02:03");
    EXPECT_EQ(dashes.tm_mday, 9);
    EXPECT_EQ(dashes.tm_sec, 3);
    // Without any text the year stays 0 instead of becoming 0 - 1900.
    const struct tm empty = Util::getInstance()->getTimeFmt("");
    EXPECT_EQ(empty.tm_year, 0);
    EXPECT_EQ(empty.tm_mday, 0);
    // The month field holds only "0", which gives 0 - 1 = -1; the fields past the end read as 0.
    const struct tm shortText = Util::getInstance()->getTimeFmt("2024/0");
    EXPECT_EQ(shortText.tm_year, 124);
    EXPECT_EQ(shortText.tm_mon, -1);
    EXPECT_EQ(shortText.tm_hour, 0);
}

TEST(UtilTest, DateTextsAreLocalTime)
{
    Util* u = Util::getInstance();
    {
        // POSIX zone strings count westward, so "JST-9" is nine hours ahead of UTC.
        ScopedTimeZone tokyo("JST-9");
        // 23:59:59 and 00:00:00 local on both sides of a day boundary are one second apart,
        // and 00:00 Tokyo is 15:00 UTC of the day before.
        const time_t before = u->getLocalTimeSec("2024/02/29 23:59:59");
        const time_t after = u->getLocalTimeSec("2024/03/01 00:00:00");
        EXPECT_EQ(after - before, 1);
        EXPECT_EQ(after, 1709218800); // 2024-02-29T15:00:00Z
        EXPECT_EQ(u->getLocalTimeText(after), "2024/03/01 00:00:00");
        EXPECT_EQ(u->getLocalTimeText(before, "%Y-%m-%d"), "2024-02-29");
    }
    {
        ScopedTimeZone utc("UTC0");
        // The same text as in Tokyo, but nine hours later: 1709218800 + 32400 = 1709251200.
        EXPECT_EQ(u->getLocalTimeSec("2024/03/01 00:00:00"), 1709251200);
        EXPECT_EQ(u->getLocalTimeText(1709251199), "2024/02/29 23:59:59");
    }
    {
        // A summer date in a zone with daylight saving: the zone's rules decide, not a fixed flag.
        ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
        // In July this zone is at UTC+2. With the daylight flag fixed at 0, noon would be taken as
        // UTC+1 and the result would be 3600 too large.
        EXPECT_EQ(u->getLocalTimeSec("2024/07/01 12:00:00"), 1719828000); // 10:00 UTC
        EXPECT_EQ(u->getLocalTimeText(1719828000), "2024/07/01 12:00:00");
    }
    EXPECT_EQ(u->getLocalTimeSec(""), 0);
}

TEST(UtilTest, CreateDirectoryMakesTheOneFolderAndReportsFailure)
{
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char base[] = "/tmp/kputil_mkdir_XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    // Only the folder itself is made: without its parent it is a failure.
    EXPECT_FALSE(Util::getInstance()->createDirectory(std::string(base) + "/a/b"));
    const std::string folder = std::string(base) + "/a";
    EXPECT_TRUE(Util::getInstance()->createDirectory(folder));
    EXPECT_TRUE(Util::getInstance()->createDirectory(folder)); // existing is no failure
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0002, 0u) << "not world-writable";
    // A file in the way is a failure, not a silent success.
    const std::string file = std::string(base) + "/file";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // The file blocks once as the parent and once as the path itself. The second case must be told
    // apart from an existing folder, which succeeds above.
    EXPECT_FALSE(Util::getInstance()->createDirectory(file + "/sub"));
    EXPECT_FALSE(Util::getInstance()->createDirectory(file));
    std::system(("rm -rf " + std::string(base)).c_str());
}

TEST(TimerTest, CountsMillisecondsOfTheEngineClock)
{
    engine::Clock& clock = engine::Clock::shared();
    // Start just below a 2^32 ms wrap of the 32-bit millisecond count.
    clock.useVirtual(4294967290LL * 1000);
    Timer timer;
    // 6 ms reach the wrap and 6.5 ms follow, so the 32-bit count runs from 4294967290 to 6. The
    // difference still has to be 12, with the half millisecond dropped.
    clock.advance(0.0125);
    EXPECT_EQ(timer.getMSec(), 12);
    EXPECT_EQ(timer.getSec(), 12); // milliseconds as well
    clock.advance(1.5);
    EXPECT_EQ(timer.getMSec(), 1512);
    timer.reset();
    EXPECT_EQ(timer.getMSec(), 0);
    clock.useSystem();
}

TEST(Base64Test, EncodesAndDecodesStandardVectors)
{
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        const std::string plain = c.plain;
        EXPECT_EQ(
            base64_encode(reinterpret_cast<const unsigned char*>(plain.data()), static_cast<unsigned>(plain.size())),
            c.encoded);
        EXPECT_EQ(base64_decode(c.encoded), plain);
    }
    // These bytes give the 6-bit values 63, 48, 3 and 62, which covers "/" and "+" as well as a
    // zero byte inside the data.
    const unsigned char high[] = {0xFF, 0x00, 0xFE};
    EXPECT_EQ(base64_encode(high, 3), "/wD+");
    // The explicit length keeps the zero byte from ending the expected string.
    EXPECT_EQ(base64_decode("/wD+"), std::string("\xFF\x00\xFE", 3));
    EXPECT_EQ(base64_decode("Zm9v*YmFy"), "foo"); // stops at a foreign character
}

} // namespace
