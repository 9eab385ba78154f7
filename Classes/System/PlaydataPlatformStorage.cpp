#include "System/PlaydataPlatformStorage.h"

#include "Platform/PlatformIF.h"

#include <limits>
#include <memory>

bool playdataPlatformWrite(const char* data, size_t length)
{
    if (data == nullptr || length == 0 || length > std::numeric_limits<unsigned int>::max())
        return false;
    return pif::PlatformIF::writePlayData(reinterpret_cast<const unsigned char*>(data),
                                          static_cast<unsigned int>(length));
}

bool playdataPlatformRead(std::vector<char>& bytes)
{
    bytes.clear();
    unsigned int length = 0;
    // The buffer is the caller's: the stored bytes followed by one zero of the reader's own.
    std::unique_ptr<unsigned char[]> buffer(pif::PlatformIF::readPlayData(&length));
    if (!buffer || length == 0)
        return false;
    bytes.assign(buffer.get(), buffer.get() + length);
    return true;
}
