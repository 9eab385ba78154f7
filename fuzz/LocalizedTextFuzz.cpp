// Arbitrary bytes as a localized text table (".strings"): parsing must never crash or hang, a
// skipped line is reported as a line the text has, and each entry comes from one line of it.

#include "Utility/kputil/Localization.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    Localization::Table table;
    int skippedLine = -1;
    const bool whole = Localization::parseStrings(content, table, &skippedLine);
    const int lines = 1 + static_cast<int>(std::count(content.begin(), content.end(), '\n'));
    if (whole ? skippedLine != 0 : (skippedLine < 1 || skippedLine > lines))
        __builtin_trap();
    if (table.size() > static_cast<size_t>(lines))
        __builtin_trap();
    for (const auto& [key, value] : table) {
        // Key and value are pieces of one line (a value's "\n" pairs become single line feeds).
        if (key.find('\n') != std::string::npos || key.size() > content.size() || value.size() > content.size())
            __builtin_trap();
    }
    return 0;
}
