#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Utility/archive/ATCFileEntry.h"

// The archive's decrypted header text: reading its entry lines and writing them.
namespace atc {

// Appends the entries listed in `text` to `entries`. False when the text has no line at all, a
// line longer than the format allows, or an "Fn_" line that cannot be read; `entries` is then
// left as it was.
bool parseHeader(std::string_view text, std::vector<ATCFileEntry>& entries);

// The header text of the given entries, with `createTime` (seconds since 1970) as local time.
std::string buildHeader(const std::vector<ATCFileEntry>& entries, int64_t createTime);

// Seconds since 1970 from the format's day number and milliseconds of the day, wrapped to 32 bits.
int32_t timeFromDayMs(int64_t day, int64_t milliseconds);
// The format's day number and milliseconds of the day (UTC) of a time in seconds since 1970.
void dayMsFromTime(int64_t time, int64_t& day, int64_t& milliseconds);

// Leading decimal number of `field` (optional sign); false when there is none or it overflows.
bool readNumber(std::string_view field, int64_t& value);

} // namespace atc
