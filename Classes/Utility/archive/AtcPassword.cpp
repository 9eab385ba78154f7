/*
 * Supplies the archive password, from the environment or the built-in default, and shapes it for
 * keying: a zero-filled 32-byte buffer and, for the older layout, a Blowfish key made from that
 * buffer.
 */
#include "Utility/archive/AtcPassword.h"

#include "Utility/archive/AtcFormat.h"

#include <algorithm>
#include <cstdlib>

const std::string& atcDefaultPassword()
{
    static const std::string kDefault = "Qm7RvTz2LpHc9WaE";
    return kDefault;
}

std::string atcConfiguredPassword()
{
    const char* fromEnv = std::getenv("VELORIN_ARCHIVE_PASSWORD");
    return fromEnv != nullptr && *fromEnv != '\0' ? std::string(fromEnv) : atcDefaultPassword();
}

std::array<uint8_t, 32> atcPasswordBuffer(const std::string& password)
{
    std::array<uint8_t, 32> buffer{};
    const size_t count = std::min<size_t>(password.size(), 31);
    std::copy_n(password.begin(), count, buffer.begin());
    return buffer;
}

std::vector<uint8_t> atcBlowfishKey(const uint8_t* passwordBuffer)
{
    size_t length = 0;
    while (length < 31 && passwordBuffer[length] != 0)
        ++length;
    // Four characters give 4 + 21 = 25 key bytes; the longest case, 31 + 21 = 52, stays within
    // Blowfish's 56.
    std::vector<uint8_t> key(passwordBuffer, passwordBuffer + length);
    key.insert(key.end(), atc::kBlowfishKeySuffix, atc::kBlowfishKeySuffix + atc::kBlowfishKeySuffixSize);
    return key;
}
