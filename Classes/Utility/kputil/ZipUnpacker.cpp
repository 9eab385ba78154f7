/*
 * Walks the entries of a zip archive and recreates them as folders and files below a target
 * folder. unpack opens the archive through ZipHandle, then for each entry turns the stored name
 * into a relative path, makes the folders it needs and lets writeEntry inflate the data to disk.
 * One byte total and one set of finished folders are carried through the whole walk. The zip
 * handle has a current entry that the steps share, so an entry must be handled before the walk
 * moves on.
 */
#include "Utility/kputil/ZipUnpacker.h"

#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/ZipMemoryFile.h"

#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kNameBufferSize = 512;
constexpr size_t kCopyChunk = 8192;

// lstat looks at the path itself, so a link that points to a folder does not count as one.
bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates folder + "/" + each leading component of relative (which has no ".." parts); made
// holds the components made (or found to be folders) by this unpack, which are not asked again.
bool makeFolders(const std::string& folder, const std::string& relative, bool includeLast,
                 std::unordered_set<std::string>& made)
{
    size_t start = 0;
    while (start < relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) {
            // For "a/b/c.txt" the loop makes "a" and "a/b" and stops here, since the last part is
            // the file. A folder entry passes includeLast and has its last part made too.
            if (!includeLast)
                break;
            slash = relative.size();
        }
        const std::string path = folder + "/" + relative.substr(0, slash);
        start = slash + 1;
        if (made.count(path) != 0)
            continue;
        if (::mkdir(path.c_str(), 0755) != 0 && (errno != EEXIST || !isDirectory(path)))
            return false; // an existing file (or a link) where a folder must be would redirect the write
        made.insert(path);
    }
    return true;
}

// The package read whole into memory when it is small enough to hold (any package of the game),
// from its file otherwise.
class ZipHandle {
public:
    // The file is opened directly only when load fails. When the bytes were read but are not an
    // archive, the handle stays null.
    explicit ZipHandle(const std::string& path)
        : m_File(m_Memory.load(path) ? m_Memory.open() : unzOpen64(path.c_str()))
    {
    }
    // The destructor body runs before the members go, so the handle is closed while the bytes it
    // reads still exist.
    ~ZipHandle()
    {
        if (m_File != nullptr)
            unzClose(m_File);
    }
    ZipHandle(const ZipHandle&) = delete;
    ZipHandle& operator=(const ZipHandle&) = delete;
    unzFile get() const { return m_File; }

private:
    ZipMemoryFile m_Memory; // before the handle, which reads it
    unzFile m_File;
};

// Inflated bytes over all entries of one unpack, passed by reference so that the package limit
// spans files.
struct TotalCount {
    uint64_t bytes = 0;
};

// Inflates the current entry of the zip into target. Once the file is open, every failure leaves
// the loop with a result set and goes through the shared closing steps below, so neither the
// descriptor nor the entry stays open.
ZipUnpacker::Result writeEntry(unzFile zip, const std::string& target, const ZipUnpacker::Limits& limits,
                               TotalCount& total, bool inPlace)
{
    using Result = ZipUnpacker::Result;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return Result::ReadFailed;

    const std::string temp = inPlace ? target : target + ".part~";
    // O_TRUNC clears what an earlier, interrupted unpack may have left under this name, and
    // O_NOFOLLOW makes the open fail if the name is a link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        unzCloseCurrentFile(zip);
        return Result::WriteFailed;
    }

    Result result = Result::Ok;
    uint64_t written = 0;
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const int got = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            result = Result::ReadFailed;
            break;
        }
        if (got == 0)
            break;
        written += static_cast<uint64_t>(got);
        total.bytes += static_cast<uint64_t>(got);
        // Tested before the chunk is written, so bytes beyond a limit do not reach the disk.
        // Reaching a limit exactly is still accepted.
        if (written > limits.maxEntryBytes || total.bytes > limits.maxTotalBytes) {
            result = Result::TooLarge;
            break;
        }
        const char* p = chunk.data();
        size_t left = static_cast<size_t>(got);
        // write may take fewer bytes than asked, so the rest is offered again: if 8192 are left
        // and 5000 are taken, the next call gets 3192.
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                result = Result::WriteFailed;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        if (result != Result::Ok)
            break;
    }
    // Closing reports a checksum mismatch once the entry was read to its end.
    const int closeEntry = unzCloseCurrentFile(zip);
    // The first failure keeps its own cause: the later steps change the result only while it is
    // still Ok.
    if (result == Result::Ok && closeEntry != UNZ_OK)
        result = Result::ReadFailed;
    if (::close(fd) != 0 && result == Result::Ok)
        result = Result::WriteFailed;
    // The temporary file lies in the same folder as the target, so the rename replaces an existing
    // target in one step.
    if (result == Result::Ok && !inPlace && ::rename(temp.c_str(), target.c_str()) != 0)
        result = Result::WriteFailed;
    // In place, temp is the target itself, so a failure removes the target, including a file that
    // stood there before.
    if (result != Result::Ok)
        ::unlink(temp.c_str());
    return result;
}

} // namespace

