#pragma once

// The activity's save-bytes calls as the save document uses them.

#include <cstddef>
#include <vector>

// Stores the block (the activity writes it atomically); false when it could not.
bool playdataPlatformWrite(const char* data, size_t length);
// The stored block, exactly as written; false when nothing is stored.
bool playdataPlatformRead(std::vector<char>& bytes);
