/*
 * Converts between the archive's decrypted header text and a list of file entries. parseHeader
 * sorts the lines by prefix, reads name, size, attribute and times from the "Fn_" lines, and takes
 * the UTF-8 names from the "U_" lines. buildHeader writes both listings, each behind the same
 * lead-in. The two directions share the day and millisecond conversion at their centre. Nothing is
 * kept between calls, and the string views used while parsing point into the caller's text.
 */
#include "Utility/archive/AtcHeader.h"

#include <ctime>
#include <limits>

#include "Utility/archive/AtcFormat.h"

namespace atc {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// A field that does not read as a number counts as -1.
int64_t numberOr(std::string_view field, int64_t fallback)
{
    int64_t value = 0;
    return readNumber(field, value) ? value : fallback;
}

int32_t int32Or(std::string_view field)
{
    // A number outside 32 bits counts as unreadable; plain narrowing would turn 4294967296 into 0.
    const int64_t value = numberOr(field, -1);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return -1;
    return int32_t(value);
}

// Yields at least one field, and a trailing TAB adds an empty one, so callers can test the exact
// count. The views stay valid only as long as `text` does.
std::vector<std::string_view> splitTabs(std::string_view text)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = text.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, tab - start));
        start = tab + 1;
    }
}

// Name between the first ':' and the next TAB; the rest after that TAB goes to `rest`.
bool splitNameLine(std::string_view line, std::string_view& name, std::string_view& rest, bool& hasRest)
{
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Only the first ':' separates, so a name may itself contain colons.
    const std::string_view afterColon = line.substr(colon + 1);
    const size_t tab = afterColon.find('\t');
    hasRest = tab != std::string_view::npos;
    name = hasRest ? afterColon.substr(0, tab) : afterColon;
    rest = hasRest ? afterColon.substr(tab + 1) : std::string_view();
    return true;
}

bool readEntryLine(std::string_view line, ATCFileEntry& entry)
{
    std::string_view name;
    std::string_view rest;
    bool hasRest = false;
    if (!splitNameLine(line, name, rest, hasRest) || !hasRest)
        return false;
    const std::vector<std::string_view> fields = splitTabs(rest);
    // The name is already split off, so six fields are size, attribute and two day/millisecond
    // pairs. The line's CR is still on the last field, where readNumber stops at it.
    if (fields.size() != 3 && fields.size() != 6)
        return false;
    entry.name = std::string(name);
    // The "*" that appendDetail writes for a negative size does not read as a number, so it comes
    // back as -1.
    entry.size = numberOr(fields[0], -1);
    entry.attribute = int32Or(fields[1]);
    if (fields.size() == 6) {
        entry.first_time = timeFromDayMs(numberOr(fields[2], -1), numberOr(fields[3], -1));
        entry.second_time = timeFromDayMs(numberOr(fields[4], -1), numberOr(fields[5], -1));
    } else {
        const int64_t v = numberOr(fields[2], -1);
        entry.first_time = timeFromDayMs(v, v);
        entry.second_time = entry.first_time;
    }
    return true;
}

std::string utf8Name(std::string_view line)
{
    std::string_view name;
    std::string_view rest;
    bool hasRest = false;
    if (!splitNameLine(line, name, rest, hasRest))
        return std::string();
    if (!hasRest && !name.empty() && name.back() == '\r')
        name.remove_suffix(1); // a line without further fields still ends in CR LF
    return std::string(name);
}

// Writes the six-field layout that readEntryLine accepts, and ends the line.
void appendDetail(std::string& out, const ATCFileEntry& entry)
{
    out += entry.size < 0 ? std::string("*") : std::to_string(entry.size);
    out += '\t';
    out += std::to_string(entry.attribute);
    for (int64_t t : {int64_t(entry.first_time), int64_t(entry.second_time)}) {
        int64_t day = 0;
        int64_t ms = 0;
        dayMsFromTime(t, day, ms);
        out += '\t';
        out += std::to_string(day);
        out += '\t';
        out += std::to_string(ms);
    }
    out += "\r\n";
}

std::string leadIn(int64_t createTime)
{
    char date[64] = "";
    const std::time_t t = std::time_t(createTime);
    std::tm local{};
    // If the time cannot be converted, the date stays an empty string and the header is still
    // written.
    if (localtime_r(&t, &local) != nullptr)
        std::strftime(date, sizeof(date), "%Y/%m/%d %H:%M:%S", &local);
    // The check word goes first so that it falls in the first cipher block, where the reader
    // expects it. The "\n\r\n" endings leave a line holding only CR, which parseHeader skips.
    std::string text(kCheckWord, kCheckWordSize);
    text += ":AttacheCase\n\r\nLastDateTime:";
    text += date;
    text += "\n\r\n";
    return text;
}

} // namespace

