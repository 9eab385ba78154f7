/*
 * Forwards the public archive writer's calls to one shared ATCLocker_impl, which holds the
 * options, the entry list and the compressor. An option set through one copy therefore applies to
 * all of them. The setters only store values: open reads the try limit and the self-destruction
 * flag, while the creation time and compression level are read when the header is written.
 */
#include "Utility/archive/ATCLocker.h"

#include "Utility/archive/ATCLocker_impl.h"
#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcPassword.h"

ATCLocker::ATCLocker() : m_Impl(std::make_shared<ATCLocker_impl>()) {}

void ATCLocker::set_passwd_try_limit(char limit)
{
    m_Impl->m_TryLimit = int8_t(limit);
}

void ATCLocker::set_self_destruction(bool flag)
{
    m_Impl->m_SelfDestruction = flag;
}

void ATCLocker::set_compression_level(int level)
{
    m_Impl->m_CompressionLevel = level;
}

void ATCLocker::set_create_time(long seconds)
{
    m_Impl->m_CreateTime = seconds;
}

void ATCLocker::set_data_version(int32_t version)
{
    // The stored version picks the cipher in open and again at each enciphering, so it must not
    // change between open and the last write.
    m_Impl->m_DataVersion = atc::isRefusedVersion(version) ? atc::kDataVersion : version;
}

char ATCLocker::passwd_try_limit() const
{
    return char(m_Impl->m_TryLimit);
}

bool ATCLocker::self_destruction() const
{
    return m_Impl->m_SelfDestruction;
}

int ATCLocker::compression_level() const
{
    return m_Impl->m_CompressionLevel;
}

long ATCLocker::create_time() const
{
    return long(m_Impl->m_CreateTime);
}

int32_t ATCLocker::data_version() const
{
    return m_Impl->m_DataVersion;
}

int ATCLocker::open(std::ostream& out, const uint8_t* passwordBuffer)
{
    return m_Impl->open(out, passwordBuffer);
}

int ATCLocker::open(std::ostream& out, const std::string& password)
{
    // The buffer lives only for this call; the writer copies it into its own.
    const auto buffer = atcPasswordBuffer(password);
    return m_Impl->open(out, buffer.data());
}

int ATCLocker::addFileEntry(const ATCFileEntry& entry)
{
    return m_Impl->addFileEntry(entry);
}

int ATCLocker::writeEncryptedHeader(std::ostream& out)
{
    return m_Impl->writeEncryptedHeader(out);
}

int ATCLocker::writeFileData(std::ostream& out, std::istream& in, int64_t size)
{
    return m_Impl->writeFileData(out, in, size);
}

int ATCLocker::writeFileData(std::ostream& out, const uint8_t* data, size_t size)
{
    return m_Impl->writeFileData(out, data, size);
}

int ATCLocker::close()
{
    return m_Impl->close();
}

int64_t ATCLocker::total_size() const
{
    return m_Impl->totalSize();
}
