#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where log lines go. Null makes every log call a single flag test, for benchmarks.
enum class LogSink { Stdout, Capture, Null };

// The engine's log: one entry per call, printf-style. Safe from any thread.
class Log {
public:
    static void setSink(LogSink sink);
    static LogSink getSink();
    static bool isEnabled();

    static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void writeText(std::string_view text);
    static std::string formatV(const char* format, va_list args);

    // Captured entries (only kept while the sink is Capture).
    static std::vector<std::string> captured();
    static bool contains(std::string_view fragment);
    static void clearCaptured();
};

} // namespace engine
