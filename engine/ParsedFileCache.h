#pragma once

#include "engine/FileUtils.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace engine {

// Parsed resource files shared by every object made from the same file (tile maps, particle
// settings), keyed by resolved path. An entry stands only while the file keeps the size and
// modification time it had when parsed, so a file replaced by a later package download is
// read again; the file is looked at again only once it may have changed (files noted changed,
// or this file written).
template <class T>
class ParsedFileCache {
public:
    std::shared_ptr<const T> find(const std::string& path) const
    {
        auto found = m_Entries.find(path);
        if (found == m_Entries.end())
            return nullptr;
        const uint64_t files = FileUtils::shared().getFilesVersion();
        if (found->second.files != files) {
            if (FileUtils::shared().changedSince(path, found->second.files) && found->second.stamp != stampOf(path))
                return nullptr;
            found->second.files = files;
        }
        return found->second.value;
    }
    void store(const std::string& path, std::shared_ptr<const T> value)
    {
        m_Entries[path] = Entry{stampOf(path), FileUtils::shared().getFilesVersion(), std::move(value)};
    }
    void clear() { m_Entries.clear(); }
    size_t size() const { return m_Entries.size(); }

private:
    struct Stamp {
        uintmax_t size = 0;
        long long written = 0; // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        uint64_t files = 0; // the files version the stamp was last found to hold in
        std::shared_ptr<const T> value;
    };
    static Stamp stampOf(const std::string& path)
    {
        struct stat info {};
        Stamp stamp;
        if (::stat(path.c_str(), &info) == 0) {
            stamp.size = static_cast<uintmax_t>(info.st_size);
            stamp.written = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
        }
        return stamp;
    }

    mutable std::map<std::string, Entry> m_Entries;
};

} // namespace engine
