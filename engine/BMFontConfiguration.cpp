/*
 * Reads text-form bitmap font descriptions and shares the results through a cache keyed by
 * resolved path. load tries the cache, then reads the file and hands its text to parse, which goes
 * line by line and chooses what to keep by the line's first word. fields splits a line into key
 * and value strings, and number turns a value into an integer only if it is whole and in range.
 * Failed parses are not cached, so the next load tries the file again.
 */
#include "engine/BMFontConfiguration.h"

#include "engine/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<const BMFontConfiguration>>& cache()
{
    static std::map<std::string, std::shared_ptr<const BMFontConfiguration>> entries;
    return entries;
}

// The key=value pairs of one line; values may be quoted.
std::unordered_map<std::string, std::string> fields(const std::string& line, size_t from)
{
    std::unordered_map<std::string, std::string> out;
    size_t i = from;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            ++i;
        const std::string key = line.substr(keyStart, i - keyStart);
        // A word without an equals sign is dropped. Here i stands on a blank or at the end of the
        // line, so the next pass still moves forward.
        if (i >= line.size() || line[i] != '=')
            continue;
        ++i;
        std::string value;
        // Quotes let a value hold spaces: face="My Font" size=32 gives My Font and 32. Without a
        // closing quote the value runs to the end of the line.
        if (i < line.size() && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string::npos ? line.size() : close;
            value = line.substr(i + 1, end - i - 1);
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            const size_t valueStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        // A key that appears twice keeps its last value.
        if (!key.empty())
            out[key] = value;
    }
    return out;
}

bool number(const std::unordered_map<std::string, std::string>& values, const char* key, long& out)
{
    auto found = values.find(key);
    if (found == values.end() || found->second.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    // Refuses trailing text such as "12px", values too large for long, and anything beyond a
    // million either way. On failure out is left alone, so the caller's starting value stands.
    if (*end != '\0' || errno == ERANGE || value < -1000000 || value > 1000000)
        return false;
    out = value;
    return true;
}

} // namespace

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::parse(const std::string& text)
{
    auto config = std::make_shared<BMFontConfiguration>();
    bool haveCommon = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline removes only the line feed; a carriage return left behind would make a number at
        // the end of the line fail to parse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const size_t rest = space == std::string::npos ? line.size() : space;
        if (kind == "info") {
            long size = 0;
            if (number(fields(line, rest), "size", size))
                config->m_FontSize = static_cast<int>(size < 0 ? -size : size);
        } else if (kind == "common") {
            const auto values = fields(line, rest);
            long lineHeight = 0, width = 0, height = 0;
            // A missing or non-positive line height fails the whole parse, while a bad page width
            // or height merely becomes 0.
            if (!number(values, "lineHeight", lineHeight) || lineHeight <= 0)
                return nullptr;
            number(values, "scaleW", width);
            number(values, "scaleH", height);
            config->m_LineHeight = static_cast<int>(lineHeight);
            config->m_PageWidth = static_cast<int>(width > 0 ? width : 0);
            config->m_PageHeight = static_cast<int>(height > 0 ? height : 0);
            haveCommon = true;
        } else if (kind == "page") {
            const auto values = fields(line, rest);
            long id = -1;
            if (number(values, "id", id) && id == 0 && values.count("file") != 0)
                config->m_PageFile = values.at("file");
        } else if (kind == "char") {
            const auto values = fields(line, rest);
            long id = 0, advance = 0;
            // Both numbers must be valid or the line is skipped, and getAdvance then gives 0 for
            // that character. A repeated id takes the later advance.
            if (number(values, "id", id) && id >= 0 && number(values, "xadvance", advance))
                config->m_Advances[static_cast<uint32_t>(id)] = static_cast<int>(advance);
        }
    }
    if (!haveCommon)
        return nullptr;
    // Waits until all lines are read, since the line height may come after the info line.
    if (config->m_FontSize == 0)
        config->m_FontSize = config->m_LineHeight;
    return config;
}

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::load(const std::string& fntFile)
{
    const std::string path = FileUtils::shared().fullPathForFilename(fntFile);
    auto& entries = cache();
    if (auto found = entries.find(path); found != entries.end())
        return found->second;
    std::vector<uint8_t> bytes;
    if (fntFile.empty() || !FileUtils::shared().getFileData(path, bytes, FileUtils::kMaxDescriptionFileSize))
        return nullptr;
    auto config = parse(std::string(bytes.begin(), bytes.end()));
    if (config)
        entries.emplace(path, config);
    return config;
}

void BMFontConfiguration::purgeCache()
{
    // Configurations still held by a caller live on through their shared pointers; only the
    // cache's own references go.
    cache().clear();
}

float BMFontConfiguration::getAdvance(uint32_t codePoint) const
{
    auto found = m_Advances.find(codePoint);
    return found == m_Advances.end() ? 0.0f : static_cast<float>(found->second);
}

} // namespace engine
