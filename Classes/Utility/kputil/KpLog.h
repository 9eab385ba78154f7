#pragma once

// The game's debug log. Every subsystem logs through these macros; each entry carries the
// file, method and line. With the engine log's sink set to Null a call costs one flag test.

#include "engine/Log.h"

#include <string>
#include <string_view>

namespace kplog {

void writeEntry(const char* header, const char* file, const char* method, int line, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// The device id is the account's credential: only its first characters may reach a log.
std::string masked(std::string_view secret);

} // namespace kplog

#define KPLOG(...)                                                                                                     \
    do {                                                                                                               \
        if (engine::Log::isEnabled())                                                                                  \
            kplog::writeEntry("### KPLOG ### F:%s M:%s L:%d\n", __FILE__, __func__, __LINE__, __VA_ARGS__);            \
    } while (0)

#define NETLOG(...)                                                                                                    \
    do {                                                                                                               \
        if (engine::Log::isEnabled())                                                                                  \
            kplog::writeEntry("### NET LOG ### %s %s %d\n", __FILE__, __func__, __LINE__, __VA_ARGS__);                \
    } while (0)

// The platform facade's call trace: "<full signature> <line>:call".
#define PIFLOG()                                                                                                       \
    do {                                                                                                               \
        if (engine::Log::isEnabled())                                                                                  \
            engine::Log::write("%s %d:call\n", __PRETTY_FUNCTION__, __LINE__);                                         \
    } while (0)