bool readNumber(std::string_view field, int64_t& value)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    const size_t firstDigit = i;
    uint64_t magnitude = 0;
    // A negative number may reach 2^63, one more than a positive one, so that the lowest int64_t
    // can be read.
    const uint64_t limit =
        negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        const uint64_t digit = uint64_t(field[i] - '0');
        // Testing before multiplying keeps the magnitude within the limit. With 922337203685477580
        // read so far and a positive sign, a next digit 7 passes and 8 is refused.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // A lone sign or a field without digits fails. Whatever follows the digits is ignored, so "12"
    // with a trailing CR reads as 12.
    if (i == firstDigit)
        return false;
    // Negating while still unsigned avoids signed overflow for a magnitude of 2^63.
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

// Milliseconds are cut to whole seconds: day 719164 with 1500 ms gives 86401, and day 719162 with
// 0 ms gives -86400.
int32_t timeFromDayMs(int64_t day, int64_t milliseconds)
{
    // The stored form is 32-bit seconds; compute wide and wrap explicitly rather than overflow.
    const uint64_t wide =
        (uint64_t(day) - uint64_t(kDayOf1970)) * uint64_t(kSecondsPerDay) + uint64_t(milliseconds / 1000);
    return int32_t(uint32_t(wide));
}

void dayMsFromTime(int64_t time, int64_t& day, int64_t& milliseconds)
{
    // Floor division keeps times before 1970 consistent with their time of day.
    int64_t days = time / kSecondsPerDay;
    int64_t secondOfDay = time % kSecondsPerDay;
    // C++ division rounds toward zero, so a negative remainder borrows one day: time -1 becomes
    // day 719162 and 86399000 ms.
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --days;
    }
    day = days + kDayOf1970;
    milliseconds = secondOfDay * 1000;
}

bool parseHeader(std::string_view text, std::vector<ATCFileEntry>& entries)
{
    std::vector<std::string_view> fileLines;
    std::vector<std::string_view> utf8Lines;
    bool anyLine = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // For a last line without a newline this steps past the end of the text, which stops the
        // loop.
        start = end + 1;
        if (line.size() > kMaxHeaderLine)
            return false;
        // Separator lines do not count as content, so a text made up only of them is rejected.
        if (line == "\r")
            continue;
        anyLine = true;
        if (line.substr(0, 3) == "Fn_")
            fileLines.push_back(line);
        else if (line.substr(0, 2) == "U_")
            utf8Lines.push_back(line);
    }
    if (!anyLine)
        return false;
    // Entries are gathered apart and appended at the end, because a later line can still fail.
    std::vector<ATCFileEntry> parsed;
    parsed.reserve(fileLines.size());
    // The lines are matched by position; the number after the prefix is not read. When the counts
    // differ, no UTF-8 name is filled in, but the entries are still accepted.
    const bool paired = fileLines.size() == utf8Lines.size();
    for (size_t i = 0; i < fileLines.size(); ++i) {
        ATCFileEntry entry;
        if (!readEntryLine(fileLines[i], entry))
            return false;
        if (paired)
            entry.name_utf8 = utf8Name(utf8Lines[i]);
        parsed.push_back(std::move(entry));
    }
    entries.insert(entries.end(), parsed.begin(), parsed.end());
    return true;
}

// Names go in unescaped, so they must hold no TAB or newline, which end a name or a line when read
// back.
std::string buildHeader(const std::vector<ATCFileEntry>& entries, int64_t createTime)
{
    const std::string lead = leadIn(createTime);
    std::string text = lead;
    for (size_t i = 0; i < entries.size(); ++i) {
        text += "Fn_" + std::to_string(i) + ":" + entries[i].name + "\t";
        appendDetail(text, entries[i]);
    }
    // The UTF-8 byte order mark sits in front of the repeated lead-in, so it never hides a "U_"
    // prefix from parseHeader.
    text += "\xEF\xBB\xBF";
    text += lead;
    for (size_t i = 0; i < entries.size(); ++i) {
        text += "U_" + std::to_string(i) + ":" + entries[i].name_utf8 + "\t";
        appendDetail(text, entries[i]);
    }
    return text;
}

} // namespace atc
