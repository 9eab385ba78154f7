/*
 * Holds what one archive in progress needs: options, collected entries, the keyed cipher and the
 * running compressor. The calls hand work on through these fields: open sets the key,
 * writeEncryptedHeader fixes the entry count and starts zlib, and the content writes drain through
 * m_Block. The options are public fields that ATCLocker sets directly.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include <zlib.h>

#include "Utility/archive/ATCFileEntry.h"
#include "Utility/archive/AtcBlowfish.h"
#include "Utility/archive/AtcRijndael.h"

// The archive writer's state and work; shared by the copies of an ATCLocker.
class ATCLocker_impl {
public:
    ATCLocker_impl();
    ~ATCLocker_impl();
    // The zlib state has one owner; a copy would release it a second time in its destructor.
    ATCLocker_impl(const ATCLocker_impl&) = delete;
    ATCLocker_impl& operator=(const ATCLocker_impl&) = delete;

    int8_t m_TryLimit = 3;
    bool m_SelfDestruction = false;
    // -1 asks zlib for its default level.
    int32_t m_CompressionLevel = -1;
    int64_t m_CreateTime = 0;
    int32_t m_DataVersion = 105;

    int open(std::ostream& out, const uint8_t* passwordBuffer);
    int addFileEntry(const ATCFileEntry& entry);
    int writeEncryptedHeader(std::ostream& out);
    int writeFileData(std::ostream& out, std::istream& in, int64_t size);
    int writeFileData(std::ostream& out, const uint8_t* data, size_t size);
    int close();

    int64_t totalSize() const { return m_TotalSize; }

private:
    bool rijndael() const;
    void encipher(uint8_t* data, size_t length);
    int beginEntry(bool& last);
    int deflateSome(std::ostream& out, const uint8_t* data, size_t length, int flush);
    int finish(std::ostream& out);
    bool writeOut(std::ostream& out, const uint8_t* data, size_t length);

    int64_t m_TotalSize = 0;
    int64_t m_BytesRead = 0;
    std::vector<ATCFileEntry> m_Entries;
    size_t m_HeaderEntries = 0;
    size_t m_EntriesWritten = 0;

    uint8_t m_PasswordBuffer[32] = {};
    atc::AtcRijndael m_Rijndael;
    atc::AtcBlowfish m_Blowfish;
    uint8_t m_Chain[32] = {};

    z_stream m_Zstream{};
    // True from a successful deflateInit until deflateEnd, so it tells whether there is a
    // compressor to release.
    bool m_Zstarted = false;
    bool m_Finished = false;
    bool m_Failed = false;
    std::vector<uint8_t> m_Block; // compressed bytes not yet enciphered (fewer than a block between calls)
    size_t m_BlockFill = 0;
    std::vector<uint8_t> m_Input;
};
