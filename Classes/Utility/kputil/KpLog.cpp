/*
 * Formats a head line and the message separately and hands them to the engine log as one text, and
 * also hides most of a secret.
 */
#include "Utility/kputil/KpLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kplog {
namespace {

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace

void writeEntry(const char* header, const char* file, const char* method, int line, const char* format, ...)
{
    char head[512];
    // The header is itself the format, so it must take two strings and an int in this order; a
    // long head is cut, the message is not.
    std::snprintf(head, sizeof head, header, baseName(file), method, line);

    va_list args;
    va_start(args, format);
    const std::string message = engine::Log::formatV(format, args);
    va_end(args);

    engine::Log::writeText(std::string(head) + message);
}

std::string masked(std::string_view secret)
{
    constexpr size_t shown = 4;
    // A secret this short would otherwise show whole; "abcdef" gives "abcd**".
    if (secret.size() <= shown)
        return std::string(secret.size(), '*');
    return std::string(secret.substr(0, shown)) + std::string(secret.size() - shown, '*');
}

} // namespace kplog