// Splits the name at "/" and joins the useful parts again, so "a\.\b//c/" becomes "a/b/c/". Any
// ".." part refuses the whole name, even where it would stay inside, as in "a/../b".
std::string ZipUnpacker::safeRelativePath(const std::string& entryName)
{
    if (entryName.empty())
        return std::string();
    std::string name = entryName;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.front() == '/')
        return std::string();
    // "C:..." would be a drive on the platforms whose tools write packages.
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return std::string();

    // Noted before the split, because the empty part after a trailing slash is dropped there.
    const bool isFolder = name.back() == '/';
    std::string clean;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        const std::string part = name.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return std::string();
        if (!clean.empty())
            clean += '/';
        clean += part;
    }
    // Names such as "./" consist of skipped parts alone and are refused.
    if (clean.empty())
        return std::string();
    if (isFolder)
        clean += '/';
    return clean;
}

ZipUnpacker::Result ZipUnpacker::unpack(const std::string& zipPath, const std::string& folder)
{
    return unpack(zipPath, folder, Limits());
}

ZipUnpacker::Result ZipUnpacker::unpack(const std::string& zipPath, const std::string& folder, const Limits& limits)
{
    return unpack(zipPath, folder, limits, Writes::Atomic);
}

ZipUnpacker::Result ZipUnpacker::unpack(const std::string& zipPath, const std::string& folder, const Limits& limits,
                                        Writes writes)
{
    ZipHandle zip(zipPath);
    if (zip.get() == nullptr) {
        KPLOG("unzip: cannot open %s", zipPath.c_str());
        return Result::OpenFailed;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK)
        return Result::OpenFailed;
    // Checked against the archive's own count before the walk, so nothing is written for a package
    // with too many entries.
    if (global.number_entry > limits.maxEntries)
        return Result::TooManyEntries;
    if (global.number_entry == 0)
        return Result::Ok;
    // The package lies in the folder, so the folder exists (it may itself be a link).
    struct stat folderStat {};
    // stat follows links, unlike the lstat used for the folders below this one.
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
        return Result::WriteFailed;

    TotalCount total;
    std::unordered_set<std::string> made;
    int step = unzGoToFirstFile(zip.get());
    for (uint64_t index = 0; index < global.number_entry; ++index) {
        if (step != UNZ_OK)
            return Result::ReadFailed;
        unz_file_info64 info{};
        char nameBuffer[kNameBufferSize] = {};
        if (unzGetCurrentFileInfo64(zip.get(), &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            return Result::ReadFailed;
        // A longer name would arrive cut short and name a different file.
        if (info.size_filename >= sizeof nameBuffer)
            return Result::BadEntryName;
        // Built with the stored length rather than up to the first zero byte, so that a zero
        // inside the name is kept and the next test can find it.
        const std::string name(nameBuffer, info.size_filename);
        if (name.find('\0') != std::string::npos)
            return Result::BadEntryName;
        const std::string relative = safeRelativePath(name);
        if (relative.empty()) {
            KPLOG("unzip: refused entry name in %s", zipPath.c_str());
            return Result::BadEntryName;
        }
        if (relative.back() == '/') {
            // The trailing slash is cut off, so that "a/b/" is made as "a" and then "a/b".
            if (!makeFolders(folder, relative.substr(0, relative.size() - 1), true, made))
                return Result::WriteFailed;
        } else {
            if (!makeFolders(folder, relative, false, made))
                return Result::WriteFailed;
            const Result written =
                writeEntry(zip.get(), folder + "/" + relative, limits, total, writes == Writes::InPlace);
            if (written != Result::Ok) {
                KPLOG("unzip: entry %llu of %s: %s", static_cast<unsigned long long>(index), zipPath.c_str(),
                      describe(written));
                return written;
            }
        }
        // No step is taken after the last entry. A failed step is noticed at the top of the next
        // round.
        if (index + 1 < global.number_entry)
            step = unzGoToNextFile(zip.get());
    }
    return Result::Ok;
}

const char* ZipUnpacker::describe(Result result)
{
    switch (result) {
    case Result::Ok: return "ok";
    case Result::OpenFailed: return "cannot open the package";
    case Result::BadEntryName: return "entry name outside the folder";
    case Result::TooManyEntries: return "too many entries";
    case Result::TooLarge: return "entry or package too large";
    case Result::ReadFailed: return "damaged entry";
    case Result::WriteFailed: return "cannot write the entry";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}
