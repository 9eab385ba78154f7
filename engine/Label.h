#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class BMFontConfiguration;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A TrueType font file and size.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;

    TTFConfig() = default;
    TTFConfig(const std::string& file, float size) : fontFilePath(file), fontSize(size) {}
};

// A text on screen, from a system font (by name), a TrueType font file or a bitmap font (.fnt).
// Nothing is drawn; the label keeps its text and settings and measures itself with the
// TextMetrics model (bitmap fonts with their own advances and line height).
//
// Content size: width = the dimensions' width when set, else the widest line; height = the
// dimensions' height when set, else lines x line height. Lines wrap at the dimensions' width
// when set, else at the maximum line width when set. Alignment and shadow do not change the
// size. The anchor starts at the centre.
class Label : public Node {
public:
    enum class LabelType { TTF, BMFONT, STRING_TEXTURE };

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the font file is missing or the size is not positive.
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the .fnt file is missing or broken.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0);

    bool init() override;
    bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    bool initWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment, float maxLineWidth);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                        float maxLineWidth);
    ~Label() override;

    LabelType getLabelType() const { return m_type; }
    // True for a label made from a TrueType font file.
    bool isMadeFromTTF() const { return m_type == LabelType::TTF; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_text; }

    // Fonts. The system font size is the size of whichever font the label uses.
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return m_systemFontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return m_fontSize; }
    // False (nothing changed) when the file is missing or the size is not positive.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return m_ttfConfig; }
    const std::string& getBMFontFilePath() const { return m_bmFontFile; }
    float getLineHeight() const;

    // Box and wrapping.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return m_dimensions; }
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setHeight(float height) { setDimensions(m_dimensions.width, height); }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return m_maxLineWidth; }

    void setAlignment(TextHAlignment hAlignment) { m_hAlignment = hAlignment; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
    {
        m_hAlignment = hAlignment;
        m_vAlignment = vAlignment;
    }
    void setHorizontalAlignment(TextHAlignment hAlignment) { m_hAlignment = hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { m_vAlignment = vAlignment; }
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // Colours: the text colour of the font (white by default) besides the node colour.
    void setTextColor(const Color4B& color) { m_textColor = color; }
    const Color4B& getTextColor() const { return m_textColor; }

    // Effects.
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    void disableShadow() { m_shadowEnabled = false; }
    bool isShadowEnabled() const { return m_shadowEnabled; }
    const Color4B& getShadowColor() const { return m_shadowColor; }
    const Size& getShadowOffset() const { return m_shadowOffset; }
    int getShadowBlurRadius() const { return m_shadowBlur; }
    void enableOutline(const Color4B& color, int size = -1);
    bool isOutlineEnabled() const { return m_outlineSize > 0; }
    int getOutlineSize() const { return m_outlineSize; }

    // Measured lines (after wrapping).
    size_t getStringNumLines() const { return m_lines.size(); }
    const std::vector<std::string>& getLines() const { return m_lines; }

    // A bitmap font's page picture (for the alias flag); the cache's texture when the page file
    // exists, else the label's own stand-in of the page size. Null for other labels.
    Texture2D* getTexture() const { return m_texture; }

    std::string getDescription() const override;

    Label() = default;

private:
    void updateContent();

    LabelType m_type = LabelType::STRING_TEXTURE;
    std::string m_text;
    std::string m_systemFontName;
    float m_fontSize = 12;
    TTFConfig m_ttfConfig;
    std::string m_bmFontFile;
    std::shared_ptr<const BMFontConfiguration> m_bmFont;
    Texture2D* m_texture = nullptr; // retained, bitmap fonts only

    Size m_dimensions;
    float m_maxLineWidth = 0;
    TextHAlignment m_hAlignment = TextHAlignment::LEFT;
    TextVAlignment m_vAlignment = TextVAlignment::TOP;
    Color4B m_textColor = Color4B::WHITE;

    bool m_shadowEnabled = false;
    Color4B m_shadowColor = Color4B::BLACK;
    Size m_shadowOffset;
    int m_shadowBlur = 0;
    Color4B m_outlineColor;
    int m_outlineSize = 0;

    std::vector<std::string> m_lines;
};

} // namespace engine
