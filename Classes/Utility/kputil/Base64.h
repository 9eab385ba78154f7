#pragma once

// Standard Base64 (A-Z, a-z, 0-9, "+", "/", "=" padding).

#include <string>

std::string base64_encode(const unsigned char* bytes, unsigned int length);
// Decoding stops at the first "=" or the first character outside the alphabet.
std::string base64_decode(const std::string& text);
