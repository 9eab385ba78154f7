#include "System/PackageInstall.h"

#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/ZipUnpacker.h"

#include "engine/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace PackageInstall {

namespace {

namespace fs = std::filesystem;

// In each top-level folder a package fills: the names of the packages that filled it, one a line.
constexpr const char* kOwnersFile = ".packages";

std::string readOwners(const fs::path& folder)
{
    std::ifstream in(folder / kOwnersFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeOwners(const fs::path& folder, const std::string& owners)
{
    std::ofstream out(folder / kOwnersFile, std::ios::binary | std::ios::trunc);
    out << owners;
    return static_cast<bool>(out.flush());
}

bool failed(const fs::path& target, const std::error_code& error)
{
    KPLOG("cannot move %s into place: %s", target.c_str(), error.message().c_str());
    return false;
}

// Moves every file of the staged folder to the same place below the target; folders are merged,
// each made once.
bool mergeInto(const fs::path& staged, const fs::path& target)
{
    std::error_code error;
    fs::create_directory(target, error);
    if (error)
        return failed(target, error);
    const size_t prefix = staged.native().size() + 1;
    for (fs::recursive_directory_iterator it(staged, error), end; !error && it != end; it.increment(error)) {
        const fs::path to = target / it->path().native().substr(prefix);
        if (it->is_directory(error))
            fs::create_directory(to, error);
        else if (!error)
            fs::rename(it->path(), to, error);
        if (error)
            return failed(to, error);
    }
    return !error;
}

// A staged top-level folder into place: whole by one rename where the folder is new, or where
// this package alone filled the old one (moved aside first, removed once the new one stands);
// merged file by file where other packages share it.
bool moveFolder(const fs::path& staged, const fs::path& target, const std::string& zipName)
{
    std::error_code error;
    const std::string owners = readOwners(target);
    const bool exists = fs::exists(target, error);
    if (!exists || owners == zipName + "\n") {
        if (!writeOwners(staged, zipName + "\n"))
            return failed(target, std::make_error_code(std::errc::io_error));
        const fs::path aside = target.parent_path() / (".old-" + zipName + "-" + target.filename().string());
        if (exists) {
            fs::remove_all(aside, error);
            fs::rename(target, aside, error);
            if (error)
                return failed(target, error);
        }
        fs::rename(staged, target, error);
        if (error) {
            std::error_code ignored;
            if (exists)
                fs::rename(aside, target, ignored); // the old package stands
            return failed(target, error);
        }
        fs::remove_all(aside, error);
        return true;
    }
    if (!mergeInto(staged, target))
        return false;
    if (owners.find(zipName + "\n") == std::string::npos && !writeOwners(target, owners + zipName + "\n"))
        return failed(target, std::make_error_code(std::errc::io_error));
    return true;
}

bool moveInto(const fs::path& staging, const fs::path& folder, const std::string& zipName)
{
    std::error_code error;
    for (fs::directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = folder / it->path().filename();
        if (it->is_directory(error)) {
            if (!moveFolder(it->path(), target, zipName))
                return false;
        } else if (!error) {
            fs::rename(it->path(), target, error);
        }
        if (error)
            return failed(target, error);
    }
    return !error;
}

} // namespace

bool install(const std::string& folder, const std::string& zipName)
{
    const fs::path staging = fs::path(folder) / (".unpack-" + zipName);
    std::error_code error;
    fs::remove_all(staging, error);
    fs::create_directory(staging, error); // the folder holds the package, so it stands
    const ZipUnpacker::Result result = ZipUnpacker::unpack(folder + "/" + zipName, staging.string(),
                                                           ZipUnpacker::Limits(), ZipUnpacker::Writes::InPlace);
    bool installed = result == ZipUnpacker::Result::Ok;
    if (!installed)
        KPLOG("package %s not installed: %s", zipName.c_str(), ZipUnpacker::describe(result));
    else
        installed = moveInto(staging, folder, zipName);
    fs::remove_all(staging, error);
    // Files under the search paths may have come or changed: remembered lookups are stale.
    engine::FileUtils::shared().noteFilesChanged();
    return installed;
}

} // namespace PackageInstall
