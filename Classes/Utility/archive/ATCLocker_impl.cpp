/*
 * Writes an archive front to back: a clear prefix, the enciphered list of entries, then a single
 * enciphered zlib stream with the contents of all entries one after another. open sets the key,
 * addFileEntry collects, writeEncryptedHeader starts the compressor, and writeFileData runs once
 * per entry. Compressed bytes gather in m_Block and leave in whole cipher blocks, the remainder
 * waiting for the next call. The entry count taken with the header decides which write ends the
 * stream, so contents must match the entries in number and order.
 */
#include "Utility/archive/ATCLocker_impl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcHeader.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/archive/AtcResult.h"
#include "engine/Clock.h"
#include "engine/Random.h"

using namespace atc;

namespace {

constexpr size_t kChunk = 64 * 1024;

} // namespace

ATCLocker_impl::ATCLocker_impl() : m_CreateTime(engine::Clock::shared().nowEpochSeconds()) {}

ATCLocker_impl::~ATCLocker_impl()
{
    // Releases the zlib state of an archive that was given up half-way; the result code has
    // nowhere to go here.
    close();
}

bool ATCLocker_impl::rijndael() const
{
    return isRijndaelVersion(m_DataVersion);
}

bool ATCLocker_impl::writeOut(std::ostream& out, const uint8_t* data, size_t length)
{
    out.write(reinterpret_cast<const char*>(data), std::streamsize(length));
    return bool(out);
}

void ATCLocker_impl::encipher(uint8_t* data, size_t length)
{
    // CBC links each block to the one before it, so data must pass through here in the order it
    // has in the archive.
    if (rijndael())
        m_Rijndael.encryptCbc(data, length, m_Chain);
    else
        m_Blowfish.encryptEcb(data, length);
}

int ATCLocker_impl::open(std::ostream& out, const uint8_t* passwordBuffer)
{
    std::memset(m_PasswordBuffer, 0, sizeof(m_PasswordBuffer));
    if (passwordBuffer != nullptr)
        std::memcpy(m_PasswordBuffer, passwordBuffer, sizeof(m_PasswordBuffer));
    if (rijndael()) {
        // The eight bytes after the token take the version and the algorithm type. The header size
        // comes next in this layout and is written by writeEncryptedHeader.
        uint8_t prefix[kPrefixSize + kTokenSize + 8];
        prefix[0] = uint8_t(kSubVersion);
        prefix[1] = 0;
        prefix[2] = uint8_t(m_TryLimit);
        prefix[3] = m_SelfDestruction ? 1 : 0;
        std::memcpy(prefix + kTokenOffset, kToken, kTokenSize);
        writeLe32(prefix + kVersionOffset, uint32_t(m_DataVersion));
        writeLe32(prefix + kVersionOffset + 4, uint32_t(kAlgorithmType));
        if (!writeOut(out, prefix, sizeof(prefix)))
            return kAtcWriteFailed;
        m_Rijndael.setKey(m_PasswordBuffer);
    } else {
        // The older layout starts with the header size, so its prefix waits for the header.
        if (!out)
            return kAtcWriteFailed;
        const std::vector<uint8_t> key = atcBlowfishKey(m_PasswordBuffer);
        m_Blowfish.setKey(key.data(), key.size());
    }
    return kAtcOk;
}

int ATCLocker_impl::addFileEntry(const ATCFileEntry& entry)
{
    if (entry.name.empty() || entry.name_utf8.empty())
        return kAtcNoName;
    m_Entries.push_back(entry);
    return kAtcOk;
}

