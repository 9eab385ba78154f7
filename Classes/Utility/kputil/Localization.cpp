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

class StringsParser {
public:
    StringsParser(const std::string& text, Localization::Table& table) : m_text(text), m_table(table) {}

    // Reads every entry. A broken entry is skipped up to the end of the line it began on and
    // reading goes on there, so one bad line (a downloaded table with a stray quote) costs that
    // line and not the whole table. False when any entry was skipped; the first is reported.
    bool run()
    {
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_pos = 3;
        for (;;) {
            m_entryStart = m_pos;
            const int state = readEntry();
            if (state > 0)
                return m_brokenCount == 0;
            if (state < 0) {
                if (m_brokenCount++ == 0) {
                    m_firstBrokenLine = lineAt(m_entryStart);
                    m_firstError = m_error;
                }
                // Always moves forward: past the line on which the broken entry began.
                const size_t end = m_text.find('\n', m_entryStart);
                m_pos = end == std::string::npos ? m_text.size() : end + 1;
            }
        }
    }

    // The line of the first entry that was skipped (or of the comment that never closed).
    int line() const { return m_firstBrokenLine; }
    const char* error() const { return m_firstError; }
    int brokenCount() const { return m_brokenCount; }

private:
    // 1: the text ended, 0: one entry read, -1: the entry is broken.
    int readEntry()
    {
        if (!skipBlanksAndComments())
            return -1;
        if (atEnd())
            return 1;
        m_entryStart = m_pos;
        std::string key;
        if (!readToken(key, /*isValue=*/false))
            return -1;
        if (!skipBlanksAndComments())
            return -1;
        std::string value;
        if (peek() == ';') {
            value = key; // "key"; stands for "key" = "key";
        } else {
            if (peek() != '=') {
                fail("\"=\" expected");
                return -1;
            }
            ++m_pos;
            if (!skipBlanksAndComments())
                return -1;
            if (atEnd()) {
                fail("value expected");
                return -1;
            }
            if (!readToken(value, /*isValue=*/true))
                return -1;
            if (!skipBlanksAndComments())
                return -1;
        }
        if (peek() == ';')
            ++m_pos;
        m_table.emplace(std::move(key), std::move(value)); // the first line with a key wins
        return 0;
    }

    int lineAt(size_t position) const
    {
        int n = 1;
        for (size_t i = 0; i < position && i < m_text.size(); ++i)
            n += m_text[i] == '\n';
        return n;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool fail(const char* why)
    {
        m_error = why;
        return false;
    }

    bool skipBlanksAndComments()
    {
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                ++m_pos;
            } else if (m_text.compare(m_pos, 2, "/*") == 0) {
                m_entryStart = m_pos;
                const size_t end = m_text.find("*/", m_pos + 2);
                if (end == std::string::npos)
                    return fail("unterminated comment");
                m_pos = end + 2;
            } else if (m_text.compare(m_pos, 2, "//") == 0) {
                const size_t end = m_text.find('\n', m_pos);
                m_pos = end == std::string::npos ? m_text.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    bool readToken(std::string& out, bool isValue)
    {
        if (peek() == '"')
            return readQuoted(out);
        // Unquoted: a key runs to a blank or "="; a value to ";" or the end of the line.
        const size_t start = m_pos;
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == ';' || c == '\n' || c == '"')
                break;
            if (!isValue && (c == '=' || c == ' ' || c == '\t' || c == '\r'))
                break;
            ++m_pos;
        }
        out = m_text.substr(start, m_pos - start);
        while (!out.empty() && (out.back() == ' ' || out.back() == '\t' || out.back() == '\r'))
            out.pop_back();
        if (out.empty())
            return fail(isValue ? "value expected" : "key expected");
        // Unquoted values still know the one escape the tables have always used.
        std::string expanded;
        expanded.reserve(out.size());
        for (size_t i = 0; i < out.size(); ++i) {
            if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == 'n') {
                expanded += '\n';
                ++i;
            } else {
                expanded += out[i];
            }
        }
        out = std::move(expanded);
        return true;
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool readHex4(unsigned& value)
    {
        if (m_pos + 4 > m_text.size())
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(m_text[m_pos + static_cast<size_t>(i)]);
            if (h < 0)
                return false;
            value = value * 16 + static_cast<unsigned>(h);
        }
        m_pos += 4;
        return true;
    }

    static void appendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool readUnicodeEscape(std::string& out)
    {
        unsigned cp = 0;
        if (!readHex4(cp))
            return fail("bad \\u escape");
        if (cp >= 0xD800 && cp <= 0xDBFF && m_text.compare(m_pos, 2, "\\u") == 0) {
            const size_t save = m_pos;
            m_pos += 2;
            unsigned low = 0;
            if (readHex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            } else {
                m_pos = save;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        appendUtf8(out, cp);
        return true;
    }

    bool readQuoted(std::string& out)
    {
        ++m_pos; // opening quote
        out.clear();
        while (!atEnd()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd())
                break;
            const char e = m_text[m_pos++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case '\\': out += '\\'; break;
            case 'u':
            case 'U':
                if (!readUnicodeEscape(out))
                    return false;
                break;
            default: // unknown escapes are kept as written
                out += '\\';
                out += e;
                break;
            }
        }
        return fail("unterminated quoted text");
    }

    const std::string& m_text;
    Localization::Table& m_table;
    size_t m_pos = 0;
    size_t m_entryStart = 0;
    const char* m_error = "";
    int m_brokenCount = 0;
    int m_firstBrokenLine = 0;
    const char* m_firstError = "";
};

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
    std::string text = getString(key, defaultText, kMainTableFile, m_mainTable);
    if (text.empty())
        text = getString(key, defaultText, kInAppTableFile, m_inAppTable);
    return text;
}

std::string Localization::getString(const std::string& key, const std::string& defaultText, const std::string& fileName,
                                    Table& table)
{
    bool* tried = &table == &m_mainTable ? &m_mainTried : &table == &m_inAppTable ? &m_inAppTried : nullptr;
    if (table.empty() && (tried == nullptr || !*tried)) {
        if (tried != nullptr)
            *tried = true;
        loadTable(fileName, table);
    }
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
        if (archivePath.empty()) {
            KPLOG("Localization: no %s and no archive of it", fileName.c_str());
            return false;
        }
        AtcEntryResult entry = atcReadSingleEntryFile(archivePath, settings().password, kMaxTableBytes);
        if (entry.code != 0) {
            KPLOG("Localization: archive %s unreadable (code %d)", archivePath.c_str(), entry.code);
            return false;
        }
        bytes = std::move(entry.bytes);
    } else {
        KPLOG("Localization: no %s", fileName.c_str());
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
    Table parsed;
    StringsParser parser(content, parsed);
    const bool whole = parser.run();
    if (!whole) {
        KPLOG("Localization: %s broken at line %d: %s (%d entries skipped)", fileName.c_str(), parser.line(),
              parser.error(), parser.brokenCount());
    }
    // Keys already in the caller's table stay (first wins); normally the table is empty here.
    for (auto& pair : parsed)
        table.emplace(pair.first, std::move(pair.second));
    return whole;
}

bool Localization::parseStrings(const std::string& content, Table& table, int* firstBrokenLine)
{
    Table parsed;
    StringsParser parser(content, parsed);
    const bool whole = parser.run();
    if (firstBrokenLine != nullptr)
        *firstBrokenLine = whole ? 0 : parser.line();
    table = std::move(parsed);
    return whole;
}
