#pragma once

// Unpacks a downloaded ZIP package into a folder. A package comes from the network, so every
// entry name is checked before anything is written: absolute names, drive letters and ".."
// components are refused (a backslash counts as a separator). Each file is written to a
// temporary name and renamed into place only after it was read whole and its checksum held,
// so a failed unpack never leaves a truncated file under a real name (unless the caller unpacks
// into a staging folder of its own, which no reader sees: then each file is written in place).
// Each folder is made once. Sizes are counted from
// the bytes actually inflated, never taken from the archive's headers.

#include <cstdint>
#include <string>

class ZipUnpacker {
public:
    enum class Result {
        Ok,
        OpenFailed,   // not a readable ZIP file
        BadEntryName, // name empty, too long, absolute, or leaving the folder
        TooManyEntries,
        TooLarge,    // an entry or the whole package beyond the limits
        ReadFailed,  // inflate or checksum error, truncated data
        WriteFailed, // a folder or file could not be created or written
    };

    struct Limits {
        uint64_t maxEntryBytes = 512ull << 20;
        uint64_t maxTotalBytes = 2ull << 30;
        uint64_t maxEntries = 100000;
    };

    // Entries are unpacked in order; the first failure stops the unpack and is returned.
    // Files unpacked before the failure stay (each of them whole).
    static Result unpack(const std::string& zipPath, const std::string& folder);
    static Result unpack(const std::string& zipPath, const std::string& folder, const Limits& limits);
    enum class Writes { Atomic, InPlace };
    static Result unpack(const std::string& zipPath, const std::string& folder, const Limits& limits, Writes writes);

    // The entry name as a relative path below the folder ("a/b/c", a folder entry keeps its
    // trailing "/"), or empty when the name must be refused.
    static std::string safeRelativePath(const std::string& entryName);

    static const char* describe(Result result);
};
