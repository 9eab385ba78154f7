#pragma once

#include <cstdint>
#include <string>

// One entry listed in an archive's header.
struct ATCFileEntry {
    std::string name;        // from the "Fn_" line
    std::string name_utf8;   // from the matching "U_" line; empty when the lines do not pair up
    int64_t size = -1;       // -1 when not given ("*") or unreadable
    int32_t attribute = -1;  // -1 when unreadable
    int32_t first_time = 0;  // seconds since 1970
    int32_t second_time = 0; // seconds since 1970
};
