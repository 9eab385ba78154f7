/*
 * Builds a text run in two stages: create allocates and init stores the fields, and only an
 * element whose init succeeded goes to the autorelease pool.
 */
#include "engine/RichElementText.h"

namespace engine {

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize)
{
    auto* element = new RichElementText();
    if (!element->init(tag, color, opacity, text, fontName, fontSize)) {
        delete element;
        return nullptr;
    }
    element->autorelease();
    return element;
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize)
{
    setBase(tag, color, opacity);
    m_Text = text;
    m_FontName = fontName;
    // Negative sizes and NaN both fail the test and become 0.
    m_FontSize = fontSize > 0 ? fontSize : 0;
    return true;
}

} // namespace engine
