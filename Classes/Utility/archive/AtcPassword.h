#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The archive password is a setting; this is its default, kept in one place. Never log it.
const std::string& atcDefaultPassword();

// The setting: VELORIN_ARCHIVE_PASSWORD when it is set and not empty, else the default.
std::string atcConfiguredPassword();

// The 32-byte password buffer of the format: the password's characters (at most 31) followed by
// zero bytes. Longer passwords are cut to 31 characters.
std::array<uint8_t, 32> atcPasswordBuffer(const std::string& password);

// The older layout's Blowfish key: the buffer's characters up to its first zero byte (at most
// 31), then the format's key suffix. The archive reader and writer both key from here, so the
// two can never drift apart.
std::vector<uint8_t> atcBlowfishKey(const uint8_t* passwordBuffer);
