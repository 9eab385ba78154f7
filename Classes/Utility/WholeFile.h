#pragma once

// A plain file read whole in one go: no stream buffer and no seek or read per field. It is
// opened without blocking, so that a pipe of that name does not hold the caller; a folder or any
// other file that is not plain is refused.

#include <cstdint>
#include <string>
#include <vector>

enum class EWholeFile { Read, TooLarge, Unreadable };

// A file that shrinks while it is read is read as it then stands (its own format tells whether
// that is whole); one larger than maxBytes is not read.
EWholeFile readWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out);
