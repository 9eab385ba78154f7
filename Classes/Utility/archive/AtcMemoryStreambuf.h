#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

// A read-only, seekable stream buffer over bytes the caller keeps alive; reading copies straight
// out of them.
class AtcMemoryStreambuf : public std::streambuf {
public:
    AtcMemoryStreambuf(const uint8_t* data, size_t size);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};
