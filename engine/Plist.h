#pragma once

#include "engine/PlistValue.h"

#include <cstddef>
#include <string>

namespace engine {

// Reader of XML property lists (sprite sheets, particle settings). Broken input of any kind
// (not XML, unknown elements, a key without a value, numbers that are not numbers, nesting
// deeper than kMaxDepth) fails with a message and leaves `out` null; it never crashes.
class Plist {
public:
    static constexpr int kMaxDepth = 64;

    static bool parse(const char* data, size_t size, PlistValue& out, std::string* error = nullptr);
    static bool parse(const std::string& text, PlistValue& out, std::string* error = nullptr)
    {
        return parse(text.data(), text.size(), out, error);
    }
    // Through the FileUtils search paths.
    static bool readFile(const std::string& fileName, PlistValue& out, std::string* error = nullptr);
};

} // namespace engine
