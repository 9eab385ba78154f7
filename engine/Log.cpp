/*
 * Formats log lines and sends them to standard output, to a list in memory or nowhere, as the
 * current sink says. The sink is atomic so that it can be read without the lock; the mutex guards
 * the captured list and keeps a line and its newline together on output.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::atomic<LogSink> g_sink{LogSink::Stdout};
std::mutex g_mutex;
std::vector<std::string> g_captured;

} // namespace

void Log::setSink(LogSink sink)
{
    g_sink.store(sink);
}
LogSink Log::getSink()
{
    return g_sink.load();
}
bool Log::isEnabled()
{
    return g_sink.load(std::memory_order_relaxed) != LogSink::Null;
}

// Formats twice: first to learn the length, then to fill the string. The first pass uses up its
// argument list, hence the copy. For "%d" with 42 the length is 2, and the second pass is given 3
// bytes, the last for the terminator. A formatting error gives an empty string.
std::string Log::formatV(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void Log::write(const char* format, ...)
{
    if (!isEnabled())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = formatV(format, args);
    va_end(args);
    writeText(text);
}

void Log::writeText(std::string_view text)
{
    switch (g_sink.load()) {
    case LogSink::Null: return;
    case LogSink::Stdout: {
        std::lock_guard lock(g_mutex);
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (text.empty() || text.back() != '\n')
            std::fputc('\n', stdout);
        return;
    }
    case LogSink::Capture: {
        std::lock_guard lock(g_mutex);
        g_captured.emplace_back(text);
        return;
    }
    }
}

std::vector<std::string> Log::captured()
{
    // The result is a copy made under the lock, so the caller can read it while other threads log.
    std::lock_guard lock(g_mutex);
    return g_captured;
}

bool Log::contains(std::string_view fragment)
{
    std::lock_guard lock(g_mutex);
    for (const auto& line : g_captured)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

void Log::clearCaptured()
{
    std::lock_guard lock(g_mutex);
    g_captured.clear();
}

} // namespace engine
