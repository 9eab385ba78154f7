/*
 * Keeps four key parts in process-wide state with a bit mask of those set, and tests file names
 * for the protected suffix.
 */
#include "engine/TextureKey.h"

#include <array>
#include <cstring>

namespace engine {
namespace {

std::array<uint32_t, 4> g_parts{};
unsigned g_setMask = 0;

bool validIndex(int index)
{
    return index >= 0 && index < 4;
}

} // namespace

void TextureKey::setPart(int index, uint32_t value)
{
    if (!validIndex(index))
        return;
    g_parts[static_cast<size_t>(index)] = value;
    // The mask, not the value, records a set part, so a part set to 0 still counts.
    g_setMask |= 1u << index;
}

bool TextureKey::isPartSet(int index)
{
    return validIndex(index) && (g_setMask & (1u << index)) != 0;
}

bool TextureKey::isComplete()
{
    return g_setMask == 0xF;
}

uint32_t TextureKey::getPart(int index)
{
    return validIndex(index) ? g_parts[static_cast<size_t>(index)] : 0;
}

void TextureKey::reset()
{
    g_parts.fill(0);
    g_setMask = 0;
}

bool TextureKey::isProtectedFileName(const char* fileName)
{
    static constexpr char kSuffix[] = ".pvr.ccz";
    const size_t length = fileName != nullptr ? std::strlen(fileName) : 0;
    // sizeof counts the closing zero, so the suffix is 8 long; the length test keeps the pointer
    // from starting before a shorter name.
    const size_t suffix = sizeof kSuffix - 1;
    return length >= suffix && std::strcmp(fileName + length - suffix, kSuffix) == 0;
}

} // namespace engine
