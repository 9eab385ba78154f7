#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Picture size from a PNG header: the signature, then the IHDR chunk that must come first.
// Only the header is read, so placeholder pictures of any size cost a few bytes to measure.
class PngInfo {
public:
    // False (and 0 x 0) when the bytes are not a PNG with a sane IHDR chunk.
    static bool readSize(const uint8_t* data, size_t size, int& width, int& height);
    static bool readSize(const std::vector<uint8_t>& bytes, int& width, int& height)
    {
        return readSize(bytes.data(), bytes.size(), width, height);
    }
    // A path as it stands (already resolved); reads only the first bytes of the file.
    static bool readFileSize(const std::string& path, int& width, int& height);
};

} // namespace engine
