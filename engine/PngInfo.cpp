/*
 * Measures a PNG from its first 24 bytes without decoding the picture. readFileSize loads that
 * header and hands readSize the number of bytes it got, so a short file fails the same length
 * check as a short buffer. Both zero the outputs first, which leaves 0 x 0 on failure.
 */
#include "engine/PngInfo.h"

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;
// The format caps each dimension at 2^31 - 1; anything above is a broken file.
constexpr uint32_t kMaxDimension = 0x7FFFFFFFu;

uint32_t readBigEndian(const uint8_t* p)
{
    // Widening before the shift keeps a top byte of 0x80 or more out of a signed int's sign bit.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

} // namespace

bool PngInfo::readSize(const uint8_t* data, size_t size, int& width, int& height)
{
    width = 0;
    height = 0;
    if (data == nullptr || size < kHeaderBytes || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return false;
    // After the signature come the length at 8, the type at 12, the width at 16 and the height at
    // 20.
    const uint32_t chunkLength = readBigEndian(data + 8);
    if (chunkLength != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = readBigEndian(data + 16);
    const uint32_t h = readBigEndian(data + 20);
    if (w == 0 || h == 0 || w > kMaxDimension || h > kMaxDimension)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PngInfo::readFileSize(const std::string& path, int& width, int& height)
{
    width = 0;
    height = 0;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t header[kHeaderBytes];
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    return readSize(header, got, width, height);
}

} // namespace engine
