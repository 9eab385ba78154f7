#pragma once

#include "engine/FileUtils.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
            if (FileUtils::shared().changedSince(path, found->second.files)) {
                const Stamp now = stampOf(path);
                if (now != found->second.stamp) {
                    m_Checked = {path, now}; // the parse that follows stores it
                    return nullptr;
                }
            }
            found->second.files = files;
        }
        return found->second.value;
    }
    void store(const std::string& path, std::shared_ptr<const T> value)
    {
        const Stamp stamp = m_Checked.first == path ? m_Checked.second : stampOf(path);
        m_Checked = {};
        m_Entries[path] = Entry{stamp, FileUtils::shared().getFilesVersion(), std::move(value)};
    }
    void clear()
    {
        m_Entries.clear();
        m_Checked = {};
    }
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
    mutable std::pair<std::string, Stamp> m_Checked; // the stamp a stale find just read
};

} // namespace engine
