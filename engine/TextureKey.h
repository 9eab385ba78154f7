#pragma once

#include <cstdint>

namespace engine {

// The 128-bit key of protected (ciphered) sheet textures, set in four 32-bit parts before a
// protected sheet is added. The parts are never logged; only which of them are set is readable.
class TextureKey {
public:
    // index 0 to 3; other indices are ignored.
    static void setPart(int index, uint32_t value);
    static bool isPartSet(int index);
    // All four parts set: protected textures can be opened.
    static bool isComplete();
    // The parts for the code that deciphers; 0 for a part not set.
    static uint32_t getPart(int index);
    static void reset();

    // Whether a texture file name is one of the protected kind (".pvr.ccz").
    static bool isProtectedFileName(const char* fileName);
};

} // namespace engine
