/*
 * Enciphers and deciphers 32-byte Rijndael blocks under a 32-byte key, singly or chained in CBC
 * mode. Shared lookup tables are built on first use, and setKey expands the key into one schedule
 * for each direction. The block methods only read the tables and schedules, so setKey has to come
 * before them. The CBC methods leave the caller's chain value ready for the next call, which lets
 * a long stream be handled in pieces.
 */
#include "Utility/archive/AtcRijndael.h"

#include <cstring>

namespace atc {

namespace {

// Tables are built once from the field arithmetic instead of being typed in.
struct Tables {
    uint8_t sbox[256];
    uint8_t inverseSbox[256];
    uint32_t enc[4][256];    // SubBytes + MixColumns contribution of a byte in row r
    uint32_t dec[4][256];    // InvSubBytes + InvMixColumns contribution of a byte in row r
    uint32_t invMix[4][256]; // InvMixColumns only, for the decryption key schedule

    // The steps depend on each other: the logarithms give the inverses, these give the two
    // S-boxes, and the combined tables read both boxes.
    Tables()
    {
        uint8_t exp[256];
        uint8_t log[256] = {};
        uint8_t x = 1;
        // The powers of 3 run through all 255 nonzero bytes, so every byte but 0 gets a logarithm.
        for (int i = 0; i < 255; ++i) {
            exp[i] = x;
            log[x] = uint8_t(i);
            x = uint8_t(x ^ xtime(x)); // multiply by the generator 3
        }
        exp[255] = exp[0];
        for (int i = 0; i < 256; ++i) {
            // With x = 3^n the inverse is 3^(255 - n). The modulo brings n = 0 back to index 0, so
            // 1 is its own inverse; 0 has none and stays 0.
            uint8_t inv = i == 0 ? 0 : exp[(255 - log[i]) % 255];
            uint8_t s = inv;
            uint8_t r = inv;
            // XORs the inverse with its four left rotations. For i = 1 this gives 01^02^04^08^10 =
            // 1f hex, and adding 63 makes 7c.
            for (int k = 0; k < 4; ++k) {
                r = uint8_t((r << 1) | (r >> 7));
                s ^= r;
            }
            s ^= 0x63;
            sbox[i] = s;
            inverseSbox[s] = uint8_t(i);
        }
        for (int i = 0; i < 256; ++i) {
            const uint8_t s = sbox[i];
            // The four products are what a row 0 byte adds to its column. Entry 0 has S-box value
            // 63 hex, so the word is a56363c6, low byte first; the rotations below give the words
            // for the other rows.
            const uint32_t e = pack(mul(s, 2), s, s, mul(s, 3));
            const uint8_t is = inverseSbox[i];
            const uint32_t d = pack(mul(is, 14), mul(is, 9), mul(is, 13), mul(is, 11));
            const uint8_t b = uint8_t(i);
            const uint32_t m = pack(mul(b, 14), mul(b, 9), mul(b, 13), mul(b, 11));
            for (int r = 0; r < 4; ++r) {
                enc[r][i] = rotl(e, 8 * r);
                dec[r][i] = rotl(d, 8 * r);
                invMix[r][i] = rotl(m, 8 * r);
            }
        }
    }

