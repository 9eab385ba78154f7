#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

// What a label needs of a bitmap-font description (.fnt, text form): the line height, the
// face size, the page picture and each character's advance. A file is read once per resolved
// path; a file that is missing or has no sane "common lineHeight" gives null.
class BMFontConfiguration {
public:
    static std::shared_ptr<const BMFontConfiguration> load(const std::string& fntFile);
    static std::shared_ptr<const BMFontConfiguration> parse(const std::string& text);
    static void purgeCache();

    int getLineHeight() const { return m_LineHeight; }
    // The face size from the "info" line (its absolute value), else the line height.
    int getFontSize() const { return m_FontSize; }
    int getPageWidth() const { return m_PageWidth; }
    int getPageHeight() const { return m_PageHeight; }
    // Page 0's picture as the file names it.
    const std::string& getPageFile() const { return m_PageFile; }
    // 0 for a character the font does not have.
    float getAdvance(uint32_t codePoint) const;
    size_t getCharacterCount() const { return m_Advances.size(); }

private:
    int m_LineHeight = 0;
    int m_FontSize = 0;
    int m_PageWidth = 0;
    int m_PageHeight = 0;
    std::string m_PageFile;
    std::unordered_map<uint32_t, int> m_Advances;
};

} // namespace engine
