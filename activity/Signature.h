#pragma once

#include <string>
#include <vector>

namespace activity {

// A method signature in the JNI's notation, such as "(ILjava/lang/String;[BII)V", split into
// its parameter types and its return type, each in the same notation ("I", "[B", "V" ...).
class Signature {
public:
    // False (and an empty signature) when the text is not well formed.
    static bool parse(const std::string& text, Signature& out);

    const std::vector<std::string>& parameters() const { return m_Parameters; }
    const std::string& returnType() const { return m_Return; }

    static bool isObjectType(const std::string& type) { return !type.empty() && (type[0] == 'L' || type[0] == '['); }

private:
    static bool readType(const std::string& text, size_t& pos, bool allowVoid, std::string& type);

    std::vector<std::string> m_Parameters;
    std::string m_Return;
};

} // namespace activity
