#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Utility/archive/AtcResult.h"

// The one way the game reads its single-entry archives (localized text tables, master data):
// open, require exactly one entry, extract it with a size cap and return the bytes actually produced.
struct AtcEntryResult {
    int code = 0;               // 0 success, else an atc::AtcResult code
    std::vector<uint8_t> bytes; // the entry's content; empty unless code is 0
};

// `archive` may be null when `size` is 0. An entry whose declared size is negative or above
// `maxSize` is refused (kAtcEntrySizeBad) without inflating anything.
AtcEntryResult atcReadSingleEntry(const uint8_t* archive, size_t size, const std::string& password, size_t maxSize);

// The same for a file on disk (kAtcFileUnreadable when it cannot be opened).
AtcEntryResult atcReadSingleEntryFile(const std::string& path, const std::string& password, size_t maxSize);
