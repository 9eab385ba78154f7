/*
 * Reads an encrypted archive, standing alone or appended to other data, and hands out its contents
 * as one continuous run of bytes. open locates the archive, sets the key, tests the password on
 * the deciphered header, parses the entries and starts inflate. extractFileData then draws on
 * refill, which reads and deciphers whole blocks. The position lives partly in this object and
 * partly in the input, so entries must be taken in order from the same input, with nothing else
 * moving it in between.
 */
#include "Utility/archive/ATCUnlocker_impl.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcHeader.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/archive/AtcResult.h"

using namespace atc;

namespace {

// Large enough that the cipher and inflate run on long stretches, a multiple of the cipher block.
constexpr size_t kInputChunk = 64 * 1024;
constexpr size_t kOutputChunk = 64 * 1024;
// The shortest length an archive may claim: prefix, token and the four bytes of the version.
constexpr int64_t kMinArchive = int64_t(kPrefixSize + kTokenSize + 4);

bool readExact(std::istream& in, void* dst, size_t count)
{
    in.read(static_cast<char*>(dst), std::streamsize(count));
    return in && size_t(in.gcount()) == count;
}

bool seekTo(std::istream& in, int64_t position)
{
    // A short read leaves the end and fail bits set, and a seek on a failed stream would do
    // nothing.
    in.clear();
    in.seekg(std::streamoff(position), std::ios::beg);
    return bool(in);
}

int64_t streamLength(std::istream& in)
{
    in.clear();
    in.seekg(0, std::ios::end);
    // If the seek failed, tellg gives -1, which the caller sees as a negative length.
    const std::streamoff length = in.tellg();
    in.clear();
    return in ? int64_t(length) : -1;
}

// Every archive of a run is read with the same password: its key schedule is made once per
// thread and copied.
void setRijndaelKey(atc::AtcRijndael& cipher, const uint8_t* passwordBuffer)
{
    // Storage per thread needs no lock; a different password simply replaces the kept key.
    thread_local bool s_keyed = false;
    thread_local uint8_t s_key[atc::AtcRijndael::kKeySize] = {};
    thread_local atc::AtcRijndael s_cipher;
    if (!s_keyed || std::memcmp(s_key, passwordBuffer, sizeof(s_key)) != 0) {
        std::memcpy(s_key, passwordBuffer, sizeof(s_key));
        s_cipher.setKey(passwordBuffer);
        s_keyed = true;
    }
    cipher = s_cipher;
}

bool tokenIs(const uint8_t* head, const char* token)
{
    return std::memcmp(head + kTokenOffset, token, kTokenSize) == 0;
}

} // namespace

ATCUnlocker_impl::ATCUnlocker_impl() = default;

ATCUnlocker_impl::~ATCUnlocker_impl()
{
    close();
}

// Clears the stream's error bits so that the caller can go on using the input. With rewind, used
// for a wrong password, the input also goes back to its start.
int ATCUnlocker_impl::fail(std::istream& in, int code, bool rewind)
{
    in.clear();
    if (rewind) {
        in.seekg(0, std::ios::beg);
        in.clear();
    }
    return code;
}

bool ATCUnlocker_impl::locateArchive(std::istream& in, int64_t& base, int64_t& end, int& code)
{
    uint8_t head[kPrefixSize + kTokenSize] = {};
    const int64_t length = streamLength(in);
    if (length < 0 || !seekTo(in, 0)) {
        code = kAtcNotArchive;
        return false;
    }
    // An input too short for the head falls through to the appended form, where the length check
    // refuses it.
    if (readExact(in, head, sizeof(head))) {
        if (tokenIs(head, kToken)) {
            base = 0;
            end = length;
            return true;
        }
        if (tokenIs(head, kBrokenToken)) {
            code = kAtcBroken;
            return false;
        }
    }
    // Appended form: the archive's length N stands in the last 8 bytes of the input. N is checked
    // against the input before any arithmetic so a forged value cannot overflow.
    code = kAtcNotArchive;
    uint8_t tail[8];
    if (length < kMinArchive + 8 || !seekTo(in, length - 8) || !readExact(in, tail, sizeof(tail)))
        return false;
    // The length is little-endian, so the last byte is taken first: 2C 01 followed by six zeros
    // gives 300.
    uint64_t raw = 0;
    for (int i = 7; i >= 0; --i)
        raw = (raw << 8) | tail[i];
    const int64_t n = int64_t(raw);
    if (n < kMinArchive || n > length - 8)
        return false;
    // In an input of 1000 bytes with N = 300, the archive runs from 692 to 992 and the length
    // field fills the last 8 bytes.
    base = length - 8 - n;
    if (!seekTo(in, base) || !readExact(in, head, sizeof(head)) || !tokenIs(head, kToken))
        return false;
    end = base + n;
    return true;
}

