#pragma once

#include <cstddef>
#include <cstdint>

// Fixed texts and numbers of the archive format, shared by the reader and the writer.
namespace atc {

inline constexpr char kToken[] = "_AttacheCaseData";       // 16 characters
inline constexpr char kBrokenToken[] = "_Atc_Broken_Data"; // 16 characters
inline constexpr size_t kTokenSize = 16;
inline constexpr size_t kPrefixSize = 4;
inline constexpr size_t kTokenOffset = 4;
inline constexpr size_t kVersionOffset = 20;

// Must occur in the first decrypted header block; a wrong password garbles it.
inline constexpr char kCheckWord[] = "VLATCHK1"; // 8 characters
inline constexpr size_t kCheckWordSize = 8;
// Appended to the password for the older, Blowfish-enciphered versions.
inline constexpr char kBlowfishKeySuffix[] = "#Velorin-Archive-Key!"; // 21 characters
inline constexpr size_t kBlowfishKeySuffixSize = 21;

inline constexpr int32_t kDataVersion = 105; // what the writer produces by default
inline constexpr int32_t kFirstRijndaelVersion = 104;
inline constexpr int32_t kLastBlowfishVersion = 103;
inline constexpr int32_t kFirstRefusedVersion = 106;
inline constexpr int32_t kLastRefusedVersion = 199;
inline constexpr int32_t kAlgorithmType = 1;
inline constexpr int8_t kSubVersion = 6;

inline constexpr size_t kBlock = 32; // cipher blocking of header and data
inline constexpr size_t kMaxHeaderLine = 2047;
inline constexpr int32_t kDayOf1970 = 719163; // day number of 1 January 1970

inline bool isRefusedVersion(int32_t v)
{
    return v >= kFirstRefusedVersion && v <= kLastRefusedVersion;
}
inline bool isRijndaelVersion(int32_t v)
{
    return v >= kFirstRijndaelVersion;
}

inline uint32_t readLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void writeLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace atc
