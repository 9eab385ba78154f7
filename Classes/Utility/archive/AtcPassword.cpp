#include "Utility/archive/AtcPassword.h"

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
