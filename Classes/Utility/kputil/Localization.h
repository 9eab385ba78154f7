#pragma once

// Localized texts by key. Two tables, the main table ("Localizable.strings") and the in-app
// table ("LocalizableInApp.strings"), each read on first need from the language folder
// ("ja.lproj" or "en.lproj") as a plain file found through the search paths or, when there is
// none, from the encrypted archive of the same base name. A table that is still empty is read
// again at the next lookup that reaches it (the search paths are left as they are), so a table
// that arrives with a package download is found; deleteInstance forgets the tables.

#include <map>
#include <string>

class Localization {
public:
    using Table = std::map<std::string, std::string>;

    enum class Language { FromEnvironment, Japanese, English };

    static Localization* getInstance();
    static void deleteInstance();

    // Class-wide, kept across deleteInstance: the archive password and extension ("vle").
    static void setCipher(const std::string& password, const std::string& extension);
    // Class-wide: Japanese when LC_ALL (or else LANG) begins with "ja", unless pinned here.
    static void setLanguage(Language language);
    static void resetSettings(); // no cipher, the language from the environment
    static bool isJapanese();
    static std::string getLanguageFolder(); // "ja.lproj" or "en.lproj"

    std::string getString(const std::string& key);
    // Main table first; when its result is empty, the in-app table.
    std::string getString(const std::string& key, const std::string& defaultText);
    // Reads `table` from `fileName` when it is empty, then looks the key up.
    std::string getString(const std::string& key, const std::string& defaultText, const std::string& fileName,
                          Table& table);

    // Adds the entries of the content of a ".strings" file to `table`, line by line (lines end at
    // a line feed): '"key" = "value";', the key before the character that precedes the first
    // "=", the value after it, quotes, blanks and the semicolon trimmed, "\n" read as a line
    // feed. The first line with a given key wins. A line without "=" is skipped; the result is
    // false when a line other than a blank one was, and `firstSkippedLine` (when given) names
    // the first (0: none).
    static bool parseStrings(const std::string& content, Table& table, int* firstSkippedLine = nullptr);

private:
    Localization() = default;
    bool loadTable(const std::string& fileName, Table& table);

    Table m_MainTable;
    Table m_InAppTable;
};
