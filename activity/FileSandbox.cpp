/*
 * Builds a path below a root purely from text, without asking the file system, and masks secrets
 * for logs.
 */
#include "activity/FileSandbox.h"

namespace activity {

bool FileSandbox::isSafeRelative(const std::string& name, bool allowEmpty)
{
    if (name.empty())
        return allowEmpty;
    if (name[0] == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The whole part is compared, so "a/../b" is refused while "a..b" passes. With <=, a trailing
    // slash just yields one last empty part.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool FileSandbox::resolve(const std::string& root, const std::string& folder, const std::string& fileName,
                          std::string& path)
{
    // The emptiness check inside isSafeRelative must run before back(). On refusal path keeps its
    // old content.
    if (root.empty() || !isSafeRelative(folder, true) || !isSafeRelative(fileName, false) || fileName.back() == '/')
        return false;
    path = root;
    if (path.back() != '/')
        path += '/';
    if (!folder.empty()) {
        path += folder;
        if (path.back() != '/')
            path += '/';
    }
    path += fileName;
    return true;
}

std::string FileSandbox::masked(const std::string& secret)
{
    constexpr size_t shown = 4;
    // "abcd" becomes "****" and "abcdef" becomes "abcd**".
    if (secret.size() <= shown)
        return std::string(secret.size(), '*');
    return secret.substr(0, shown) + std::string(secret.size() - shown, '*');
}

} // namespace activity
