// The package unpacker on arbitrary bytes: it must never crash, hang, or write anything
// outside the folder it unpacks into.

#include "Utility/kputil/ZipUnpacker.h"

#include "engine/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Declared early because the destructor below calls it.
void removeTree(const std::string& path);

// Removed again when the fuzzer exits.
struct WorkRoot {
    std::string path;
    ~WorkRoot()
    {
        if (!path.empty())
            removeTree(path);
    }
};

std::string& workRoot()
{
    // Created on first use and kept for the process, so all inputs share one folder.
    static WorkRoot root = [] {
        engine::Log::setSink(engine::LogSink::Null);
        // A writable array, because mkdtemp replaces the X characters in place; the unique name
        // keeps parallel fuzzers apart.
        char base[] = "/tmp/kputil_zipfuzz_XXXXXX";
        if (mkdtemp(base) == nullptr)
            std::abort();
        // Built directly in the static object; a temporary copy would delete the folder when
        // destroyed.
        return WorkRoot{std::string(base)};
    }();
    return root.path;
}

// Handles files and empty folders alike; a nonzero result stops the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

void removeTree(const std::string& path)
{
    // FTW_DEPTH visits contents before their folder, since a folder must be empty to be removed.
    // FTW_PHYS does not follow symbolic links, so an unpacked link is deleted and its target left
    // alone.
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The work root may hold only the input file and the unpack folder.
void checkNothingEscaped(const std::string& root)
{
    DIR* dir = opendir(root.c_str());
    if (dir == nullptr)
        std::abort();
    while (dirent* e = readdir(dir)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, "in.zip") == 0 ||
            std::strcmp(name, "out") == 0)
            continue;
        std::fprintf(stderr, "unpacker wrote outside its folder: %s\n", name);
        std::abort();
    }
    closedir(dir);
}

} // namespace

// Writes the input to disk, unpacks it into an empty folder, then inspects the parent folder. The
// unpack result is ignored, as rejecting an archive is a valid outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& root = workRoot();
    const std::string zipPath = root + "/in.zip";
    const std::string out = root + "/out";
    FILE* f = std::fopen(zipPath.c_str(), "wb");
    if (f == nullptr)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Clears anything left by an earlier run, because mkdir fails if the folder exists.
    removeTree(out);
    if (::mkdir(out.c_str(), 0755) != 0)
        return 0;

    // Small limits keep each run short: four entries of the full 1 MiB already reach the 4 MiB
    // total.
    ZipUnpacker::Limits limits;
    limits.maxEntryBytes = 1u << 20;
    limits.maxTotalBytes = 4u << 20;
    limits.maxEntries = 1000;
    ZipUnpacker::unpack(zipPath, out, limits);

    checkNothingEscaped(root);
    removeTree(out);
    ::unlink(zipPath.c_str());
    return 0;
}
