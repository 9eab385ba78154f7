#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Decoders for data embedded in resource files (tile-map layers, particle pictures).
class DataDecoding {
public:
    // Standard base64; white space anywhere is skipped, "=" padding only at the end. False for
    // any other character, a misplaced "=" or a length that is not a whole number of groups.
    static bool base64Decode(std::string_view text, std::vector<uint8_t>& out);

    enum class Wrapper { Zlib, Gzip };
    // Inflates at most `limit` bytes. False on a stream error. `complete` tells whether the
    // stream ended within the limit (a truncated stream or one longer than the limit is not
    // complete), so a caller that knows the size asks for size + 1 and checks both.
    static bool inflateBounded(const uint8_t* data, size_t size, Wrapper wrapper, size_t limit,
                               std::vector<uint8_t>& out, bool& complete);
};

} // namespace engine
