#include "engine/FileUtils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

std::string defaultWritablePath()
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    return (base / ("velorin-" + std::to_string(::getpid()))).string();
}

// What a folder's listing says of a name in it: a regular file, none, or ask the file system
// (a link, an entry the folder does not type, or a folder that could not be read).
enum class Listed { File, None, Ask };

template <class Listing>
Listed fromListing(const Listing& listed, const std::string& name)
{
    if (listed.absent)
        return Listed::None;
    if (!listed.readable)
        return Listed::Ask;
    const auto entry = listed.entries.find(name);
    if (entry == listed.entries.end() || name.empty() || name == "." || name == "..")
        return Listed::None;
    if (entry->second == DT_REG)
        return Listed::File;
    return entry->second == DT_LNK || entry->second == DT_UNKNOWN ? Listed::Ask : Listed::None;
}

} // namespace

FileUtils& FileUtils::shared()
{
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils()
{
    reset();
}

void FileUtils::reset()
{
    m_SearchPaths.clear();
    m_ResourceRoot.clear();
    m_LookupCount = 0;
    m_ProbeCount = 0;
    setWritablePath(defaultWritablePath());
}

void FileUtils::noteFilesChanged()
{
    m_Answers.clear();
    m_Listings.clear();
    m_Folders.clear();
    m_FilesVersion = ++s_filesVersions;
    m_WholeChangeVersion = m_FilesVersion;
    m_WrittenAt.clear();
}

bool FileUtils::changedSince(const std::string& path, uint64_t version) const
{
    if (m_WholeChangeVersion > version)
        return true;
    const auto written = m_WrittenAt.find(fs::path(path).lexically_normal().string());
    return written != m_WrittenAt.end() && written->second > version;
}

// One file came or changed: only the answers that can lead to it, and its folder's listing, are
// asked afresh (a save in the writable folder leaves every other lookup standing).
void FileUtils::noteFileWritten(const std::string& path)
{
    m_Answers.erase(path); // an absolute name asked before
    forgetListing(fs::path(path).parent_path().string());
    bool findable = false;
    auto forgetNamesLeadingTo = [this, &path, &findable](const std::string& folder) {
        if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
            return;
        findable = true;
        m_Answers.erase(path.substr(folder.size()));
    };
    forgetNamesLeadingTo(m_ResourceRoot);
    for (const auto& entry : m_SearchPaths)
        forgetNamesLeadingTo(resolveSearchPath(entry));
    if (findable) {
        m_FilesVersion = ++s_filesVersions;
        m_WrittenAt[fs::path(path).lexically_normal().string()] = m_FilesVersion;
    }
}

void FileUtils::setWritablePath(const std::string& path)
{
    m_WritablePath = withSlash(path);
    createDirectories(m_WritablePath);
    noteFilesChanged();
}

void FileUtils::setResourceRoot(const std::string& path)
{
    m_ResourceRoot = withSlash(path);
    noteFilesChanged();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    m_SearchPaths = paths;
    noteFilesChanged();
}

void FileUtils::addSearchPath(const std::string& path)
{
    m_SearchPaths.push_back(path);
    noteFilesChanged();
}

std::string FileUtils::resolveSearchPath(const std::string& entry) const
{
    std::string path = withSlash(entry);
    if (!path.empty() && path.front() == '/')
        return path;
    return m_ResourceRoot + path;
}

void FileUtils::forgetListing(const std::string& folder) const
{
    m_Listings.erase(folder);
    m_Folders.clear(); // may point at it
}

const FileUtils::Listing& FileUtils::listing(const std::string& folder) const
{
    auto [it, fresh] = m_Listings.try_emplace(folder);
    if (!fresh)
        return it->second;
    ++m_ProbeCount;
    Listing& listed = it->second;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        listed.readable = true;
        while (const dirent* entry = ::readdir(dir))
            listed.entries.emplace(entry->d_name, entry->d_type);
        ::closedir(dir);
    } else {
        listed.absent = errno == ENOENT || errno == ENOTDIR;
    }
    return listed;
}

