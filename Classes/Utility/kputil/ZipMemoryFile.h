#pragma once

// A zip archive read whole into memory and opened there. Opened from its file, the archive is
// read through the C library with a seek and a fresh page read for each entry's header and data:
// thousands of system calls for a package of a few hundred files. In memory it is one read.

#include <unzip.h>

#include <cstdint>
#include <string>
#include <vector>

class ZipMemoryFile {
public:
    // Archives larger than this are left to be read from their file.
    static constexpr size_t kMaxBytes = 64u << 20;

    ZipMemoryFile() = default;
    ZipMemoryFile(const ZipMemoryFile&) = delete;
    ZipMemoryFile& operator=(const ZipMemoryFile&) = delete;

    // Reads the whole file; false when it cannot be read, is not a plain file or is too large.
    bool load(const std::string& path);
    // The archive over the bytes read; null when they are not a zip archive. The handle reads
    // this object's bytes: close it before this object goes.
    unzFile open();

private:
    static voidpf ZCALLBACK openStream(voidpf opaque, const void* name, int mode);
    static uLong ZCALLBACK read(voidpf opaque, voidpf stream, void* buffer, uLong size);
    static uLong ZCALLBACK write(voidpf opaque, voidpf stream, const void* buffer, uLong size);
    static ZPOS64_T ZCALLBACK tell(voidpf opaque, voidpf stream);
    static long ZCALLBACK seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int ZCALLBACK close(voidpf opaque, voidpf stream);
    static int ZCALLBACK error(voidpf opaque, voidpf stream);

    std::vector<uint8_t> m_Bytes;
    ZPOS64_T m_Position = 0;
};
