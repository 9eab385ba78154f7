#include "Utility/archive/ATCLocker.h"

#include "Utility/archive/ATCLocker_impl.h"
#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcPassword.h"

ATCLocker::ATCLocker() : m_impl(std::make_shared<ATCLocker_impl>()) {}

void ATCLocker::set_passwd_try_limit(char limit)
{
    m_impl->m_tryLimit = int8_t(limit);
}

void ATCLocker::set_self_destruction(bool flag)
{
    m_impl->m_selfDestruction = flag;
}

void ATCLocker::set_compression_level(int level)
{
    m_impl->m_compressionLevel = level;
}

void ATCLocker::set_create_time(long seconds)
{
    m_impl->m_createTime = seconds;
}

void ATCLocker::set_data_version(int32_t version)
{
    m_impl->m_dataVersion = atc::isRefusedVersion(version) ? atc::kDataVersion : version;
}

char ATCLocker::passwd_try_limit() const
{
    return char(m_impl->m_tryLimit);
}

bool ATCLocker::self_destruction() const
{
    return m_impl->m_selfDestruction;
}

int ATCLocker::compression_level() const
{
    return m_impl->m_compressionLevel;
}

long ATCLocker::create_time() const
{
    return long(m_impl->m_createTime);
}

int32_t ATCLocker::data_version() const
{
    return m_impl->m_dataVersion;
}

int ATCLocker::open(std::ostream& out, const uint8_t* passwordBuffer)
{
    return m_impl->open(out, passwordBuffer);
}

int ATCLocker::open(std::ostream& out, const std::string& password)
{
    const auto buffer = atcPasswordBuffer(password);
    return m_impl->open(out, buffer.data());
}

int ATCLocker::addFileEntry(const ATCFileEntry& entry)
{
    return m_impl->addFileEntry(entry);
}

int ATCLocker::writeEncryptedHeader(std::ostream& out)
{
    return m_impl->writeEncryptedHeader(out);
}

int ATCLocker::writeFileData(std::ostream& out, std::istream& in, int64_t size)
{
    return m_impl->writeFileData(out, in, size);
}

int ATCLocker::writeFileData(std::ostream& out, const uint8_t* data, size_t size)
{
    return m_impl->writeFileData(out, data, size);
}

int ATCLocker::close()
{
    return m_impl->close();
}

int64_t ATCLocker::total_size() const
{
    return m_impl->totalSize();
}
