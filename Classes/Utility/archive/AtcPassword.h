#pragma once

#include <array>
#include <cstdint>
#include <string>

// The archive password is a setting; this is its default, kept in one place. Never log it.
const std::string& atcDefaultPassword();

// The setting: VELORIN_ARCHIVE_PASSWORD when it is set and not empty, else the default.
std::string atcConfiguredPassword();

// The 32-byte password buffer of the format: the password's characters (at most 31) followed by
// zero bytes. Longer passwords are cut to 31 characters.
std::array<uint8_t, 32> atcPasswordBuffer(const std::string& password);
