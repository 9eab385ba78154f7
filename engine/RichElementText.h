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

    const std::string& getText() const { return m_text; }
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }

    RichElementText() : RichElement(Type::TEXT) {}

private:
    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 0;
};

} // namespace engine
