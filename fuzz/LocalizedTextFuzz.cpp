// Arbitrary bytes as a localized text table (".strings"): parsing must never crash or hang, a
// broken entry is reported on a line the text has, and a table read without fault reads the same
// when its entries are written back in the plain quoted form.

#include "Utility/kputil/Localization.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c; break;
        }
    }
    return out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    Localization::Table table;
    int brokenLine = 0;
    const bool whole = Localization::parseStrings(content, table, &brokenLine);
    const int lines = 1 + static_cast<int>(std::count(content.begin(), content.end(), '\n'));
    if (whole ? brokenLine != 0 : (brokenLine < 1 || brokenLine > lines)) {
        __builtin_trap();
    }
    if (!whole) {
        return 0;
    }
    std::string written;
    for (const auto& [key, value] : table) {
        written += quoted(key) + " = " + quoted(value) + ";\n";
    }
    Localization::Table again;
    if (!Localization::parseStrings(written, again) || again != table) {
        __builtin_trap();
    }
    return 0;
}
