#include "Utility/archive/AtcSingleEntry.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Utility/archive/ATCUnlocker.h"
#include "Utility/archive/AtcMemoryStreambuf.h"

namespace {

AtcEntryResult readSingleEntry(std::istream& in, const std::string& password, size_t maxSize)
{
    AtcEntryResult result;
    ATCUnlocker unlocker;
    result.code = unlocker.open(in, password);
    if (result.code != atc::kAtcOk)
        return result;
    ATCFileEntry entry;
    if (unlocker.getEntryLength() != 1 || unlocker.getEntry(&entry, 0) != atc::kAtcOk) {
        result.code = atc::kAtcNotSingleEntry;
        return result;
    }
    // The declared size is only trusted within the caller's cap; memory is taken once, for it.
    if (entry.size < 0 || uint64_t(entry.size) > maxSize) {
        result.code = atc::kAtcEntrySizeBad;
        return result;
    }
    const size_t size = size_t(entry.size);
    result.bytes.resize(size);
    size_t produced = 0;
    int code = unlocker.extractFileData(result.bytes.data(), size, produced, in);
    if (code == atc::kAtcOk && produced != size)
        code = atc::kAtcContentSizeMismatch;
    if (code == atc::kAtcOk && !unlocker.streamEnded()) {
        // One byte more than declared tells a lying header from an exact one.
        uint8_t probe = 0;
        size_t extra = 0;
        code = unlocker.extractFileData(&probe, 1, extra, in);
        if (code == atc::kAtcOk && extra != 0)
            code = atc::kAtcContentSizeMismatch;
    }
    const int closed = unlocker.close();
    if (code == atc::kAtcOk)
        code = closed;
    result.code = code;
    if (code != atc::kAtcOk)
        result.bytes.clear();
    return result;
}

} // namespace

AtcEntryResult atcReadSingleEntry(const uint8_t* archive, size_t size, const std::string& password, size_t maxSize)
{
    AtcMemoryStreambuf buffer(archive, size);
    std::istream in(&buffer);
    return readSingleEntry(in, password, maxSize);
}

namespace {

// Files up to this size are read whole in one call and parsed from memory: no stream buffer,
// and no seek or read per header field. Larger ones (an archive appended to something big) stream.
constexpr off_t kWholeReadLimit = 16 * 1024 * 1024;

enum class WholeRead { Read, TooLarge, Unreadable };

WholeRead readWhole(const std::string& path, std::vector<uint8_t>& out)
{
    // Non-blocking, so that a pipe of that name does not hold the caller; a folder is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return WholeRead::Unreadable;
    struct stat info {};
    WholeRead result = WholeRead::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = WholeRead::Unreadable;
    } else if (info.st_size > kWholeReadLimit) {
        result = WholeRead::TooLarge;
    } else {
        out.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // an error, or the file shrank: parse what is there, as a stream would
            done += size_t(got);
        }
        out.resize(done);
    }
    ::close(fd);
    return result;
}

} // namespace

AtcEntryResult atcReadSingleEntryFile(const std::string& path, const std::string& password, size_t maxSize)
{
    std::vector<uint8_t> whole;
    switch (readWhole(path, whole)) {
    case WholeRead::Read: return atcReadSingleEntry(whole.data(), whole.size(), password, maxSize);
    case WholeRead::Unreadable: {
        AtcEntryResult result;
        result.code = atc::kAtcFileUnreadable;
        return result;
    }
    case WholeRead::TooLarge: break;
    }
    // A folder opens as a stream too, and its first read throws.
    std::error_code error;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, error))
        in.open(path, std::ios::binary);
    if (!in.is_open() || !in) {
        AtcEntryResult result;
        result.code = atc::kAtcFileUnreadable;
        return result;
    }
    return readSingleEntry(in, password, maxSize);
}
