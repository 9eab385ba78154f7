#include "Utility/kputil/Localization.h"

#include "Utility/archive/AtcSingleEntry.h"
#include "Utility/kputil/KpLog.h"

#include "engine/FileUtils.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A text table is a few hundred kilobytes; anything far beyond is not one of ours.
constexpr size_t kMaxTableBytes = 16u << 20;

const char* const kMainTableFile = "Localizable.strings";
const char* const kInAppTableFile = "LocalizableInApp.strings";

struct Settings {
    std::string password;
    std::string extension;
    Localization::Language language = Localization::Language::FromEnvironment;
};

Settings& settings()
{
    static Settings s;
    return s;
}

std::unique_ptr<Localization>& instanceSlot()
{
    static std::unique_ptr<Localization> instance;
    return instance;
}

bool beginsWithJa(const char* value)
{
    return value != nullptr && std::strncmp(value, "ja", 2) == 0;
}

// The full path of the table file: through the search paths (which hold the language folders
// of the package tree and the assets), then the language folder below the resource root.
std::string findFile(const std::string& name)
{
    engine::FileUtils& files = engine::FileUtils::shared();
    if (files.isFileExist(name))
        return files.fullPathForFilename(name);
    const std::string inLanguageFolder = Localization::getLanguageFolder() + "/" + name;
    if (files.isFileExist(inLanguageFolder))
        return files.fullPathForFilename(inLanguageFolder);
    return std::string();
}

std::string archiveNameFor(const std::string& fileName)
{
    const std::string& extension = settings().extension;
    if (extension.empty())
        return fileName;
    const std::string suffix = ".strings";
    std::string base = fileName;
    if (base.size() >= suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
        base.erase(base.size() - suffix.size());
    return base + "." + extension;
}

// ---- ".strings" parsing ----

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& text, bool (*front)(char), bool (*back)(char))
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && front(text[begin]))
        ++begin;
    while (end > begin && back(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool isBlankOrQuote(char c)
{
    return isBlank(c) || c == '"';
}

bool isBlankOrCr(char c)
{
    return isBlank(c) || c == '\r';
}

bool isBlankQuoteOrSemicolon(char c)
{
    return isBlankOrQuote(c) || c == ';';
}

bool isNothing(char)
{
    return false;
}

// One line of a table: the key before "=" and the value after it. The character right before
// "=" is dropped (in the usual form, the blank of '"key" = "value";'); quotes, blanks, a
// carriage return and the closing semicolon are trimmed; "\n" in the value becomes a line feed.
// A line without "=" is no entry.
bool parseLine(const std::string& line, Localization::Table& table)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string key = trimmed(equals == 0 ? line : line.substr(0, equals - 1), isBlankOrQuote, isBlankOrQuote);
    std::string value = trimmed(line.substr(equals + 1), isBlankOrQuote, isNothing);
    value = trimmed(trimmed(value, isNothing, isBlankOrCr), isNothing, isBlankQuoteOrSemicolon);
    std::string text;
    text.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += value[i];
        }
    }
    table.emplace(key, std::move(text)); // the first line with a key wins
    return true;
}

} // namespace

Localization* Localization::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new Localization());
    return slot.get();
}

void Localization::deleteInstance()
{
    instanceSlot().reset();
}

void Localization::setCipher(const std::string& password, const std::string& extension)
{
    settings().password = password;
    settings().extension = extension;
}

void Localization::setLanguage(Language language)
{
    settings().language = language;
}

void Localization::resetSettings()
{
    settings() = Settings{};
}

bool Localization::isJapanese()
{
    switch (settings().language) {
    case Language::Japanese: return true;
    case Language::English: return false;
    case Language::FromEnvironment: break;
    }
    // LC_ALL overrides LANG when it is set and not empty.
    const char* all = std::getenv("LC_ALL");
    if (all != nullptr && *all != '\0')
        return beginsWithJa(all);
    return beginsWithJa(std::getenv("LANG"));
}

std::string Localization::getLanguageFolder()
{
    return isJapanese() ? "ja.lproj" : "en.lproj";
}

std::string Localization::getString(const std::string& key)
{
    return getString(key, std::string());
}

std::string Localization::getString(const std::string& key, const std::string& defaultText)
{
    std::string text = getString(key, defaultText, kMainTableFile, m_MainTable);
    if (text.empty())
        text = getString(key, defaultText, kInAppTableFile, m_InAppTable);
    return text;
}

std::string Localization::getString(const std::string& key, const std::string& defaultText, const std::string& fileName,
                                    Table& table)
{
    // A table that is still empty is read again, so one that arrives with a package is found.
    if (table.empty())
        loadTable(fileName, table);
    const auto found = table.find(key);
    return found != table.end() ? found->second : defaultText;
}

bool Localization::loadTable(const std::string& fileName, Table& table)
{
    std::vector<uint8_t> bytes;
    const std::string plainPath = findFile(fileName);
    if (!plainPath.empty()) {
        if (!engine::FileUtils::shared().getFileData(plainPath, bytes)) {
            KPLOG("Localization: cannot read %s", plainPath.c_str());
            return false;
        }
    } else if (!settings().password.empty()) {
        const std::string archivePath = findFile(archiveNameFor(fileName));
        // A missing table is no fault (it may come with a package) and is looked for again.
        if (archivePath.empty())
            return false;
        AtcEntryResult entry = atcReadSingleEntryFile(archivePath, settings().password, kMaxTableBytes);
        if (entry.code != 0) {
            KPLOG("Localization: archive %s unreadable (code %d)", archivePath.c_str(), entry.code);
            return false;
        }
        bytes = std::move(entry.bytes);
    } else {
        return false;
    }
    if (bytes.size() > kMaxTableBytes) {
        KPLOG("Localization: %s too large", fileName.c_str());
        return false;
    }

    // The text ends at the first zero byte, as the tables were always read as C texts.
    size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    if (length == 0)
        return false;
    const std::string content(reinterpret_cast<const char*>(bytes.data()), length);
    int skippedLine = 0;
    if (!parseStrings(content, table, &skippedLine))
        KPLOG("Localization: %s line %d has no \"=\" and is skipped", fileName.c_str(), skippedLine);
    return !table.empty();
}

bool Localization::parseStrings(const std::string& content, Table& table, int* firstSkippedLine)
{
    int skipped = 0;
    int lineNo = 0;
    for (size_t start = 0; start <= content.size();) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = content.substr(start, end - start);
        ++lineNo;
        if (!parseLine(line, table) && skipped == 0 && !trimmed(line, isBlankOrCr, isNothing).empty())
            skipped = lineNo;
        start = end + 1;
    }
    if (firstSkippedLine != nullptr)
        *firstSkippedLine = skipped;
    return skipped == 0;
}
