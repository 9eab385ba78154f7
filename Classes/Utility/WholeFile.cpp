/*
 * Opens a file, checks its type and size on the open descriptor, and reads it into a buffer sized
 * once from that answer.
 */
#include "Utility/WholeFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

EWholeFile readWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return EWholeFile::Unreadable;
    struct stat info {};
    EWholeFile result = EWholeFile::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        result = EWholeFile::Unreadable;
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        result = EWholeFile::TooLarge;
    } else {
        out.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
            // A signal can interrupt the read before a byte arrives; that is retried, not taken as
            // the end.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // an error, or the file shrank
            done += static_cast<size_t>(got);
        }
        // Drops the unfilled tail, so out holds just the bytes that were read.
        out.resize(done);
    }
    ::close(fd);
    return result;
}
