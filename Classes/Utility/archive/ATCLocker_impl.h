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
    ATCLocker_impl(const ATCLocker_impl&) = delete;
    ATCLocker_impl& operator=(const ATCLocker_impl&) = delete;

    int8_t m_tryLimit = 3;
    bool m_selfDestruction = false;
    int32_t m_compressionLevel = -1;
    int64_t m_createTime = 0;
    int32_t m_dataVersion = 105;

    int open(std::ostream& out, const uint8_t* passwordBuffer);
    int addFileEntry(const ATCFileEntry& entry);
    int writeEncryptedHeader(std::ostream& out);
    int writeFileData(std::ostream& out, std::istream& in, int64_t size);
    int writeFileData(std::ostream& out, const uint8_t* data, size_t size);
    int close();

    int64_t totalSize() const { return m_totalSize; }

private:
    bool rijndael() const;
    void encipher(uint8_t* data, size_t length);
    int beginEntry(bool& last);
    int deflateSome(std::ostream& out, const uint8_t* data, size_t length, int flush);
    int finish(std::ostream& out);
    bool writeOut(std::ostream& out, const uint8_t* data, size_t length);

    int64_t m_totalSize = 0;
    int64_t m_bytesRead = 0;
    std::vector<ATCFileEntry> m_entries;
    size_t m_headerEntries = 0;
    size_t m_entriesWritten = 0;

    uint8_t m_passwordBuffer[32] = {};
    atc::AtcRijndael m_rijndael;
    atc::AtcBlowfish m_blowfish;
    uint8_t m_chain[32] = {};

    z_stream m_zstream{};
    bool m_zstarted = false;
    bool m_finished = false;
    bool m_failed = false;
    std::vector<uint8_t> m_block; // compressed bytes not yet enciphered (fewer than a block between calls)
    size_t m_blockFill = 0;
    std::vector<uint8_t> m_input;
};
