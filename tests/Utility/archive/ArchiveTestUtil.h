/*
 * Builds archives in memory for the tests, along two routes. One passes generated content through
 * the real writer; the other joins header text and compressed data, enciphers them and lays out
 * the clear fields itself. On the second route the caller puts entry lines behind the common
 * lead-in and fills the data to whole blocks before handing both over. The content generator uses
 * no outside randomness, so a failing case can be repeated.
 */
#pragma once

// Small builders for the archive tests: archives from the writer, and hand-made ones whose header
// text and data are chosen freely (the writer cannot make a broken header).
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "Utility/archive/ATCFileEntry.h"
#include "Utility/archive/ATCLocker.h"
#include "Utility/archive/AtcBlowfish.h"
#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/archive/AtcRijndael.h"

namespace archivetest {

inline const std::string kPassword = "test-password-16";

// Compressible, not trivial: words from a small vocabulary picked by a fixed generator.
inline std::string sampleContent(size_t size, uint32_t seed = 1)
{
    static const char* const kWords[] = {"<item id=\"", "\" name=\"", "sword", "shield", "potion", "\"/>\n", "hp",
                                         "atk",         "def",        "42",    "1000",   " ",      "mage",   "knight"};
    std::string out;
    // The + 1 keeps seed 0 away from state 0, which the shifts and XORs below could never leave.
    // The multiplication wraps in 32 bits, so nearby seeds start far apart.
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out += kWords[x % (sizeof(kWords) / sizeof(kWords[0]))];
        // There are 14 words, so x % 7 == 0 means that word 0 or word 7 was just added; only those
        // two are ever followed by a number.
        if (x % 7 == 0)
            out += std::to_string(x % 100000);
    }
    // The loop can overshoot by part of a word, and the cut gives exactly the size asked for. Size
    // 0 skips the loop and gives an empty string.
    out.resize(size);
    return out;
}

// The fixed attribute and times are compared literally in the reader's round-trip test, so both
// places have to change together.
inline ATCFileEntry entryFor(const std::string& name, int64_t size)
{
    ATCFileEntry entry;
    entry.name = name;
    entry.name_utf8 = name;
    entry.size = size;
    entry.attribute = 32;
    entry.first_time = 1700000000;
    entry.second_time = 1700000123;
    return entry;
}

// A whole archive from the writer, one entry per content.
inline std::string writeArchive(const std::vector<std::string>& contents, int32_t version = atc::kDataVersion,
                                const std::string& password = kPassword)
{
    std::ostringstream out;
    ATCLocker locker;
    // The calls follow a strict order: settings before open, all entries before the header that
    // lists them, then the data in the same order as the entries. Any failing step gives an empty
    // string instead of a partial archive.
    locker.set_data_version(version);
    locker.set_create_time(1700000000);
    if (locker.open(out, password) != 0)
        return std::string();
    for (size_t i = 0; i < contents.size(); ++i)
        locker.addFileEntry(entryFor("entry" + std::to_string(i) + ".xml", int64_t(contents[i].size())));
    if (locker.writeEncryptedHeader(out) != 0)
        return std::string();
    for (const std::string& content : contents)
        if (locker.writeFileData(out, reinterpret_cast<const uint8_t*>(content.data()), content.size()) != 0)
            return std::string();
    if (locker.close() != 0)
        return std::string();
    return out.str();
}

inline std::string zlibCompress(const std::string& content)
{
    // length goes in as the room available, which compressBound makes large enough for the worst
    // case, and comes back as the real size; the resize then drops the unused tail.
    uLongf length = compressBound(uLong(content.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(content.data()),
              uLong(content.size()), Z_DEFAULT_COMPRESSION);
    out.resize(length);
    return out;
}

inline void putLe32(std::string& s, uint32_t v)
{
    // Lowest byte first, whatever the machine's own order: 105 becomes 69 00 00 00 in hex.
    for (int i = 0; i < 4; ++i)
        s += char(uint8_t(v >> (8 * i)));
}

inline std::string padZero(std::string s)
{
    // Rounds up to a multiple of 32: 33 becomes 64, while 0 and 32 stay as they are.
    s.resize((s.size() + 31) / 32 * 32, '\0');
    return s;
}

// An archive laid out by hand. `data` is enciphered as given (the caller pads it); the header text
// is zero-filled to whole blocks. Rijndael for version 104 and up, Blowfish below.
inline std::string craftArchive(const std::string& headerText, const std::string& data, int32_t version = 105,
                                const std::string& password = kPassword, const uint8_t prefix[4] = nullptr)
{
    const auto buffer = atcPasswordBuffer(password);
    std::string header = padZero(headerText);
    std::string body = data;
    std::string out;
    if (version >= 104) {
        // Sub-version 6, try limit 3 and no self-destruction, the same values a fresh unlocker
        // reports.
        const uint8_t defaults[4] = {6, 0, 3, 0};
        const uint8_t* p = prefix ? prefix : defaults;
        out.append(reinterpret_cast<const char*>(p), 4);
        out += "_AttacheCaseData";
        putLe32(out, uint32_t(version));
        putLe32(out, 1);
        putLe32(out, uint32_t(header.size()));
        uint8_t chain[32];
        for (int i = 0; i < 32; ++i)
            chain[i] = uint8_t(i * 7 + 1);
        // The starting chain has to be written before encryptCbc runs, because that call moves it
        // on to the last ciphertext block. Header and data each start from a chain of their own.
        out.append(reinterpret_cast<const char*>(chain), 32);
        atc::AtcRijndael cipher;
        cipher.setKey(buffer.data());
        cipher.encryptCbc(reinterpret_cast<uint8_t*>(header.data()), header.size(), chain);
        out += header;
        for (int i = 0; i < 32; ++i)
            chain[i] = uint8_t(255 - i);
        out.append(reinterpret_cast<const char*>(chain), 32);
        cipher.encryptCbc(reinterpret_cast<uint8_t*>(body.data()), body.size(), chain);
        out += body;
    } else {
        // The older layout starts with the header size and stores no chain values, so its header
        // begins at offset 24 rather than 64. Token and version sit at offsets 4 and 20 in both
        // layouts.
        putLe32(out, uint32_t(header.size()));
        out += "_AttacheCaseData";
        putLe32(out, uint32_t(version));
        std::string key = password + atc::kBlowfishKeySuffix;
        atc::AtcBlowfish cipher;
        cipher.setKey(reinterpret_cast<const uint8_t*>(key.data()), key.size());
        cipher.encryptEcb(reinterpret_cast<uint8_t*>(header.data()), header.size());
        cipher.encryptEcb(reinterpret_cast<uint8_t*>(body.data()), body.size());
        out += header + body;
    }
    return out;
}

// Shared start of the hand-made headers. Entry lines are appended directly to it, and on its own
// it parses as a valid header with no entries.
inline std::string leadIn()
{
    return std::string(atc::kCheckWord) + ":AttacheCase\n\r\nLastDateTime:2024/01/01 00:00:00\n\r\n";
}

// Data region with the format's n-of-n filler.
inline std::string padFiller(std::string s)
{
    // n runs from 0 to 31: 30 bytes get two bytes of value 2, 33 bytes get 31 of value 31, and a
    // length that is already a multiple of 32 gets nothing.
    const size_t n = (32 - s.size() % 32) % 32;
    s.append(n, char(n));
    return s;
}

} // namespace archivetest