int ATCLocker_impl::writeEncryptedHeader(std::ostream& out)
{
    std::string text = buildHeader(m_Entries, m_CreateTime);
    m_TotalSize = 0;
    for (const ATCFileEntry& entry : m_Entries)
        if (entry.size >= 0)
            m_TotalSize += entry.size;
    // Fixes the count that ends the stream: an entry added after this point is neither in the
    // header nor waited for.
    m_HeaderEntries = m_Entries.size();
    // Rounds up to whole cipher blocks. With a block of 32 bytes, 70 bytes of text give 101 / 32 =
    // 3 blocks, so 96 bytes.
    const size_t rounded = (text.size() + kBlock - 1) / kBlock * kBlock;
    text.resize(rounded, '\0');
    uint8_t* header = reinterpret_cast<uint8_t*>(text.data());

    uint8_t size[4];
    writeLe32(size, uint32_t(rounded));
    if (rijndael()) {
        // The random chaining value goes out in clear ahead of the header, since the reader needs
        // it to decipher the first block.
        engine::Random::osBytes(m_Chain, sizeof(m_Chain));
        if (!writeOut(out, size, sizeof(size)) || !writeOut(out, m_Chain, sizeof(m_Chain)))
            return kAtcWriteFailed;
        encipher(header, rounded);
        if (!writeOut(out, header, rounded))
            return kAtcWriteFailed;
        // The content starts a new chain with its own random value, which the reader picks up
        // right after the header.
        engine::Random::osBytes(m_Chain, sizeof(m_Chain));
        if (!writeOut(out, m_Chain, sizeof(m_Chain)))
            return kAtcWriteFailed;
    } else {
        // The older layout opens with the header size, followed by the token and the version, so
        // its prefix can only be written now.
        uint8_t head[kPrefixSize + kTokenSize + 4];
        std::memcpy(head, size, sizeof(size));
        std::memcpy(head + kTokenOffset, kToken, kTokenSize);
        writeLe32(head + kVersionOffset, uint32_t(m_DataVersion));
        encipher(header, rounded);
        if (!writeOut(out, head, sizeof(head)) || !writeOut(out, header, rounded))
            return kAtcWriteFailed;
    }

    // A writer used for a second archive must release the earlier compressor before m_Zstream is
    // overwritten, or its memory would be lost.
    if (m_Zstarted)
        deflateEnd(&m_Zstream);
    m_Zstream = z_stream{};
    m_Zstarted = false;
    m_Finished = false;
    m_Failed = false;
    m_EntriesWritten = 0;
    m_BytesRead = 0;
    m_BlockFill = 0;
    // Less than one block is carried between passes, so the extra kBlock leaves deflate more than
    // kChunk bytes of room on each pass.
    m_Block.assign(kChunk + kBlock, 0);
    if (deflateInit(&m_Zstream, m_CompressionLevel) != Z_OK)
        return kAtcZlibError;
    m_Zstarted = true;
    // An archive without entries still carries a complete (empty) stream.
    if (m_HeaderEntries == 0)
        return finish(out);
    return kAtcOk;
}

// Runs deflate until the input is used up or, with Z_FINISH, until the stream ends, enciphering
// and writing whole blocks after each pass.
int ATCLocker_impl::deflateSome(std::ostream& out, const uint8_t* data, size_t length, int flush)
{
    m_Zstream.next_in = const_cast<Bytef*>(data);
    m_Zstream.avail_in = uInt(length);
    while (true) {
        const size_t room = m_Block.size() - m_BlockFill;
        m_Zstream.next_out = m_Block.data() + m_BlockFill;
        m_Zstream.avail_out = uInt(room);
        const int result = deflate(&m_Zstream, flush);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return kAtcZlibError;
        m_BlockFill += room - m_Zstream.avail_out;
        // With a block of 32 bytes, 70 bytes held mean that 64 are enciphered and written and 6
        // move to the front.
        const size_t whole = m_BlockFill / kBlock * kBlock;
        encipher(m_Block.data(), whole);
        if (!writeOut(out, m_Block.data(), whole))
            return kAtcWriteFailed;
        std::memmove(m_Block.data(), m_Block.data() + whole, m_BlockFill - whole);
        m_BlockFill -= whole;
        if (result == Z_STREAM_END)
            return kAtcOk;
        // Input used up with output room to spare means deflate has nothing more to give; a full
        // buffer may mean more is pending, so the loop goes on.
        if (flush != Z_FINISH && m_Zstream.avail_in == 0 && m_Zstream.avail_out != 0)
            return kAtcOk;
        // Z_BUF_ERROR says that no progress was possible. Between pieces that is harmless, but a
        // stream that cannot end is an error.
        if (result == Z_BUF_ERROR)
            return flush == Z_FINISH ? kAtcZlibError : kAtcOk;
    }
}

