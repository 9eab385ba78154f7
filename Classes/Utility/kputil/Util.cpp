/*
 * Formats and parses text, converts dates, makes folders, unpacks packages and hands out rolling
 * ids, through one instance made on first use. Date texts are cut at fixed positions by readField,
 * which leaves the digits to StringToInt; getLocalTimeSec then turns the record into seconds. The
 * two id counters are the only state, and deleteInstance drops them, so ids start over with the
 * next instance.
 */
#include "Utility/kputil/Util.h"

#include "Utility/kputil/ZipUnpacker.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

std::unique_ptr<Util>& instanceSlot()
{
    static std::unique_ptr<Util> instance;
    return instance;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int readField(const std::string& text, size_t pos, size_t length)
{
    // substr throws when the position lies beyond the end, so a text too short for the field is
    // answered here.
    if (pos >= text.size())
        return 0;
    return Util::getInstance()->StringToInt(text.substr(pos, length));
}

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

Util* Util::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new Util());
    return slot.get();
}

void Util::deleteInstance()
{
    instanceSlot().reset();
}

std::string Util::sprintfString(const char* format, ...)
{
    if (format == nullptr)
        return std::string();
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so the first pass runs on a copy and the second, which
    // writes, on the original.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        // vsnprintf also writes a terminator, which its returned length does not count.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        if (std::vsnprintf(buffer.data(), buffer.size(), format, args) == length)
            result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}

std::string Util::IntToString(int value)
{
    return std::to_string(value);
}

int Util::StringToInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return 0;
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // The limit is one above INT_MAX so that the digits of -2147483648 still pass. Leaving as
        // soon as it is exceeded keeps a long run of digits from overflowing the product. A
        // positive 2147483648 gets past this test and is clamped at the last return.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return negative ? INT_MIN : INT_MAX;
    }
    if (negative)
        return static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

int Util::StringToInt(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;
    return StringToInt(std::string(text));
}

struct tm Util::getTimeFmt(const std::string& text)
{
    struct tm when {};
    if (text.empty())
        return when;
    // "2024/03/05 06:07:08" gives year 124, month 2, day 5 and the time fields 6, 7 and 8.
    when.tm_year = readField(text, 0, 4) - 1900;
    when.tm_mon = readField(text, 5, 2) - 1;
    when.tm_mday = readField(text, 8, 2);
    when.tm_hour = readField(text, 11, 2);
    when.tm_min = readField(text, 14, 2);
    when.tm_sec = readField(text, 17, 2);
    return when;
}

time_t Util::getLocalTimeSec(const std::string& text)
{
    if (text.empty())
        return 0;
    struct tm when = getTimeFmt(text);
    // Let the zone rules decide whether daylight saving applies; a fixed 0 would put summer
    // dates an hour off in zones that observe it.
    when.tm_isdst = -1;
    const time_t seconds = std::mktime(&when);
    // mktime reports failure as -1, which becomes 0, the same answer as for an empty text.
    return seconds == static_cast<time_t>(-1) ? 0 : seconds;
}

std::string Util::getLocalTimeText(time_t seconds, const char* format)
{
    struct tm when {};
    if (format == nullptr || ::localtime_r(&seconds, &when) == nullptr)
        return std::string();
    char buffer[128];
    // When the result and its terminator do not fit, strftime returns 0 and leaves the buffer
    // undefined; building the string from the length then gives an empty text.
    const size_t length = std::strftime(buffer, sizeof buffer, format, &when);
    return std::string(buffer, length);
}

std::string Util::diffTimeFmt(long from, long to)
{
    long long d = static_cast<long long>(to) - static_cast<long long>(from);
    if (d < 0)
        d = 0;
    char buffer[64];
    // 3725 seconds give "01:02:05" and 360000 give "100:00:00", as the width of 2 is only a
    // minimum.
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", d / 3600, (d % 3600) / 60, d % 60);
    return buffer;
}

bool Util::createDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    // Owner-writable only: the package folders hold master data and images the game trusts,
    // and the process-wide file-creation mask is left alone (other threads write files too).
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // mkdir also reports EEXIST for a plain file of that name, so this check decides whether a
    // folder is really there.
    return isDirectory(path);
}

std::string Util::changeCode(const std::string& text, const std::string& pattern, const std::string& replacement)
{
    // find matches an empty pattern at every position, so the loop below would never end.
    if (pattern.empty())
        return text;
    std::string result = text;
    size_t pos = 0;
    while ((pos = result.find(pattern, pos)) != std::string::npos) {
        result.replace(pos, pattern.size(), replacement);
        pos += replacement.size();
    }
    return result;
}

int Util::getUniqueNumToPlus()
{
    // The counter starts at 0 and steps before it is returned, and the wrap goes to 1, so 0 is
    // never handed out.
    m_UniquePlus = m_UniquePlus >= 999 ? 1 : m_UniquePlus + 1;
    return m_UniquePlus;
}

int Util::getUniqueNumToMinus()
{
    m_UniqueMinus = m_UniqueMinus <= -999 ? -1 : m_UniqueMinus - 1;
    return m_UniqueMinus;
}

bool Util::unzip(const std::string& folder, const std::string& zipName)
{
    return ZipUnpacker::unpack(folder + "/" + zipName, folder) == ZipUnpacker::Result::Ok;
}
