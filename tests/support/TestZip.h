#pragma once

// Writes small ZIP files for tests with minizip's writer.

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using ZipEntry = std::pair<std::string, std::string>; // name, content ("" with a trailing "/" = folder)

// Stored (not deflated) entries when `stored` is set, so a test can find and damage the raw bytes.
inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries, bool stored = false)
{
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr)
        return false;
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                  stored ? 0 : Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
            return false;
        if (!content.empty() &&
            zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK)
            return false;
        zipCloseFileInZip(zf);
    }
    return zipClose(zf, nullptr) == ZIP_OK;
}

} // namespace testing_support
