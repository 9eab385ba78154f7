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

    LabelType getLabelType() const { return m_Type; }
    // True for a label made from a TrueType font file.
    bool isMadeFromTTF() const { return m_Type == LabelType::TTF; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return m_Text; }

    // Fonts. The system font size is the size of whichever font the label uses.
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return m_SystemFontName; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return m_FontSize; }
    // False (nothing changed) when the file is missing or the size is not positive.
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return m_TtfConfig; }
    const std::string& getBMFontFilePath() const { return m_BmFontFile; }
    float getLineHeight() const;

    // Box and wrapping.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return m_Dimensions; }
    void setWidth(float width) { setDimensions(width, m_Dimensions.height); }
    void setHeight(float height) { setDimensions(m_Dimensions.width, height); }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return m_MaxLineWidth; }

    void setAlignment(TextHAlignment hAlignment) { m_HAlignment = hAlignment; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
    {
        m_HAlignment = hAlignment;
        m_VAlignment = vAlignment;
    }
    void setHorizontalAlignment(TextHAlignment hAlignment) { m_HAlignment = hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { m_VAlignment = vAlignment; }
    TextHAlignment getHorizontalAlignment() const { return m_HAlignment; }
    TextVAlignment getVerticalAlignment() const { return m_VAlignment; }

    // Colours: the text colour of the font (white by default) besides the node colour.
    void setTextColor(const Color4B& color) { m_TextColor = color; }
    const Color4B& getTextColor() const { return m_TextColor; }

    // Effects.
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    void disableShadow() { m_ShadowEnabled = false; }
    bool isShadowEnabled() const { return m_ShadowEnabled; }
    const Color4B& getShadowColor() const { return m_ShadowColor; }
    const Size& getShadowOffset() const { return m_ShadowOffset; }
    int getShadowBlurRadius() const { return m_ShadowBlur; }
    void enableOutline(const Color4B& color, int size = -1);
    bool isOutlineEnabled() const { return m_OutlineSize > 0; }
    int getOutlineSize() const { return m_OutlineSize; }

    // Measured lines (after wrapping).
    size_t getStringNumLines() const { return m_Lines.size(); }
    const std::vector<std::string>& getLines() const { return m_Lines; }

    // A bitmap font's page picture (for the alias flag); the cache's texture when the page file
    // exists, else the label's own stand-in of the page size. Null for other labels.
    Texture2D* getTexture() const { return m_Texture; }

    std::string getDescription() const override;

    Label() = default;

private:
    void updateContent();

    LabelType m_Type = LabelType::STRING_TEXTURE;
    std::string m_Text;
    std::string m_SystemFontName;
    float m_FontSize = 12;
    TTFConfig m_TtfConfig;
    std::string m_BmFontFile;
    std::shared_ptr<const BMFontConfiguration> m_BmFont;
    Texture2D* m_Texture = nullptr; // retained, bitmap fonts only

    Size m_Dimensions;
    float m_MaxLineWidth = 0;
    TextHAlignment m_HAlignment = TextHAlignment::LEFT;
    TextVAlignment m_VAlignment = TextVAlignment::TOP;
    Color4B m_TextColor = Color4B::WHITE;

    bool m_ShadowEnabled = false;
    Color4B m_ShadowColor = Color4B::BLACK;
    Size m_ShadowOffset;
    int m_ShadowBlur = 0;
    Color4B m_OutlineColor;
    int m_OutlineSize = 0;

    std::vector<std::string> m_Lines;
};

} // namespace engine