int ATCUnlocker_impl::open(std::istream& in, const uint8_t* passwordBuffer)
{
    int64_t base = 0;
    int64_t end = 0;
    int code = kAtcOk;
    if (!locateArchive(in, base, end, code))
        return fail(in, code);
    if (passwordBuffer == nullptr)
        return fail(in, kAtcOk);

    uint8_t prefix[kPrefixSize + kTokenSize + 4];
    if (!seekTo(in, base) || !readExact(in, prefix, sizeof(prefix)))
        return fail(in, kAtcBadHeader);
    const int32_t version = int32_t(readLe32(prefix + kVersionOffset));
    if (isRefusedVersion(version))
        return fail(in, kAtcUnsupportedVersion);
    m_DataVersion = version;

    int64_t headerSize = 0;
    if (isRijndaelVersion(version)) {
        // The newer layout goes on with the algorithm type, the header size and the header's
        // chaining value, in that order.
        uint8_t fields[8];
        if (!readExact(in, fields, sizeof(fields)) || !readExact(in, m_Chain, sizeof(m_Chain)))
            return fail(in, kAtcBadHeader);
        m_AlgorismType = int32_t(readLe32(fields));
        headerSize = int32_t(readLe32(fields + 4));
        const int8_t subVersion = int8_t(prefix[0]);
        // Up to sub-version 5 the option bytes are ignored and the defaults apply. Later ones
        // accept a limit of 1 to 10; 0 or 11, for example, becomes 3.
        if (subVersion <= 5) {
            m_TryLimit = 3;
            m_SelfDestruction = false;
        } else {
            m_TryLimit = (prefix[2] >= 1 && prefix[2] <= 10) ? int8_t(prefix[2]) : int8_t(3);
            m_SelfDestruction = prefix[3] != 0;
        }
        setRijndaelKey(m_Rijndael, passwordBuffer);
    } else {
        headerSize = int32_t(readLe32(prefix));
        const std::vector<uint8_t> key = atcBlowfishKey(passwordBuffer);
        // Made only for the older layout; decipher depends on it whenever the version is not a
        // Rijndael one.
        m_Blowfish.emplace();
        m_Blowfish->setKey(key.data(), key.size());
    }

    // The header is read in whole cipher blocks; an input that ends inside it is refused rather
    // than read forever.
    const int64_t headerStart = in.tellg();
    if (headerSize <= 0 || headerStart < 0)
        return fail(in, kAtcBadHeader);
    // With a block of 32 bytes, a header size of 100 gives 131 / 32 = 4 blocks, so 128 bytes are
    // read.
    const int64_t blocks = (headerSize + int64_t(kBlock) - 1) / int64_t(kBlock);
    const int64_t rounded = blocks * int64_t(kBlock);
    // Checked before the text is allocated, so a damaged size cannot ask for more memory than the
    // archive has bytes.
    if (rounded > end - headerStart)
        return fail(in, kAtcBadHeader);
    std::string text(size_t(rounded), '\0');
    if (!readExact(in, text.data(), text.size()))
        return fail(in, kAtcBadHeader);
    decipher(reinterpret_cast<uint8_t*>(text.data()), text.size());
    // A wrong key turns the header into noise, so a first block without the check word is reported
    // as a wrong password. Damage to that block gives the same answer.
    if (std::string_view(text.data(), kBlock).find(std::string_view(kCheckWord, kCheckWordSize)) ==
        std::string_view::npos)
        return fail(in, kAtcWrongPassword, true);
    if (!parseHeader(text, m_Entries))
        return fail(in, kAtcBadHeader);

    const int64_t dataStart = headerStart + rounded;
    if (isRijndaelVersion(version)) {
        // The content has its own chaining value, stored between header and data; it replaces the
        // header's and is not counted in m_DataSize.
        if (end - dataStart < int64_t(kBlock) || !readExact(in, m_Chain, sizeof(m_Chain)))
            return fail(in, kAtcBadHeader);
        m_DataSize = end - dataStart - int64_t(kBlock);
    } else {
        m_DataSize = end - dataStart;
    }
    m_BytesRead = 0;

    // Opening another archive with the same reader first releases the inflate state of the
    // previous one.
    if (m_Zstarted)
        inflateEnd(&m_Zstream);
    m_Zstream = z_stream{};
    m_Zstarted = false;
    m_StreamEnded = false;
    m_Failed = false;
    m_LastResult = inflateInit(&m_Zstream);
    if (m_LastResult != Z_OK)
        return kAtcZlibError;
    m_Zstarted = true;
    return kAtcOk;
}

int ATCUnlocker_impl::getEntry(ATCFileEntry* entry, int64_t index) const
{
    if (entry == nullptr || index < 0 || uint64_t(index) >= m_Entries.size())
        return kAtcIndexOutOfRange;
    *entry = m_Entries[size_t(index)];
    return kAtcOk;
}

void ATCUnlocker_impl::decipher(uint8_t* data, size_t length)
{
    if (isRijndaelVersion(m_DataVersion))
        m_Rijndael.decryptCbc(data, length, m_Chain);
    else
        m_Blowfish->decryptEcb(data, length);
}

