/*
 * Serves an archive held in memory to minizip through its table of I/O callbacks. load fills the
 * byte buffer; open passes the callbacks with this object as the opaque pointer, which openStream
 * returns as the stream, so read, tell and seek reach the same buffer and position. That one
 * position is shared by any handle over the object, so use one handle at a time and do not load
 * again while it is open.
 */
#include "Utility/kputil/ZipMemoryFile.h"

#include "Utility/WholeFile.h"

#include <algorithm>
#include <cstring>

bool ZipMemoryFile::load(const std::string& path)
{
    m_Position = 0;
    return readWholeFile(path, kMaxBytes, m_Bytes) == EWholeFile::Read;
}

unzFile ZipMemoryFile::open()
{
    m_Position = 0;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openStream;
    functions.zread_file = read;
    functions.zwrite_file = write;
    functions.ztell64_file = tell;
    functions.zseek64_file = seek;
    functions.zclose_file = close;
    functions.zerror_file = error;
    functions.opaque = this;
    return unzOpen2_64("memory", &functions);
}

voidpf ZCALLBACK ZipMemoryFile::openStream(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK ZipMemoryFile::read(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* self = static_cast<ZipMemoryFile*>(stream);
    // A position at or past the end gives 0, so the unsigned subtraction cannot wrap. With 100
    // bytes, position 90 and size 20, 10 bytes are copied.
    const ZPOS64_T left = self->m_Position < self->m_Bytes.size() ? self->m_Bytes.size() - self->m_Position : 0;
    const uLong count = static_cast<uLong>(std::min<ZPOS64_T>(size, left));
    if (count > 0)
        std::memcpy(buffer, self->m_Bytes.data() + self->m_Position, count);
    self->m_Position += count;
    return count;
}

uLong ZCALLBACK ZipMemoryFile::write(voidpf, voidpf, const void*, uLong)
{
    return 0; // read only
}

ZPOS64_T ZCALLBACK ZipMemoryFile::tell(voidpf, voidpf stream)
{
    return static_cast<ZipMemoryFile*>(stream)->m_Position;
}

long ZCALLBACK ZipMemoryFile::seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* self = static_cast<ZipMemoryFile*>(stream);
    const ZPOS64_T size = self->m_Bytes.size();
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = self->m_Position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = size; break;
    default: return -1;
    }
    // Offsets are unsigned: one that wraps or passes the end is refused, as a damaged archive
    // asks for.
    if (offset > size || base > size - offset)
        return -1;
    // The sum is at most size here: of 100 bytes, 90 + 10 is accepted and 90 + 11 refused.
    self->m_Position = base + offset;
    return 0;
}

int ZCALLBACK ZipMemoryFile::close(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK ZipMemoryFile::error(voidpf, voidpf)
{
    return 0;
}
