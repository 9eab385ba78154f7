#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

// The key-value store: typed values kept in memory and written to one file in the writable
// folder on flush(). Values set but not flushed are readable for the rest of the run; only what
// the last successful flush wrote survives a kill. The file is replaced atomically, so a kill
// during a flush leaves the previous file whole. Main thread only.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.kv";

    // Loads the file from the writable folder on first use.
    static UserDefault& shared();
    // Drops the instance and its unflushed values; the next shared() reads the file again
    // (a restart in tests).
    static void destroyInstance();

    // A key held with another type reads as the default.
    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInteger(const std::string& key, int defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = {}) const;

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const { return m_Values.count(key) != 0; }

    // Writes every value; false (values kept, still dirty) when the file cannot be written.
    bool flush();

    // Forgets unflushed values and reads the file again, from the current writable folder.
    void reload();
    // Empties the store and deletes its file (test set-up).
    void reset();

    int getFlushCount() const { return m_FlushCount; }
    bool isDirty() const { return m_Dirty; }
    const std::string& getFilePath() const { return m_Path; }

private:
    using Value = std::variant<bool, int, std::string>;

    UserDefault();
    void load();

    std::map<std::string, Value> m_Values;
    std::string m_Path;
    int m_FlushCount = 0;
    bool m_Dirty = false;
};

} // namespace engine
