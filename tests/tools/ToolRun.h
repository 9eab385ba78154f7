#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace toolrun {

namespace fs = std::filesystem;

// A built tool of tools/<folder>/.
inline std::string tool(const std::string& folder, const std::string& name)
{
    return (fs::path(VELORIN_CONTENT_OUT) / ".." / "tools" / folder / name).string();
}

inline std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Run {
    int exitCode = -1;
    std::string errors; // what the tool wrote to stderr
};

// Runs a shell command with stderr caught in `scratch`; the exit code, -1 when it did not exit.
inline Run run(const std::string& command, const fs::path& scratch)
{
    const fs::path log = scratch / "stderr.log";
    const int status = std::system((command + " 2>" + log.string()).c_str());
    Run result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = readText(log);
    fs::remove(log);
    return result;
}

// A fresh folder of the test's own.
inline fs::path scratchFolder(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("tools-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace toolrun
