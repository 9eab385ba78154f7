/*
 * Presents the whole memory block as the get area once, so reading needs no refill and both seek
 * forms only move the get pointer within it.
 */
#include "Utility/archive/AtcMemoryStreambuf.h"

AtcMemoryStreambuf::AtcMemoryStreambuf(const uint8_t* data, size_t size)
{
    // Null data gets a valid zero-length range here, whatever the size says, so the first read
    // meets the end.
    static char empty = 0;
    char* begin = data != nullptr ? const_cast<char*>(reinterpret_cast<const char*>(data)) : &empty;
    setg(begin, begin, begin + (data != nullptr ? size : 0));
}

AtcMemoryStreambuf::pos_type AtcMemoryStreambuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                         std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    off_type base = 0;
    if (dir == std::ios_base::cur)
        base = gptr() - eback();
    else if (dir == std::ios_base::end)
        base = egptr() - eback();
    const off_type target = base + offset;
    // The end itself is a valid target: over 10 bytes, offset 0 from the end gives 10, while 11 or
    // -1 fails and leaves the position unchanged.
    if (target < 0 || target > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

AtcMemoryStreambuf::pos_type AtcMemoryStreambuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}