// Must be called only when inflate has used up its input, because it overwrites m_Input, where
// next_in points.
bool ATCUnlocker_impl::refill(std::istream& in)
{
    // Counting against m_DataSize keeps the reader inside the archive, so the length field behind
    // an appended one never reaches the cipher.
    const int64_t left = m_DataSize - m_BytesRead;
    if (left < int64_t(kBlock))
        return false;
    const size_t want = size_t(std::min<int64_t>(left, int64_t(kInputChunk))) / kBlock * kBlock;
    // As large as the data asks for: a small document does not clear a whole chunk.
    if (m_Input.size() < want)
        m_Input.resize(want);
    in.read(reinterpret_cast<char*>(m_Input.data()), std::streamsize(want));
    const size_t got = size_t(std::max<std::streamsize>(in.gcount(), 0));
    m_BytesRead += int64_t(got);
    if (got < want)
        m_BytesRead = m_DataSize; // the input ended early: nothing more will come
    // Only whole blocks are deciphered. The filler of the last block is handed over too: inflate
    // stops at the stream's own end, so it is never read, and nothing genuine is ever cut.
    const size_t whole = got / kBlock * kBlock;
    if (whole == 0)
        return false;
    decipher(m_Input.data(), whole);
    m_Zstream.next_in = m_Input.data();
    m_Zstream.avail_in = uInt(whole);
    return true;
}

int ATCUnlocker_impl::extractFileData(uint8_t* dst, size_t capacity, size_t& produced, std::istream& in)
{
    produced = 0;
    // A failure lasts until the next open: the position in the stream is lost, so later entries
    // could not be read correctly either.
    if (!m_Zstarted || m_Failed)
        return kAtcZlibError;
    // Every pass either consumes input (bounded by the archive) or produces output (bounded by
    // the capacity), so this ends on any input.
    while (produced < capacity && !m_StreamEnded) {
        if (m_Zstream.avail_in == 0 && !refill(in)) {
            m_Failed = true; // the data ran out before the compressed stream ended
            in.clear();
            return kAtcZlibError;
        }
        // zlib counts in uInt, so a larger capacity is served in several passes.
        const size_t room = std::min<size_t>(capacity - produced, std::numeric_limits<uInt>::max() / 2);
        m_Zstream.next_out = dst + produced;
        m_Zstream.avail_out = uInt(room);
        m_LastResult = inflate(&m_Zstream, Z_NO_FLUSH);
        produced += room - m_Zstream.avail_out;
        // Whatever follows the end of the stream is ignored. The call still succeeds, and produced
        // tells how much of the capacity was filled.
        if (m_LastResult == Z_STREAM_END) {
            m_StreamEnded = true;
        } else if (m_LastResult == Z_BUF_ERROR && m_Zstream.avail_in == 0) {
            continue; // wants more input
        } else if (m_LastResult != Z_OK) {
            m_Failed = true;
            return kAtcZlibError;
        }
    }
    return kAtcOk;
}

int ATCUnlocker_impl::extractFileData(std::vector<uint8_t>& out, std::istream& in, int64_t size)
{
    if (!m_Zstarted || m_Failed)
        return kAtcZlibError;
    const size_t start = out.size();
    uint64_t wanted = size > 0 ? uint64_t(size) : 0;
    while (wanted > 0 && !m_StreamEnded) {
        const size_t have = out.size() - start;
        // Grows with what has really come out, in steps of 64, 64, 128 and 256 KB, so an oversized
        // entry size does not reserve its whole amount at once.
        const size_t grow = size_t(std::min<uint64_t>(wanted, std::max<uint64_t>(kOutputChunk, have)));
        out.resize(out.size() + grow);
        size_t produced = 0;
        const int code = extractFileData(out.data() + out.size() - grow, grow, produced, in);
        // Cuts the unused part before the code is looked at, so out ends with real content even
        // after a failure.
        out.resize(out.size() - grow + produced);
        if (code != kAtcOk)
            return code;
        wanted -= produced;
    }
    return kAtcOk;
}

int ATCUnlocker_impl::extractFileData(std::ostream& out, std::istream& in, int64_t size)
{
    if (!m_Zstarted || m_Failed)
        return kAtcZlibError;
    if (m_Output.size() < kOutputChunk)
        m_Output.resize(kOutputChunk);
    uint64_t wanted = size > 0 ? uint64_t(size) : 0;
    while (wanted > 0 && !m_StreamEnded) {
        size_t produced = 0;
        const int code =
            extractFileData(m_Output.data(), size_t(std::min<uint64_t>(wanted, kOutputChunk)), produced, in);
        // Written before the code is checked, so bytes inflated ahead of a failure still reach
        // out.
        out.write(reinterpret_cast<const char*>(m_Output.data()), std::streamsize(produced));
        if (code != kAtcOk)
            return code;
        if (!out)
            return kAtcZlibError;
        wanted -= produced;
    }
    return kAtcOk;
}

// Ends extraction and can be called again without effect. The entry list is kept, so getEntry goes
// on working.
int ATCUnlocker_impl::close()
{
    if (!m_Zstarted)
        return kAtcOk;
    m_Zstarted = false;
    return inflateEnd(&m_Zstream) == Z_OK ? kAtcOk : kAtcZlibError;
}
