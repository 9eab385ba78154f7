/*
 * Turns base64 text into bytes and inflates zlib or gzip data into a buffer of bounded size. The
 * base64 side looks characters up in a table built at compile time and packs four six-bit values
 * into three bytes; the inflate side offers zlib the whole input and the whole output buffer at
 * once. Both clear the caller's vector first, and after a failure it may hold the bytes decoded so
 * far.
 */
#include "engine/DataDecoding.h"

#include <zlib.h>

#include <array>
#include <limits>

namespace engine {
namespace {

constexpr int8_t kSkip = -2;
constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> makeTable()
{
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = kInvalid;
    for (int i = 0; i < 26; ++i) {
        table[static_cast<size_t>('A' + i)] = static_cast<int8_t>(i);
        table[static_cast<size_t>('a' + i)] = static_cast<int8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        table[static_cast<size_t>('0' + i)] = static_cast<int8_t>(52 + i);
    table['+'] = 62;
    table['/'] = 63;
    for (char c : {' ', '\t', '\r', '\n'})
        table[static_cast<size_t>(c)] = kSkip;
    return table;
}

constexpr std::array<int8_t, 256> kTable = makeTable();

} // namespace

bool DataDecoding::base64Decode(std::string_view text, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int inGroup = 0;
    int padding = 0;
    for (unsigned char c : text) {
        if (c == '=') {
            // After "QQ" two "=" pass, since 2 + 2 = 4; a third makes 5 and fails.
            if (inGroup < 2 || ++padding + inGroup > 4)
                return false;
            continue;
        }
        const int8_t value = kTable[c];
        if (value == kSkip)
            continue;
        if (value == kInvalid || padding > 0)
            return false;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++inGroup == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            inGroup = 0;
        }
    }
    if (inGroup == 0)
        return padding == 0;
    if (inGroup + padding != 4)
        return false;
    // Two or three characters of a last group carry one or two bytes.
    group <<= 6 * (4 - inGroup);
    // For "TQ==" the group is 19 * 64 + 16 = 1232; shifted left by 12 and right by 16 it gives 77,
    // the byte "M".
    out.push_back(static_cast<uint8_t>(group >> 16));
    if (inGroup == 3)
        out.push_back(static_cast<uint8_t>(group >> 8));
    return true;
}

bool DataDecoding::inflateBounded(const uint8_t* data, size_t size, Wrapper wrapper, size_t limit,
                                  std::vector<uint8_t>& out, bool& complete)
{
    out.clear();
    complete = false;
    if (size > std::numeric_limits<uInt>::max() || limit > std::numeric_limits<uInt>::max())
        return false;
    z_stream stream{};
    // Adding 16 makes zlib expect a gzip header instead of a zlib one; 15 is the largest window.
    const int windowBits = wrapper == Wrapper::Gzip ? 15 + 16 : 15;
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return false;
    out.resize(limit);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(limit);
    int status = Z_OK;
    // With no input or a limit of 0 the loop is skipped: the result is true, with complete left
    // false.
    while (status == Z_OK && stream.avail_out > 0 && stream.avail_in > 0)
        status = inflate(&stream, Z_NO_FLUSH);
    out.resize(limit - stream.avail_out);
    inflateEnd(&stream);
    if (status == Z_STREAM_END) {
        complete = true;
        return true;
    }
    // Out of room or out of input: what came out is good so far.
    return status == Z_OK || status == Z_BUF_ERROR;
}

} // namespace engine
