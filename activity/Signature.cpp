/*
 * Splits a signature from left to right with one shared position, which readType moves past each
 * type it accepts.
 */
#include "activity/Signature.h"

namespace activity {

bool Signature::readType(const std::string& text, size_t& pos, bool allowVoid, std::string& type)
{
    const size_t start = pos;
    while (pos < text.size() && text[pos] == '[')
        ++pos;
    if (pos >= text.size())
        return false;
    const char c = text[pos];
    if (c == 'L') {
        const size_t end = text.find(';', pos);
        // A class name needs its closing ';' and at least one character, so "L;" is refused.
        if (end == std::string::npos || end == pos + 1)
            return false;
        pos = end + 1;
    } else if (c == 'V') {
        // Void is accepted only as a return type and without brackets, so "[V" fails.
        if (!allowVoid || pos != start)
            return false;
        ++pos;
    } else if (std::string("ZBCSIJFD").find(c) != std::string::npos) {
        ++pos;
    } else {
        return false;
    }
    type = text.substr(start, pos - start);
    return true;
}

bool Signature::parse(const std::string& text, Signature& out)
{
    out = Signature();
    if (text.empty() || text[0] != '(')
        return false;
    // Collected in a local, so a failure halfway leaves out empty.
    Signature result;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        std::string type;
        if (!readType(text, pos, false, type))
            return false;
        result.m_Parameters.push_back(type);
    }
    if (pos >= text.size())
        return false;
    ++pos;
    // Text after the return type makes the whole signature invalid: "()VI" fails.
    if (!readType(text, pos, true, result.m_Return) || pos != text.size())
        return false;
    out = std::move(result);
    return true;
}

} // namespace activity