    // Doubles in the cipher's byte field: when the top bit falls out, 1b is XORed in, so 80 hex
    // becomes 1b.
    static uint8_t xtime(uint8_t v) { return uint8_t((v << 1) ^ ((v & 0x80) ? 0x1b : 0)); }
    // Shift-and-add multiplication, with XOR as the addition and xtime as the doubling.
    static uint8_t mul(uint8_t a, uint8_t b)
    {
        uint8_t result = 0;
        while (b) {
            if (b & 1)
                result ^= a;
            a = xtime(a);
            b >>= 1;
        }
        return result;
    }
    static uint32_t pack(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3)
    {
        return uint32_t(r0) | uint32_t(r1) << 8 | uint32_t(r2) << 16 | uint32_t(r3) << 24;
    }
    // A shift by 32 bits is undefined for a 32-bit value, hence the separate case for 0.
    static uint32_t rotl(uint32_t v, int n) { return n == 0 ? v : (v << n) | (v >> (32 - n)); }
};

const Tables& tables()
{
    // A function-local static is built once, even if several threads make the first call together.
    static const Tables kTables;
    return kTables;
}

// Column words hold rows 0..3 in their bytes from low to high (little-endian), so a block is
// eight words loaded straight from memory order.
inline uint32_t load(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void store(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint32_t subWord(const Tables& t, uint32_t w)
{
    return uint32_t(t.sbox[w & 0xff]) | uint32_t(t.sbox[(w >> 8) & 0xff]) << 8 |
           uint32_t(t.sbox[(w >> 16) & 0xff]) << 16 | uint32_t(t.sbox[w >> 24]) << 24;
}

// Row shifts of the 256-bit block: rows 1, 2, 3 move by 1, 3 and 4 columns.
constexpr int kShift1 = 1;
constexpr int kShift2 = 3;
constexpr int kShift3 = 4;

} // namespace

void AtcRijndael::setKey(const uint8_t key[32])
{
    const Tables& t = tables();
    constexpr int kKeyWords = 8;
    constexpr int kTotal = kColumns * (kRounds + 1);
    for (int i = 0; i < kKeyWords; ++i)
        m_EncKeys[i] = load(key + 4 * i);
    uint8_t rcon = 1;
    for (int i = kKeyWords; i < kTotal; ++i) {
        uint32_t temp = m_EncKeys[i - 1];
        if (i % kKeyWords == 0) {
            // Row 0 is the low byte, so this rotation moves each byte up one row: 04030201 hex
            // becomes 01040302. The round constant then lands in row 0.
            temp = subWord(t, (temp >> 8) | (temp << 24)) ^ rcon;
            rcon = Tables::xtime(rcon);
        } else if (i % kKeyWords == 4) {
            // A 256-bit key has this extra substitution halfway through each group of eight words,
            // without rotation or constant.
            temp = subWord(t, temp);
        }
        m_EncKeys[i] = m_EncKeys[i - kKeyWords] ^ temp;
    }
    // Equivalent inverse cipher: round keys in reverse order, inner ones through InvMixColumns.
    for (int round = 0; round <= kRounds; ++round) {
        for (int c = 0; c < kColumns; ++c) {
            uint32_t w = m_EncKeys[(kRounds - round) * kColumns + c];
            // The first and last round keys are applied with no column mixing in between, so they
            // stay as they are; the inner ones must match the mixed state of the table rounds.
            if (round != 0 && round != kRounds) {
                w = t.invMix[0][w & 0xff] ^ t.invMix[1][(w >> 8) & 0xff] ^ t.invMix[2][(w >> 16) & 0xff] ^
                    t.invMix[3][w >> 24];
            }
            m_DecKeys[round * kColumns + c] = w;
        }
    }
}

// `in` and `out` may be the same buffer, because the whole block is loaded before anything is
// stored.
void AtcRijndael::encryptBlock(const uint8_t in[32], uint8_t out[32]) const
{
    const Tables& t = tables();
    uint32_t s[kColumns];
    uint32_t n[kColumns];
    for (int c = 0; c < kColumns; ++c)
        s[c] = load(in + 4 * c) ^ m_EncKeys[c];
    for (int round = 1; round < kRounds; ++round) {
        const uint32_t* rk = m_EncKeys + round * kColumns;
#pragma GCC unroll 8
        for (int c = 0; c < kColumns; ++c) {
            // Each table lookup does substitution and mixing at once, and the column offsets do
            // the row shift. The mask wraps the column: for c = 6, row 2 comes from column (6 + 3)
            // & 7 = 1.
            n[c] = t.enc[0][s[c] & 0xff] ^ t.enc[1][(s[(c + kShift1) & 7] >> 8) & 0xff] ^
                   t.enc[2][(s[(c + kShift2) & 7] >> 16) & 0xff] ^ t.enc[3][s[(c + kShift3) & 7] >> 24] ^ rk[c];
        }
        // The new columns are kept apart until the round is done, since each one reads four old
        // columns.
        std::memcpy(s, n, sizeof(s));
    }
    const uint32_t* rk = m_EncKeys + kRounds * kColumns;
    for (int c = 0; c < kColumns; ++c) {
        // The last round has no column mixing, so it uses the plain S-box instead of the combined
        // tables.
        const uint32_t w = uint32_t(t.sbox[s[c] & 0xff]) | uint32_t(t.sbox[(s[(c + kShift1) & 7] >> 8) & 0xff]) << 8 |
                           uint32_t(t.sbox[(s[(c + kShift2) & 7] >> 16) & 0xff]) << 16 |
                           uint32_t(t.sbox[s[(c + kShift3) & 7] >> 24]) << 24;
        store(out + 4 * c, w ^ rk[c]);
    }
}

void AtcRijndael::decryptBlock(const uint8_t in[32], uint8_t out[32]) const
{
    const Tables& t = tables();
    uint32_t s[kColumns];
    uint32_t n[kColumns];
    for (int c = 0; c < kColumns; ++c)
        s[c] = load(in + 4 * c) ^ m_DecKeys[c];
    for (int round = 1; round < kRounds; ++round) {
        const uint32_t* rk = m_DecKeys + round * kColumns;
#pragma GCC unroll 8
        for (int c = 0; c < kColumns; ++c) {
            // Subtracting the shifts reverses those of encryptBlock. The mask also wraps negative
            // columns: (0 - 1) & 7 is 7.
            n[c] = t.dec[0][s[c] & 0xff] ^ t.dec[1][(s[(c - kShift1) & 7] >> 8) & 0xff] ^
                   t.dec[2][(s[(c - kShift2) & 7] >> 16) & 0xff] ^ t.dec[3][s[(c - kShift3) & 7] >> 24] ^ rk[c];
        }
        std::memcpy(s, n, sizeof(s));
    }
    const uint32_t* rk = m_DecKeys + kRounds * kColumns;
    for (int c = 0; c < kColumns; ++c) {
        const uint32_t w = uint32_t(t.inverseSbox[s[c] & 0xff]) |
                           uint32_t(t.inverseSbox[(s[(c - kShift1) & 7] >> 8) & 0xff]) << 8 |
                           uint32_t(t.inverseSbox[(s[(c - kShift2) & 7] >> 16) & 0xff]) << 16 |
                           uint32_t(t.inverseSbox[s[(c - kShift3) & 7] >> 24]) << 24;
        store(out + 4 * c, w ^ rk[c]);
    }
}

// On return `chain` holds the last cipher block, so cutting the data at multiples of 32 bytes
// gives the same result as one call. Trailing bytes short of a block are left unchanged.
void AtcRijndael::encryptCbc(uint8_t* data, size_t length, uint8_t chain[32]) const
{
    for (size_t i = 0; i + kBlockSize <= length; i += kBlockSize) {
        uint8_t* block = data + i;
        for (size_t k = 0; k < kBlockSize; ++k)
            block[k] ^= chain[k];
        encryptBlock(block, block);
        std::memcpy(chain, block, kBlockSize);
    }
}

void AtcRijndael::decryptCbc(uint8_t* data, size_t length, uint8_t chain[32]) const
{
    uint8_t cipher[kBlockSize];
    for (size_t i = 0; i + kBlockSize <= length; i += kBlockSize) {
        uint8_t* block = data + i;
        // Deciphering overwrites the block in place, yet its cipher bytes are the chain value for
        // the next block, so they are saved first.
        std::memcpy(cipher, block, kBlockSize);
        decryptBlock(block, block);
        for (size_t k = 0; k < kBlockSize; ++k)
            block[k] ^= chain[k];
        std::memcpy(chain, cipher, kBlockSize);
    }
}

} // namespace atc
