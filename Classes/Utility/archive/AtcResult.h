#pragma once

// Result codes of the encrypted resource archive. The reader and the writer report exactly these
// numbers; the single-entry helper adds its own from 20 up so a caller can tell them apart.
namespace atc {

enum AtcResult : int {
    kAtcOk = 0,
    kAtcNotArchive = 3,         // no token at offset 4 and no valid appended form
    kAtcWrongPassword = 4,      // the check word is not in the first decrypted block
    kAtcNoName = 5,             // writer: an entry without a name or without a UTF-8 name
    kAtcBroken = 6,             // the archive is marked broken
    kAtcBadHeader = 7,          // the header entries cannot be read (also: input ends inside the header)
    kAtcUnsupportedVersion = 8, // data versions 106 to 199
    kAtcWriteFailed = 9,        // writer: the output stream failed while the prefix was written
    kAtcIndexOutOfRange = 11,   // entry index out of range
    kAtcZlibError = 12,         // decompressor/compressor error, corrupt or truncated data stream

    // Single-entry helper only.
    kAtcFileUnreadable = 20,      // the archive file cannot be opened or read
    kAtcNotSingleEntry = 21,      // the archive does not list exactly one entry
    kAtcEntrySizeBad = 22,        // the entry's size is missing, negative or above the caller's cap
    kAtcContentSizeMismatch = 23, // the content is shorter or longer than the entry's declared size
    kAtcContentShort = kAtcContentSizeMismatch,
};

} // namespace atc
