#pragma once

#include <cstddef>
#include <cstdint>

namespace atc {

// Rijndael with a 256-bit block and a 256-bit key (14 rounds), with cipher-block chaining over
// whole blocks in place. The chain is the caller's: it holds the IV, then the last ciphertext block.
class AtcRijndael {
public:
    static constexpr size_t kBlockSize = 32;
    static constexpr size_t kKeySize = 32;

    void setKey(const uint8_t key[32]);

    void encryptBlock(const uint8_t in[32], uint8_t out[32]) const;
    void decryptBlock(const uint8_t in[32], uint8_t out[32]) const;

    // `length` is cut down to a multiple of 32.
    void encryptCbc(uint8_t* data, size_t length, uint8_t chain[32]) const;
    void decryptCbc(uint8_t* data, size_t length, uint8_t chain[32]) const;

private:
    static constexpr int kRounds = 14;
    static constexpr int kColumns = 8;
    uint32_t m_EncKeys[kColumns * (kRounds + 1)] = {};
    uint32_t m_DecKeys[kColumns * (kRounds + 1)] = {};
};

} // namespace atc
