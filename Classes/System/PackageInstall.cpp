#include "System/PackageInstall.h"

#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/ZipUnpacker.h"

#include "engine/FileUtils.h"

#include <filesystem>

namespace PackageInstall {

namespace {

namespace fs = std::filesystem;

// Moves every file of the staging tree to the same place below the folder; folders are merged.
bool moveInto(const fs::path& staging, const fs::path& folder)
{
    std::error_code error;
    for (fs::recursive_directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = folder / fs::relative(it->path(), staging, error);
        if (error)
            return false;
        if (it->is_directory(error)) {
            fs::create_directories(target, error);
        } else {
            fs::create_directories(target.parent_path(), error);
            if (!error)
                fs::rename(it->path(), target, error);
        }
        if (error) {
            KPLOG("cannot move %s into place: %s", target.c_str(), error.message().c_str());
            return false;
        }
    }
    return !error;
}

} // namespace

bool install(const std::string& folder, const std::string& zipName)
{
    const fs::path staging = fs::path(folder) / (".unpack-" + zipName);
    std::error_code error;
    fs::remove_all(staging, error);
    fs::create_directories(staging, error);
    const ZipUnpacker::Result result = ZipUnpacker::unpack(folder + "/" + zipName, staging.string());
    bool installed = result == ZipUnpacker::Result::Ok;
    if (!installed)
        KPLOG("package %s not installed: %s", zipName.c_str(), ZipUnpacker::describe(result));
    else
        installed = moveInto(staging, folder);
    fs::remove_all(staging, error);
    // Files under the search paths may have come or changed: remembered lookups are stale.
    engine::FileUtils::shared().noteFilesChanged();
    return installed;
}

} // namespace PackageInstall
