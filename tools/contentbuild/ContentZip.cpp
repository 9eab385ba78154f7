// contentzip <out.zip> <root> <list>: packs the files named in <list> (one path relative to
// <root> a line, such as "Character/Hero/hero_no1.vle") into a ZIP under those names, so that
// unpacking under the package root recreates the tree. Only listed files go in, so a file left
// over from an earlier build never reaches a package. Entries are sorted and stamped with a
// fixed date: equal inputs give equal bytes.

#include "engine/FileUtils.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool addEntry(zipFile zip, const std::string& name, const std::vector<uint8_t>& data)
{
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2024;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9,
                              data.size() >= 0xffffffffu) != ZIP_OK)
        return false;
    const bool written =
        data.empty() || zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// A ZIP writer on a file already open: the library's own open would follow a link at the name.
zipFile openZip(FILE* file)
{
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
    functions.opaque = file;
    return zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: contentzip <out.zip> <root> <list>\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path root = argv[2];
    std::vector<std::string> names;
    std::ifstream list(argv[3]);
    if (!list) {
        std::fprintf(stderr, "contentzip: cannot read %s\n", argv[3]);
        return 1;
    }
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            names.push_back(line);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Written under a name of this run's own, created exclusively beside the output, then
    // renamed over it: nothing planted beside the output is written through.
    std::string temp;
    const int fd = engine::FileUtils::createTemporaryBeside(out.string(), temp);
    FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    zipFile zip = file ? openZip(file) : nullptr;
    if (!zip) {
        std::fprintf(stderr, "contentzip: cannot create a file beside %s: %s\n", out.c_str(), std::strerror(errno));
        if (file)
            std::fclose(file);
        else if (fd >= 0)
            ::close(fd);
        if (fd >= 0)
            ::unlink(temp.c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string& name : names) {
        std::vector<uint8_t> data;
        if (name.find("..") != std::string::npos || name[0] == '/') {
            std::fprintf(stderr, "contentzip: %s reaches outside %s\n", name.c_str(), root.c_str());
            ok = false;
        } else if (!engine::FileUtils::readRegularFile((root / name).string(), data)) {
            std::fprintf(stderr, "contentzip: cannot read %s (missing, unreadable or not a file)\n",
                         (root / name).c_str());
            ok = false;
        } else if (!addEntry(zip, name, data)) {
            std::fprintf(stderr, "contentzip: cannot add %s to %s\n", name.c_str(), temp.c_str());
            ok = false;
        }
        if (!ok)
            break;
    }
    if (zipClose(zip, nullptr) != ZIP_OK) {
        std::fprintf(stderr, "contentzip: cannot write %s\n", temp.c_str());
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "contentzip: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return 1;
    }
    return 0;
}
