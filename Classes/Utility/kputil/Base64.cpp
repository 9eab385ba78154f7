/*
 * Turns bytes into Base64 text three at a time, and text back into bytes one character at a time;
 * both directions rest on the same 64-character order.
 */
#include "Utility/kputil/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int length)
{
    std::string out;
    if (bytes == nullptr)
        return out;
    // Rounded up to whole groups of four: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 2 < length; i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over: "M" becomes "TQ==" and "Ma" becomes "TWE=", with the missing
    // bits taken as zero.
    if (i < length) {
        const bool two = i + 1 < length;
        const unsigned v = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += two ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_decode(const std::string& text)
{
    std::string out;
    unsigned accumulator = 0;
    int bits = 0;
    for (unsigned char c : text) {
        const int v = valueOf(c);
        if (v < 0)
            break; // "=" or any foreign character ends the data
        // Old bits may shift out at the top, because at most the low 12 still count: 6 left over
        // plus 6 new.
        accumulator = (accumulator << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    return out;
}
