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
#include "Utility/WholeFile.h"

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
constexpr uint64_t kWholeReadLimit = 16 * 1024 * 1024;

} // namespace

AtcEntryResult atcReadSingleEntryFile(const std::string& path, const std::string& password, size_t maxSize)
{
    std::vector<uint8_t> whole;
    switch (readWholeFile(path, kWholeReadLimit, whole)) {
    case EWholeFile::Read: return atcReadSingleEntry(whole.data(), whole.size(), password, maxSize);
    case EWholeFile::Unreadable: {
        AtcEntryResult result;
        result.code = atc::kAtcFileUnreadable;
        return result;
    }
    case EWholeFile::TooLarge: break;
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
