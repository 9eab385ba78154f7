#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// File access on a real folder: the writable folder, the resource root (assets) and the
// ordered search paths that full-path lookups walk. Each lookup's answer, a miss included, is
// remembered until something notes that files changed (noteFilesChanged: a package installed,
// new search paths, a new resource root or writable folder), so a file that appears later is
// found by the next lookup after the note. A file written through writeFileAtomically where a
// lookup may find it drops only the answers that can lead to it.
class FileUtils {
public:
    static FileUtils& shared();
    void reset(); // back to the defaults below, lookup count 0

    // Always ends with "/"; the folder is created when missing. Default: a folder of its own
    // under the system's temporary folder.
    void setWritablePath(const std::string& path);
    const std::string& getWritablePath() const { return m_WritablePath; }

    // The assets folder that relative search paths are resolved against (ends with "/").
    void setResourceRoot(const std::string& path);
    const std::string& getResourceRoot() const { return m_ResourceRoot; }

    // Kept exactly as given; relative entries are resolved against the resource root at lookup.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return m_SearchPaths; }

    // The first search path holding the file, else the name unchanged. Absolute names that
    // exist are returned as they are.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Whole file as bytes (through the lookup); false when it cannot be read, or when it is
    // larger than maxBytes (nothing is read then).
    bool getFileData(const std::string& filename, std::vector<uint8_t>& out, size_t maxBytes = SIZE_MAX) const;
    // The size past which description files (plists, tile maps, font descriptions) are refused
    // as broken: real ones are far smaller, and a reader builds structures several times a
    // file's size.
    static constexpr size_t kMaxDescriptionFileSize = size_t(32) << 20;
    std::string getStringFromFile(const std::string& filename) const;

    // A regular file's bytes as they stand (no lookup); false for a missing or unreadable file,
    // one larger than maxBytes, and anything that is not a regular file, such as a folder or a pipe.
    static bool readRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = SIZE_MAX);
    // Temporary file, then rename: a reader never sees half a file. A file written where a
    // lookup may find it notes that files changed.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);
    // A new, empty file beside `target` under a name no other run or thread uses, created
    // exclusively: never an existing name, nor a link planted at one. Its descriptor (-1 on
    // failure, with errno set) and, in `temporary`, its path; the caller renames or removes it.
    static int createTemporaryBeside(const std::string& target, std::string& temporary);
    static bool createDirectories(const std::string& path);

    int getLookupCount() const { return m_LookupCount; }
    // How often a lookup asked the file system about a path (a folder read once answers for
    // every name in it; a link is asked about by itself).
    int getProbeCount() const { return m_ProbeCount; }

    // Changes whenever what a lookup may find can have changed: new search paths, resource root
    // or writable folder, a reset, or files noted as changed (a resource package installed).
    // Callers that remember lookups keep them only while the version stands.
    uint64_t getFilesVersion() const { return m_FilesVersion; }
    void noteFilesChanged();
    // Whether the file at `path` may have changed since files version `version`: files were
    // noted changed as a whole since, or this very file was written through writeFileAtomically.
    bool changedSince(const std::string& path, uint64_t version) const;

private:
    FileUtils();
    std::string resolveSearchPath(const std::string& entry) const;
    std::string locate(const std::string& filename) const; // empty when not found
    std::string search(const std::string& filename) const; // asks the file system
    bool probe(const std::string& path) const;
    void noteFileWritten(const std::string& path);

    std::string m_WritablePath;
    std::string m_ResourceRoot;
    std::vector<std::string> m_SearchPaths;
    mutable int m_LookupCount = 0;
    mutable int m_ProbeCount = 0;
    mutable std::unordered_map<std::string, std::string> m_Answers; // name -> path, empty: a miss
    // The folders a lookup looked into, each read once: entry name -> its type as listed.
    struct Listing {
        bool readable = false;
        bool absent = false; // the folder is not there: nothing in it is
        std::unordered_map<std::string, unsigned char> entries;
    };
    mutable std::unordered_map<std::string, Listing> m_Listings;
    const Listing& listing(const std::string& folder) const;
    // The search paths and the resource root as folders (ending with "/"), in lookup order,
    // each with its listing once read: a plain name is looked up in them without building a
    // path per folder. Made again after any change to the listings or the paths.
    struct SearchFolder {
        std::string path;
        const Listing* listing = nullptr;
    };
    mutable std::vector<SearchFolder> m_Folders;
    void forgetListing(const std::string& folder) const;
    bool probeIn(SearchFolder& folder, const std::string& name) const;
    uint64_t m_FilesVersion = 0;
    uint64_t m_WholeChangeVersion = 0; // the last version that noted files changed as a whole
    std::unordered_map<std::string, uint64_t> m_WrittenAt; // since then: file written -> version
    static inline uint64_t s_filesVersions = 0; // never repeats a version, across resets too
};

} // namespace engine