// Whether the path names a regular file: its folder is read once and answers for every name in
// it; only a link, or an entry the folder does not type, is asked about by itself.
bool FileUtils::probe(const std::string& path) const
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const Listed listed = fromListing(listing(folder.empty() && slash != std::string::npos ? "/" : folder), name);
    if (listed != Listed::Ask)
        return listed == Listed::File;
    ++m_ProbeCount;
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string FileUtils::locate(const std::string& filename) const
{
    ++m_LookupCount;
    if (filename.empty())
        return {};
    if (auto known = m_Answers.find(filename); known != m_Answers.end())
        return known->second;
    return m_Answers.emplace(filename, search(filename)).first->second;
}

// probe() for folder.path + name, where name holds no "/": the folder's listing is kept with it.
bool FileUtils::probeIn(SearchFolder& folder, const std::string& name) const
{
    if (!folder.listing) {
        const std::string& path = folder.path;
        // The key probe() uses: the path without its last "/", "/" for the root, "" for here.
        folder.listing = &listing(path.size() > 1 ? path.substr(0, path.size() - 1) : path);
    }
    const Listed listed = fromListing(*folder.listing, name);
    if (listed != Listed::Ask)
        return listed == Listed::File;
    ++m_ProbeCount;
    std::error_code error;
    return fs::is_regular_file(folder.path + name, error);
}

std::string FileUtils::search(const std::string& filename) const
{
    if (filename.front() == '/')
        return probe(filename) ? filename : std::string();
    if (filename.find('/') == std::string::npos && filename != "." && filename != "..") {
        if (m_Folders.empty()) {
            for (const auto& entry : m_SearchPaths)
                m_Folders.push_back({resolveSearchPath(entry)});
            if (!m_ResourceRoot.empty())
                m_Folders.push_back({m_ResourceRoot});
        }
        for (SearchFolder& folder : m_Folders)
            if (probeIn(folder, filename))
                return folder.path + filename;
        return {};
    }
    for (const auto& entry : m_SearchPaths) {
        std::string candidate = resolveSearchPath(entry) + filename;
        if (probe(candidate))
            return candidate;
    }
    if (!m_ResourceRoot.empty() && probe(m_ResourceRoot + filename))
        return m_ResourceRoot + filename;
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    std::string found = locate(filename);
    return found.empty() ? filename : found;
}

// A name that is not found is not looked for in the working folder: only the search paths count.
bool FileUtils::isFileExist(const std::string& filename) const
{
    return !locate(filename).empty();
}

bool FileUtils::getFileData(const std::string& filename, std::vector<uint8_t>& out, size_t maxBytes) const
{
    out.clear();
    const std::string path = locate(filename);
    if (path.empty())
        return false;
    // The reader itself refuses what is not a regular file (a device or pipe could block it).
    if (!readRegularFile(path, out, maxBytes)) {
        // Gone or changed since it was found: asked afresh next time.
        m_Answers.erase(filename);
        forgetListing(fs::path(path).parent_path().string());
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    std::vector<uint8_t> bytes;
    if (!getFileData(filename, bytes))
        return {};
    return std::string(bytes.begin(), bytes.end());
}

bool FileUtils::readRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes)
{
    out.clear();
    // Non-blocking, so that opening a pipe of that name returns at once; a regular file reads as ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uintmax_t>(info.st_size) <= maxBytes;
    if (ok) {
        try {
            out.resize(static_cast<size_t>(info.st_size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    size_t done = 0;
    while (ok && done < out.size()) {
        const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = false; // an error, or the file shrank while it was read
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    if (!ok)
        out.clear();
    return ok;
}

int FileUtils::createTemporaryBeside(const std::string& target, std::string& temporary)
{
    static std::atomic<uint64_t> s_serial{0};
    const fs::path path(target);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::random_device entropy;
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string name = "." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(++s_serial) + "-" + std::to_string(entropy());
        temporary = (folder / name).string();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size)
{
    const fs::path target(path);
    std::string temporary;
    int fd = createTemporaryBeside(path, temporary);
    if (fd < 0 && errno == ENOENT && target.has_parent_path()) {
        // The folder is made only when it is missing: a write to a folder that stands asks nothing.
        createDirectories(target.parent_path().string());
        fd = createTemporaryBeside(path, temporary);
    }
    FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    const bool flushed = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    shared().noteFileWritten(path);
    return true;
}

bool FileUtils::createDirectories(const std::string& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    return !error;
}

} // namespace engine
