// Arbitrary bytes as the key-value file: loading them must never crash or hang, and what a load
// keeps must write back in a form that loads to the same thing (a second flush writes the same
// bytes as the first).

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string stored()
{
    std::vector<uint8_t> bytes;
    engine::FileUtils::readRegularFile(engine::UserDefault::shared().getFilePath(), bytes);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        engine::Log::setSink(engine::LogSink::Null);
        // Memory-backed when there is one: every flush syncs its file.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        engine::FileUtils::shared().setWritablePath((base / ("velorin-kvfuzz-" + std::to_string(::getpid()))).string());
        return true;
    }();
    (void)ready;

    const std::string path = engine::FileUtils::shared().getWritablePath() + engine::UserDefault::kFileName;
    if (!engine::FileUtils::writeFileAtomically(path, data, size))
        return 0;
    engine::UserDefault::destroyInstance();
    auto& store = engine::UserDefault::shared();
    (void)store.getString("CompFirstTutorial");
    if (!store.flush())
        return 0;
    const std::string first = stored();
    engine::UserDefault::destroyInstance();
    if (!engine::UserDefault::shared().flush() || stored() != first)
        __builtin_trap();
    return 0;
}
