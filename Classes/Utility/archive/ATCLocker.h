#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "Utility/archive/ATCFileEntry.h"

class ATCLocker_impl;

// Writer of encrypted resource archives (".vle"), data version 105 (Rijndael) unless told
// otherwise. Copies share one writer. Use: options, open, addFileEntry for every entry,
// writeEncryptedHeader, writeFileData for every entry in order, close.
class ATCLocker {
public:
    ATCLocker();

    void set_passwd_try_limit(char limit);
    void set_self_destruction(bool flag);
    void set_compression_level(int level);
    void set_create_time(long seconds);
    // 104 and up write the Rijndael layout, 103 and below the older Blowfish one (106 to 199 do
    // not exist and are written as 105).
    void set_data_version(int32_t version);

    char passwd_try_limit() const;
    bool self_destruction() const;
    int compression_level() const;
    long create_time() const;
    int32_t data_version() const;

    // `passwordBuffer`: the format's 32-byte buffer; the string form builds it.
    int open(std::ostream& out, const uint8_t* passwordBuffer);
    int open(std::ostream& out, const std::string& password);
    int addFileEntry(const ATCFileEntry& entry);
    int writeEncryptedHeader(std::ostream& out);
    // 12 also when `in` delivers fewer than `size` bytes.
    int writeFileData(std::ostream& out, std::istream& in, int64_t size);
    int writeFileData(std::ostream& out, const uint8_t* data, size_t size);
    // 12 when the stream was started but never finished (content missing).
    int close();

    int64_t total_size() const;

private:
    std::shared_ptr<ATCLocker_impl> m_Impl;
};
