#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace atc {

// Blowfish with its standard key schedule. Blocks are 8 bytes read as two little-endian 32-bit
// words, the first four bytes being the left half (the archive's word order).
class AtcBlowfish {
public:
    static constexpr size_t kBlockSize = 8;

    AtcBlowfish();

    // Key of 1 to 56 bytes, taken cyclically into the subkeys. An empty key leaves the cipher unkeyed.
    void setKey(const uint8_t* key, size_t length);

    void encryptBlock(uint8_t block[8]) const;
    void decryptBlock(uint8_t block[8]) const;

    // Electronic-codebook over whole blocks in place; `length` is cut down to a multiple of 8.
    void decryptEcb(uint8_t* data, size_t length) const;
    void encryptEcb(uint8_t* data, size_t length) const;

    // Whole-text forms with a padding of n bytes of value n (1 to 8). decryptText gives false on
    // a length that is not a positive multiple of 8 or on bad padding, leaving `out` empty.
    std::vector<uint8_t> encryptText(const uint8_t* data, size_t length) const;
    bool decryptText(const uint8_t* data, size_t length, std::vector<uint8_t>& out) const;

private:
    uint32_t feistel(uint32_t x) const;
    void encryptWords(uint32_t& left, uint32_t& right) const;
    void decryptWords(uint32_t& left, uint32_t& right) const;

    uint32_t m_P[18];
    uint32_t m_S[4][256];
};

} // namespace atc
