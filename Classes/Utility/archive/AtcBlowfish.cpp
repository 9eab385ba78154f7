/*
 * Enciphers and deciphers 8-byte Blowfish blocks one at a time, as a run of blocks in place, or as
 * padded text. The constructor loads the initial tables, and setKey then rebuilds them from the
 * key; the other methods only read them, so the key has to be set first. The longer forms all come
 * down to encryptWords and decryptWords, with the bytes loaded and stored as little-endian words
 * around them.
 */
#include "Utility/archive/AtcBlowfish.h"

#include <cstring>

#include "Utility/archive/BlowfishTables.h"

namespace atc {

namespace {

uint32_t loadLe(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeLe(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace

AtcBlowfish::AtcBlowfish()
{
    std::memcpy(m_P, kBlowfishInitP, sizeof(m_P));
    std::memcpy(m_S, kBlowfishInitS, sizeof(m_S));
}

uint32_t AtcBlowfish::feistel(uint32_t x) const
{
    return ((m_S[0][x >> 24] + m_S[1][(x >> 16) & 0xff]) ^ m_S[2][(x >> 8) & 0xff]) + m_S[3][x & 0xff];
}

void AtcBlowfish::encryptWords(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left;
    uint32_t r = right;
    // Each pass does two rounds with the halves trading roles, so no swap is needed inside the
    // loop.
    for (int i = 0; i < 16; i += 2) {
        l ^= m_P[i];
        r ^= feistel(l);
        r ^= m_P[i + 1];
        l ^= feistel(r);
    }
    l ^= m_P[16];
    r ^= m_P[17];
    // The halves leave crossed over; decryptWords relies on this to run the same network with the
    // subkeys reversed.
    left = r;
    right = l;
}

void AtcBlowfish::decryptWords(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left;
    uint32_t r = right;
    for (int i = 17; i > 1; i -= 2) {
        l ^= m_P[i];
        r ^= feistel(l);
        r ^= m_P[i - 1];
        l ^= feistel(r);
    }
    l ^= m_P[1];
    r ^= m_P[0];
    left = r;
    right = l;
}

void AtcBlowfish::setKey(const uint8_t* key, size_t length)
{
    // Starting again from the initial tables keeps an earlier key from leaking into this one.
    std::memcpy(m_P, kBlowfishInitP, sizeof(m_P));
    std::memcpy(m_S, kBlowfishInitS, sizeof(m_S));
    if (key == nullptr || length == 0)
        return;
    size_t k = 0;
    for (uint32_t& subkey : m_P) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            // Key bytes enter high byte first, unlike block words. A key of bytes a, b, c yields
            // the words abca, bcab, cabc.
            word = (word << 8) | key[k];
            k = (k + 1) % length;
        }
        subkey ^= word;
    }
    // l and r run on through the subkeys and all four boxes, and each encryption uses the entries
    // already replaced, so this order must not change.
    uint32_t l = 0;
    uint32_t r = 0;
    for (int i = 0; i < 18; i += 2) {
        encryptWords(l, r);
        m_P[i] = l;
        m_P[i + 1] = r;
    }
    for (auto& box : m_S) {
        for (int i = 0; i < 256; i += 2) {
            encryptWords(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

void AtcBlowfish::encryptBlock(uint8_t block[8]) const
{
    uint32_t l = loadLe(block);
    uint32_t r = loadLe(block + 4);
    encryptWords(l, r);
    storeLe(block, l);
    storeLe(block + 4, r);
}

void AtcBlowfish::decryptBlock(uint8_t block[8]) const
{
    uint32_t l = loadLe(block);
    uint32_t r = loadLe(block + 4);
    decryptWords(l, r);
    storeLe(block, l);
    storeLe(block + 4, r);
}

void AtcBlowfish::decryptEcb(uint8_t* data, size_t length) const
{
    for (size_t i = 0; i + kBlockSize <= length; i += kBlockSize)
        decryptBlock(data + i);
}

void AtcBlowfish::encryptEcb(uint8_t* data, size_t length) const
{
    for (size_t i = 0; i + kBlockSize <= length; i += kBlockSize)
        encryptBlock(data + i);
}

std::vector<uint8_t> AtcBlowfish::encryptText(const uint8_t* data, size_t length) const
{
    // A length already a multiple of 8 gains a full block, so there is always a pad to read back:
    // 13 becomes 16, 16 becomes 24.
    const size_t pad = kBlockSize - length % kBlockSize;
    std::vector<uint8_t> out;
    out.reserve(length + pad);
    if (length > 0)
        out.assign(data, data + length);
    out.resize(length + pad, uint8_t(pad));
    encryptEcb(out.data(), out.size());
    return out;
}

bool AtcBlowfish::decryptText(const uint8_t* data, size_t length, std::vector<uint8_t>& out) const
{
    out.clear();
    if (length == 0 || length % kBlockSize != 0)
        return false;
    std::vector<uint8_t> plain(data, data + length);
    decryptEcb(plain.data(), plain.size());
    const uint8_t pad = plain.back();
    // Checking the range first keeps the start index below from going under zero, as the text has
    // at least 8 bytes.
    if (pad < 1 || pad > kBlockSize)
        return false;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (plain[i] != pad)
            return false;
    plain.resize(plain.size() - pad);
    out = std::move(plain);
    return true;
}

} // namespace atc
