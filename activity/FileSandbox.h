#pragma once

#include <string>

namespace activity {

// The activity's file area: a root folder and the names the game asks for below it. A folder
// or file name that is absolute, holds a ".." part, a backslash or a zero byte is refused, so
// no request can reach outside the root.
class FileSandbox {
public:
    // The folder may be empty (a file right below the root); the file name may not.
    static bool resolve(const std::string& root, const std::string& folder, const std::string& fileName,
                        std::string& path);
    static bool isSafeRelative(const std::string& name, bool allowEmpty);

    // What may be shown of a secret in a log: its first four characters.
    static std::string masked(const std::string& secret);
};

} // namespace activity
