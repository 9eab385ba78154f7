// Known answers of both archive ciphers, made by independent implementations
// (tests/data/archive/make_vectors.sh).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Utility/archive/AtcBlowfish.h"
#include "Utility/archive/AtcRijndael.h"

namespace {

// Turns two hex digits into one byte each. An odd last digit is dropped, and writing the bound as
// i + 1 keeps the empty string from underflowing. std::stoul throws if a pair does not start with
// a hex digit.
std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Splits each line at white space into its fields, leaving out empty lines and those starting with
// '#'. A file that cannot be opened gives no rows rather than an error, so the callers check how
// many they got.
std::vector<std::vector<std::string>> readVectors(const std::string& file)
{
    std::ifstream in(std::string(VELORIN_TEST_DATA) + "/archive/" + file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::vector<std::string> row;
        for (std::string field; fields >> field;)
            row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// A row holds the mode and the key, then plain and cipher text for "ecb", or chain start, plain
// and cipher text for the other mode.
TEST(AtcRijndael, MatchesIndependentVectors)
{
    const auto rows = readVectors("rijndael256_vectors.txt");
    int ecb = 0;
    int cbc = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[1]);
        atc::AtcRijndael cipher;
        const auto key = fromHex(row[1]);
        // setKey receives only a pointer, so the length has to be checked before the call; a
        // shorter key would be read past its end.
        ASSERT_EQ(key.size(), 32u);
        cipher.setKey(key.data());
        if (row[0] == "ecb") {
            ++ecb;
            const auto plain = fromHex(row[2]);
            const auto expected = fromHex(row[3]);
            uint8_t block[32];
            cipher.encryptBlock(plain.data(), block);
            EXPECT_EQ(std::vector<uint8_t>(block, block + 32), expected);
            cipher.decryptBlock(expected.data(), block);
            EXPECT_EQ(std::vector<uint8_t>(block, block + 32), plain);
        } else {
            ++cbc;
            const auto iv = fromHex(row[2]);
            const auto plain = fromHex(row[3]);
            const auto expected = fromHex(row[4]);
            std::vector<uint8_t> data = plain;
            uint8_t chain[32];
            std::copy(iv.begin(), iv.end(), chain);
            cipher.encryptCbc(data.data(), data.size(), chain);
            EXPECT_EQ(data, expected);
            // The chain ends on the last ciphertext block, so a stream can go on in pieces.
            EXPECT_EQ(std::vector<uint8_t>(chain, chain + 32),
                      std::vector<uint8_t>(expected.end() - 32, expected.end()));
            // Encryption has moved the chain on, so decryption must start again from the original
            // value. The split at 32 bytes shows that the chain alone carries the state from one
            // call to the next.
            std::copy(iv.begin(), iv.end(), chain);
            cipher.decryptCbc(data.data(), 32, chain);                    // first block alone ...
            cipher.decryptCbc(data.data() + 32, data.size() - 32, chain); // ... then the rest
            EXPECT_EQ(data, plain);
        }
    }
    // Without these minimums a missing or emptied vector file would let the test pass with nothing
    // compared.
    EXPECT_GE(ecb, 4);
    EXPECT_GE(cbc, 2);
}

TEST(AtcBlowfish, MatchesIndependentVectorsInLittleEndianWordOrder)
{
    const auto rows = readVectors("blowfish_le_vectors.txt");
    ASSERT_GE(rows.size(), 4u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[1]);
        const auto key = fromHex(row[1]);
        const auto plain = fromHex(row[2]);
        const auto expected = fromHex(row[3]);
        atc::AtcBlowfish cipher;
        cipher.setKey(key.data(), key.size());
        // The cipher works in place, so it gets a copy and plain stays intact for the comparison
        // after decryption.
        std::vector<uint8_t> data = plain;
        cipher.encryptEcb(data.data(), data.size());
        EXPECT_EQ(data, expected);
        cipher.decryptEcb(data.data(), data.size());
        EXPECT_EQ(data, plain);
    }
}

TEST(AtcBlowfish, WholeTextPaddingRoundTripsAndRejectsBadPadding)
{
    atc::AtcBlowfish cipher;
    const std::string key = "some key";
    cipher.setKey(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 16u}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> text(length, 0x5a);
        const auto sealed = cipher.encryptText(text.data(), text.size());
        // At least one byte is added each time: 7 bytes grow to 8, 9 grow to 16, and an empty text
        // becomes one full block.
        EXPECT_EQ(sealed.size(), (length / 8 + 1) * 8); // a whole block of 8s after an exact multiple
        std::vector<uint8_t> opened;
        ASSERT_TRUE(cipher.decryptText(sealed.data(), sealed.size(), opened));
        EXPECT_EQ(opened, text);
    }
    std::vector<uint8_t> bad(8, 0);
    cipher.encryptEcb(bad.data(), bad.size()); // plain block ends in 0: no valid padding
    // The old content is there on purpose: a refused text must clear the output, not leave earlier
    // bytes that could pass for a result.
    std::vector<uint8_t> opened{1, 2};
    EXPECT_FALSE(cipher.decryptText(bad.data(), bad.size(), opened));
    EXPECT_TRUE(opened.empty());
    // 7 bytes are not a whole number of 8-byte blocks, so no padding can be looked at.
    EXPECT_FALSE(cipher.decryptText(bad.data(), 7, opened));
}

} // namespace
