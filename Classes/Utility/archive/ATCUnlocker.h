#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Utility/archive/ATCFileEntry.h"

class ATCUnlocker_impl;

// Reader of encrypted resource archives (".vle"). Copies share one reader. Results are the
// codes of atc::AtcResult; nothing is thrown or logged.
class ATCUnlocker {
public:
    ATCUnlocker();

    // `passwordBuffer` is the format's 32-byte buffer (see atcPasswordBuffer), or null to only
    // check the archive's prefix. The string form builds the buffer itself.
    int open(std::istream& in, const uint8_t* passwordBuffer);
    int open(std::istream& in, const std::string& password);

    size_t getEntryLength() const;
    int getEntry(ATCFileEntry* entry, int64_t index) const;

    // Writes the next `size` bytes of content (fewer at the end of the stream) to `out`; 12 when
    // the data is corrupt or ends before the compressed stream does.
    int extractFileData(std::ostream& out, std::istream& in, int64_t size);
    // The same, appending to `out` and inflating straight into it.
    int extractFileData(std::vector<uint8_t>& out, std::istream& in, int64_t size);
    // Inflates straight into `dst` until `capacity` bytes are there or the stream ends.
    int extractFileData(uint8_t* dst, size_t capacity, size_t& produced, std::istream& in);
    // True once the compressed stream has ended.
    bool streamEnded() const;

    int close();

    int32_t data_version() const;
    int32_t data_sub_version() const { return 6; }
    int32_t algorism_type() const;
    int8_t passwd_try_limit() const;
    bool self_destruction() const;

private:
    std::shared_ptr<ATCUnlocker_impl> m_Impl;
};
