/*
 * Keeps typed settings in a map and saves them to one text file. The first shared call builds the
 * store and loads the file; setters change only memory and raise m_Dirty; flush writes the whole
 * map, and reload drops unsaved changes by reading the file again. Loading is all or nothing: one
 * malformed line discards the file's entries and the store starts empty. What flush writes must
 * stay in step with what load accepts, escaping included.
 */
#include "engine/UserDefault.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace engine {
namespace {

// File format, one entry a line: "<type> <key> <value>", type b (0/1), i (decimal) or s; keys
// and texts are percent-escaped where they hold a separator, '%' or a control byte, so any
// bytes round-trip. The first line names the format.
constexpr const char* kHeader = "kvstore 1";

std::unique_ptr<UserDefault>& instance()
{
    static std::unique_ptr<UserDefault> store;
    return store;
}

void appendEscaped(std::string& out, const std::string& text)
{
    static const char* digits = "0123456789abcdef";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the <= 0x20 test;
        // the cast keeps UTF-8 text unescaped. "a b%" becomes "a%20b%25".
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || byte == '%') {
            out.push_back('%');
            out.push_back(digits[byte >> 4]);
            out.push_back(digits[byte & 0xf]);
        } else {
            out.push_back(c);
        }
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must be there: "%20" passes, "%2" at the end fails.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

} // namespace

UserDefault& UserDefault::shared()
{
    auto& store = instance();
    if (!store)
        store.reset(new UserDefault());
    return *store;
}

// References from shared() are dead after this; the next shared() builds a new store from the
// file.
void UserDefault::destroyInstance()
{
    instance().reset();
}

UserDefault::UserDefault()
{
    load();
}

bool UserDefault::getBool(const std::string& key, bool defaultValue) const
{
    const auto it = m_Values.find(key);
    // The stored type must match: an integer 1 read as a bool gives the default, with no
    // conversion. The other getters follow the same rule.
    if (it == m_Values.end() || !std::holds_alternative<bool>(it->second))
        return defaultValue;
    return std::get<bool>(it->second);
}

int UserDefault::getInteger(const std::string& key, int defaultValue) const
{
    const auto it = m_Values.find(key);
    if (it == m_Values.end() || !std::holds_alternative<int>(it->second))
        return defaultValue;
    return std::get<int>(it->second);
}

std::string UserDefault::getString(const std::string& key, const std::string& defaultValue) const
{
    const auto it = m_Values.find(key);
    if (it == m_Values.end() || !std::holds_alternative<std::string>(it->second))
        return defaultValue;
    return std::get<std::string>(it->second);
}

void UserDefault::setBool(const std::string& key, bool value)
{
    // Replaces a value of another type under the same key; nothing reaches the disk until flush.
    m_Values[key] = value;
    m_Dirty = true;
}

void UserDefault::setInteger(const std::string& key, int value)
{
    m_Values[key] = value;
    m_Dirty = true;
}

void UserDefault::setString(const std::string& key, const std::string& value)
{
    m_Values[key] = value;
    m_Dirty = true;
}

bool UserDefault::flush()
{
    // Counts attempts, failed ones included.
    ++m_FlushCount;
    std::string text = kHeader;
    text.push_back('\n');
    for (const auto& [key, value] : m_Values) {
        if (std::holds_alternative<bool>(value)) {
            text += "b ";
            appendEscaped(text, key);
            text += std::get<bool>(value) ? " 1" : " 0";
        } else if (std::holds_alternative<int>(value)) {
            text += "i ";
            appendEscaped(text, key);
            text += ' ';
            text += std::to_string(std::get<int>(value));
        } else {
            text += "s ";
            appendEscaped(text, key);
            text += ' ';
            appendEscaped(text, std::get<std::string>(value));
        }
        text.push_back('\n');
    }
    // On failure m_Dirty stays as it was, so the changes still count as unsaved.
    if (!FileUtils::writeFileAtomically(m_Path, text.data(), text.size())) {
        Log::write("UserDefault: could not write %s", m_Path.c_str());
        return false;
    }
    m_Dirty = false;
    return true;
}

void UserDefault::reload()
{
    load();
}

// Also deletes the file, so a later load finds no old entries.
void UserDefault::reset()
{
    m_Values.clear();
    m_Dirty = false;
    m_FlushCount = 0;
    m_Path = FileUtils::shared().getWritablePath() + kFileName;
    std::remove(m_Path.c_str());
}

void UserDefault::load()
{
    m_Values.clear();
    m_Dirty = false;
    m_Path = FileUtils::shared().getWritablePath() + kFileName;

    // Read directly, not through the search-path lookup: the store is no resource.
    std::vector<uint8_t> bytes;
    if (!FileUtils::readRegularFile(m_Path, bytes))
        return; // first run, or a path that is no file: the store starts empty
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    // Entries gather here and reach m_Values only after the whole file has parsed, so a bad line
    // leaves no half-loaded store. A repeated key keeps its last value.
    std::map<std::string, Value> values;
    size_t lineNumber = 0;
    size_t pos = 0;
    bool corrupt = false;
    while (pos < text.size() && !corrupt) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            corrupt = true; // every line a flush writes ends with a newline: a cut file
            break;
        }
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            corrupt = line != kHeader;
            continue;
        }
        const size_t first = line.find(' ');
        const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        // The type is one letter, so the first space must be at 1. In "i high%20score 42" the
        // second is at 14, giving the key "high score" and the field "42"; flush escapes spaces
        // inside keys, so they cannot be taken for the separator.
        if (first != 1 || second == std::string_view::npos) {
            corrupt = true;
            break;
        }
        const auto key = unescape(line.substr(first + 1, second - first - 1));
        const std::string_view field = line.substr(second + 1);
        if (!key) {
            corrupt = true;
            break;
        }
        switch (line[0]) {
        case 'b':
            if (field != "0" && field != "1")
                corrupt = true;
            else
                values[*key] = field == "1";
            break;
        case 'i': {
            int number = 0;
            const auto result = std::from_chars(field.data(), field.data() + field.size(), number);
            // The whole field must be a number that fits an int: "12x" stops early and an overflow
            // sets ec, and both mark the file corrupt.
            if (field.empty() || result.ec != std::errc() || result.ptr != field.data() + field.size())
                corrupt = true;
            else
                values[*key] = number;
            break;
        }
        case 's': {
            // An empty text is valid: the line then ends with the space after the key.
            auto textValue = unescape(field);
            if (!textValue)
                corrupt = true;
            else
                values[*key] = std::move(*textValue);
            break;
        }
        // An unknown type fails the whole file: skipping the line would let the next flush erase
        // it.
        default: corrupt = true; break;
        }
    }
    // An empty file never enters the loop, so it is caught here.
    if (lineNumber == 0)
        corrupt = true; // not even a header
    if (corrupt) {
        // Keep the unreadable file aside for inspection instead of letting the next flush
        // overwrite it; the store starts from the defaults.
        const std::string aside = m_Path + ".corrupt";
        std::rename(m_Path.c_str(), aside.c_str());
        Log::write("UserDefault: ignoring corrupt file %s (line %zu), moved to %s", m_Path.c_str(), lineNumber,
                   aside.c_str());
        return;
    }
    m_Values = std::move(values);
}

} // namespace engine
