/*
 * Passes the public archive reader's calls to a shared ATCUnlocker_impl and returns its result
 * codes unchanged. Copies share the position in the compressed stream, so content extracted
 * through one copy is gone for the others. open comes first, and contents then come out in their
 * stored order, as no call jumps to an entry.
 */
#include "Utility/archive/ATCUnlocker.h"

#include "Utility/archive/ATCUnlocker_impl.h"
#include "Utility/archive/AtcPassword.h"

ATCUnlocker::ATCUnlocker() : m_Impl(std::make_shared<ATCUnlocker_impl>()) {}

int ATCUnlocker::open(std::istream& in, const uint8_t* passwordBuffer)
{
    return m_Impl->open(in, passwordBuffer);
}

int ATCUnlocker::open(std::istream& in, const std::string& password)
{
    // A buffer is built for any string, so this form does not offer the prefix-only check that a
    // null buffer gives.
    const auto buffer = atcPasswordBuffer(password);
    return m_Impl->open(in, buffer.data());
}

size_t ATCUnlocker::getEntryLength() const
{
    return m_Impl->getEntryLength();
}

int ATCUnlocker::getEntry(ATCFileEntry* entry, int64_t index) const
{
    return m_Impl->getEntry(entry, index);
}

int ATCUnlocker::extractFileData(std::ostream& out, std::istream& in, int64_t size)
{
    return m_Impl->extractFileData(out, in, size);
}

int ATCUnlocker::extractFileData(std::vector<uint8_t>& out, std::istream& in, int64_t size)
{
    return m_Impl->extractFileData(out, in, size);
}

int ATCUnlocker::extractFileData(uint8_t* dst, size_t capacity, size_t& produced, std::istream& in)
{
    return m_Impl->extractFileData(dst, capacity, produced, in);
}

bool ATCUnlocker::streamEnded() const
{
    return m_Impl->streamEnded();
}

int ATCUnlocker::close()
{
    return m_Impl->close();
}

int32_t ATCUnlocker::data_version() const
{
    return m_Impl->dataVersion();
}

int32_t ATCUnlocker::algorism_type() const
{
    return m_Impl->algorismType();
}

int8_t ATCUnlocker::passwd_try_limit() const
{
    return m_Impl->passwdTryLimit();
}

bool ATCUnlocker::self_destruction() const
{
    return m_Impl->selfDestruction();
}
