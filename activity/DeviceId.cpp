/*
 * Keeps one id in a file: loadOrCreate returns the stored text if isWellFormed accepts it, and
 * otherwise overwrites the file with the result of make.
 */
#include "activity/DeviceId.h"

#include "activity/FileSandbox.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace activity {

bool DeviceId::isWellFormed(const std::string& id)
{
    if (id.size() != 36)
        return false;
    // Only lowercase hex passes, which is what make writes; the version and variant digits are not
    // examined.
    for (size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string DeviceId::make()
{
    uint8_t bytes[16];
    engine::Random::osBytes(bytes, sizeof bytes);
    // A random 0xe7 becomes 0x47 here, and 0xe7 in byte 8 becomes 0xa7.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80); // variant 1
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        // These dashes land at text positions 8, 13, 18 and 23, where isWellFormed expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 0x0f];
    }
    return id;
}

std::string DeviceId::loadOrCreate(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (engine::FileUtils::readRegularFile(path, bytes)) {
        // The whole file counts: a trailing newline makes 37 characters and leads to a new id.
        const std::string stored(bytes.begin(), bytes.end());
        if (isWellFormed(stored))
            return stored;
        engine::Log::write("activity: device id file is not well formed; making a new id\n");
    }
    const std::string id = make();
    if (!engine::FileUtils::writeFileAtomically(path, id.data(), id.size()))
        engine::Log::write("activity: device id could not be stored\n");
    engine::Log::write("activity: new device id %s\n", FileSandbox::masked(id).c_str());
    return id;
}

} // namespace activity
