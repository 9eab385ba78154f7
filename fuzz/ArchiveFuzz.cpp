// Archive reader on arbitrary bytes. The first byte picks the form:
//   0: the rest is an archive file as it stands;
//   1: the rest is [version selector][header length, 2 bytes LE][header text][compressed data],
//      enciphered here into a well-formed archive, so the fuzzer reaches header parsing and
//      inflate instead of stopping at the password check.
// Every path must end with a result code in bounded time and within the size cap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "Utility/archive/ATCUnlocker.h"
#include "Utility/archive/AtcBlowfish.h"
#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/archive/AtcRijndael.h"
#include "Utility/archive/AtcSingleEntry.h"

namespace {

constexpr size_t kCap = 1 << 20;
const std::string kPassword = "fuzz-password";

void putLe32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char(uint8_t(v >> (8 * i)));
}

std::string encipherArchive(const uint8_t* data, size_t size)
{
    if (size < 3)
        return std::string();
    const int32_t version = (data[0] & 1) ? 103 : 105;
    const size_t headerLength = std::min<size_t>(size_t(data[1]) | size_t(data[2]) << 8, size - 3);
    std::string header(reinterpret_cast<const char*>(data + 3), headerLength);
    std::string body(reinterpret_cast<const char*>(data + 3 + headerLength), size - 3 - headerLength);
    header.resize((header.size() + 31) / 32 * 32, '\0');
    if (header.empty())
        header.assign(32, '\0');
    std::memcpy(header.data(), atc::kCheckWord, atc::kCheckWordSize); // get past the password check
    body.resize((body.size() + 31) / 32 * 32, '\x01');
    const auto buffer = atcPasswordBuffer(kPassword);
    std::string out;
    if (version >= 104) {
        out += std::string("\x06\x00\x03\x00", 4) + atc::kToken;
        putLe32(out, uint32_t(version));
        putLe32(out, 1);
        putLe32(out, uint32_t(header.size()));
        uint8_t chain[32] = {};
        out.append(reinterpret_cast<const char*>(chain), 32);
        atc::AtcRijndael cipher;
        cipher.setKey(buffer.data());
        cipher.encryptCbc(reinterpret_cast<uint8_t*>(header.data()), header.size(), chain);
        out += header;
        out.append(reinterpret_cast<const char*>(chain), 32);
        cipher.encryptCbc(reinterpret_cast<uint8_t*>(body.data()), body.size(), chain);
        out += body;
    } else {
        putLe32(out, uint32_t(header.size()));
        out += atc::kToken;
        putLe32(out, uint32_t(version));
        const std::string key = kPassword + atc::kBlowfishKeySuffix;
        atc::AtcBlowfish cipher;
        cipher.setKey(reinterpret_cast<const uint8_t*>(key.data()), key.size());
        cipher.encryptEcb(reinterpret_cast<uint8_t*>(header.data()), header.size());
        cipher.encryptEcb(reinterpret_cast<uint8_t*>(body.data()), body.size());
        out += header + body;
    }
    return out;
}

void readAll(const std::string& archive)
{
    const AtcEntryResult single =
        atcReadSingleEntry(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), kPassword, kCap);
    if (single.code == 0 && single.bytes.size() > kCap)
        __builtin_trap();

    std::istringstream in(archive);
    ATCUnlocker unlocker;
    if (unlocker.open(in, kPassword) != 0)
        return;
    ATCFileEntry entry;
    for (size_t i = 0; i < unlocker.getEntryLength(); ++i)
        unlocker.getEntry(&entry, int64_t(i));
    std::ostringstream out;
    unlocker.extractFileData(out, in, int64_t(kCap));
    if (out.str().size() > kCap)
        __builtin_trap();
    unlocker.close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] == 0)
        readAll(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    else
        readAll(encipherArchive(data + 1, size - 1));
    return 0;
}
