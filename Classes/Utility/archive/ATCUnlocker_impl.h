#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <zlib.h>

#include "Utility/archive/ATCFileEntry.h"
#include "Utility/archive/AtcBlowfish.h"
#include "Utility/archive/AtcRijndael.h"

// The archive reader's state and work; shared by the copies of an ATCUnlocker.
class ATCUnlocker_impl {
public:
    ATCUnlocker_impl();
    ~ATCUnlocker_impl();
    ATCUnlocker_impl(const ATCUnlocker_impl&) = delete;
    ATCUnlocker_impl& operator=(const ATCUnlocker_impl&) = delete;

    int open(std::istream& in, const uint8_t* passwordBuffer);
    size_t getEntryLength() const { return m_Entries.size(); }
    int getEntry(ATCFileEntry* entry, int64_t index) const;

    int extractFileData(std::ostream& out, std::istream& in, int64_t size);
    int extractFileData(std::vector<uint8_t>& out, std::istream& in, int64_t size);
    // Inflates straight into `dst` until `capacity` bytes are there or the stream ends.
    int extractFileData(uint8_t* dst, size_t capacity, size_t& produced, std::istream& in);
    int close();

    int32_t dataVersion() const { return m_DataVersion; }
    int32_t algorismType() const { return m_AlgorismType; }
    int8_t passwdTryLimit() const { return m_TryLimit; }
    bool selfDestruction() const { return m_SelfDestruction; }
    bool streamEnded() const { return m_StreamEnded; }

private:
    int fail(std::istream& in, int code, bool rewind = false);
    bool locateArchive(std::istream& in, int64_t& base, int64_t& end, int& code);
    bool refill(std::istream& in);
    void decipher(uint8_t* data, size_t length);

    int32_t m_DataVersion = 105;
    int32_t m_AlgorismType = 1;
    int8_t m_TryLimit = 3;
    bool m_SelfDestruction = false;

    int64_t m_DataSize = 0;  // D: enciphered data bytes after the data IV
    int64_t m_BytesRead = 0; // R

    atc::AtcRijndael m_Rijndael;
    std::optional<atc::AtcBlowfish> m_Blowfish; // made only for an archive of that cipher
    uint8_t m_Chain[32] = {};

    z_stream m_Zstream{};
    bool m_Zstarted = false;
    bool m_StreamEnded = false;
    bool m_Failed = false;
    int m_LastResult = Z_OK;

    std::vector<uint8_t> m_Input;  // deciphered in place, handed to inflate without a copy
    std::vector<uint8_t> m_Output; // staging for the stream form of extraction
    std::vector<ATCFileEntry> m_Entries;
};
