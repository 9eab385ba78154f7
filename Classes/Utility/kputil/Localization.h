#pragma once

// Localized texts by key. Two tables, the main table ("Localizable.strings") and the in-app
// table ("LocalizableInApp.strings"), each read on first need from the language folder
// ("ja.lproj" or "en.lproj") as a plain file found through the search paths or, when there is
// none, from the encrypted archive of the same base name. A table is read at most once per
// life of the singleton, so a missing file costs no repeated lookups; deleteInstance forgets
// the tables and the next lookup reads them again.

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
    static bool isJapanese();
    static std::string getLanguageFolder(); // "ja.lproj" or "en.lproj"

    std::string getString(const std::string& key);
    // Main table first; when its result is empty, the in-app table.
    std::string getString(const std::string& key, const std::string& defaultText);
    // Reads `table` from `fileName` when it was not read yet, then looks the key up.
    std::string getString(const std::string& key, const std::string& defaultText, const std::string& fileName,
                          Table& table);

    // Parses the content of a ".strings" file: lines of "key" = "value"; with C-style escapes in
    // quoted texts, block and line comments, and the unquoted forms key = value. The first line
    // with a given key wins. A broken entry is skipped to the end of the line it began on and the
    // rest is read; the result is then false and `firstBrokenLine` (when given) names the line
    // of the first one. `table` receives every entry that was read.
    static bool parseStrings(const std::string& content, Table& table, int* firstBrokenLine = nullptr);

private:
    Localization() = default;
    bool loadTable(const std::string& fileName, Table& table);

    Table m_mainTable;
    Table m_inAppTable;
    bool m_mainTried = false;
    bool m_inAppTried = false;
};
