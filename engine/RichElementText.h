/*
 * Holds the text, font name and size of one run, which RichText reads while it lays out rows.
 */
#pragma once

#include "engine/RichElement.h"

#include <string>

namespace engine {

// A run of text in one font, size and colour.
class RichElementText : public RichElement {
public:
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text, const std::string& fontName,
              float fontSize);

    const std::string& getText() const { return m_Text; }
    const std::string& getFontName() const { return m_FontName; }
    float getFontSize() const { return m_FontSize; }

    // RichText casts elements of type TEXT to this class without a further check, so no unrelated
    // class may use that type.
    RichElementText() : RichElement(Type::TEXT) {}

private:
    std::string m_Text;
    std::string m_FontName;
    float m_FontSize = 0;
};

} // namespace engine