int ATCLocker_impl::finish(std::ostream& out)
{
    int code = deflateSome(out, nullptr, 0, Z_FINISH);
    // A stream that ends exactly on a block boundary gets no filler. With 32-byte blocks and 6
    // bytes left over, 26 bytes of value 26 are added.
    if (code == kAtcOk && m_BlockFill > 0) {
        // The last block's n free bytes each hold n.
        const size_t free = kBlock - m_BlockFill;
        std::memset(m_Block.data() + m_BlockFill, int(free), free);
        encipher(m_Block.data(), kBlock);
        if (!writeOut(out, m_Block.data(), kBlock))
            code = kAtcWriteFailed;
        m_BlockFill = 0;
    }
    // Set even after an error, so that beginEntry refuses further content and close does not end
    // the compressor a second time.
    m_Finished = true;
    m_Zstarted = false;
    const int ended = deflateEnd(&m_Zstream);
    if (code == kAtcOk && ended != Z_OK)
        code = kAtcZlibError;
    if (code != kAtcOk)
        m_Failed = true;
    return code;
}

int ATCLocker_impl::beginEntry(bool& last)
{
    if (!m_Zstarted || m_Finished || m_Failed)
        return kAtcZlibError;
    // Empty entries count as well, so a last entry of size 0 still finishes the stream; with three
    // entries it is the third call that does.
    ++m_EntriesWritten;
    // The stream is finished by the last entry's content rather than by a byte total, so entries
    // of unknown size ("*") still give a complete stream.
    last = m_EntriesWritten >= m_HeaderEntries;
    return kAtcOk;
}

int ATCLocker_impl::writeFileData(std::ostream& out, std::istream& in, int64_t size)
{
    bool last = false;
    int code = beginEntry(last);
    if (code != kAtcOk)
        return code;
    if (m_Input.size() < kChunk)
        m_Input.resize(kChunk);
    // A negative size writes no content but still uses up the entry's turn.
    int64_t left = std::max<int64_t>(size, 0);
    while (left > 0) {
        const size_t want = size_t(std::min<int64_t>(left, int64_t(kChunk)));
        in.read(reinterpret_cast<char*>(m_Input.data()), std::streamsize(want));
        // A short read is compressed as it is and the loop asks again for the rest; only a read of
        // nothing counts as missing content.
        const size_t got = size_t(std::max<std::streamsize>(in.gcount(), 0));
        if (got == 0) {
            // Content shorter than promised: report it rather than leave a silently cut archive.
            m_Failed = true;
            return kAtcZlibError;
        }
        m_BytesRead += int64_t(got);
        left -= int64_t(got);
        code = deflateSome(out, m_Input.data(), got, Z_NO_FLUSH);
        if (code != kAtcOk) {
            m_Failed = true;
            return code;
        }
    }
    return last ? finish(out) : kAtcOk;
}

int ATCLocker_impl::writeFileData(std::ostream& out, const uint8_t* data, size_t size)
{
    bool last = false;
    int code = beginEntry(last);
    if (code != kAtcOk)
        return code;
    size_t done = 0;
    while (done < size) {
        const size_t step = std::min(size - done, kChunk);
        code = deflateSome(out, data + done, step, Z_NO_FLUSH);
        if (code != kAtcOk) {
            m_Failed = true;
            return code;
        }
        done += step;
    }
    m_BytesRead += int64_t(size);
    return last ? finish(out) : kAtcOk;
}

int ATCLocker_impl::close()
{
    // The stream was finished or never started. A failure is reported once and then cleared, so a
    // second close returns kAtcOk.
    if (!m_Zstarted) {
        const int code = m_Failed ? kAtcZlibError : kAtcOk;
        m_Failed = false;
        return code;
    }
    // Still running: some content was never written, so the archive is incomplete.
    deflateEnd(&m_Zstream);
    m_Zstarted = false;
    m_Failed = false;
    return kAtcZlibError;
}
