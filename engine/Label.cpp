/*
 * Builds labels from three font sources and keeps their content size in step with the measured
 * text. Each factory constructs a label, runs the matching initialiser and hands back an
 * autoreleased object or null. The initialisers set the font kind, size and text, then measure;
 * setters that affect measurement store their value and measure again, while alignment, shadow and
 * outline are only stored. Measuring reads the text, font, box and wrap width, and rewrites the
 * line list and the content size.
 */
#include "engine/Label.h"

#include "engine/BMFontConfiguration.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextMetrics.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Runs the given initialiser on a new label. A failed one is deleted directly, since it has not
// been autoreleased yet; a good one goes to the autorelease pool, so a caller that keeps it must
// retain it or add it to a parent.
template <class Init>
Label* build(Init init)
{
    auto* label = new Label();
    if (!init(label)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

// The finite test is needed because infinity would pass the comparison with zero.
bool usableSize(float size)
{
    return std::isfinite(size) && size > 0;
}

} // namespace

Label* Label::create()
{
    return build([](Label* l) { return l->init(); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return build(
        [&](Label* l) { return l->initWithSystemFont(text, fontName, fontSize, dimensions, hAlignment, vAlignment); });
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth)
{
    return build([&](Label* l) { return l->initWithTTF(config, text, hAlignment, maxLineWidth); });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return build([&](Label* l) {
        // No wrap width is passed, so the box set below decides the wrapping; a zero width there
        // leaves the lines unwrapped.
        if (!l->initWithTTF(TTFConfig(fontFile, fontSize), text, hAlignment, 0))
            return false;
        l->setAlignment(hAlignment, vAlignment);
        l->setDimensions(dimensions.width, dimensions.height);
        return true;
    });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth)
{
    return build([&](Label* l) { return l->initWithBMFont(fntFile, text, hAlignment, maxLineWidth); });
}

bool Label::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    updateContent();
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (!init())
        return false;
    m_Type = LabelType::STRING_TEXTURE;
    m_SystemFontName = fontName;
    // An unusable size falls back to 12 here, whereas a TrueType label with such a size fails to
    // build.
    m_FontSize = usableSize(fontSize) ? fontSize : 12;
    m_Text = text;
    m_Dimensions = dimensions;
    m_HAlignment = hAlignment;
    m_VAlignment = vAlignment;
    updateContent();
    return true;
}

bool Label::initWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment, float maxLineWidth)
{
    // setTTFConfig already measures, but before the new text is stored, so updateContent must run
    // again below.
    if (!init() || !setTTFConfig(config))
        return false;
    m_Text = text;
    m_HAlignment = hAlignment;
    m_MaxLineWidth = maxLineWidth > 0 ? maxLineWidth : 0;
    updateContent();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                           float maxLineWidth)
{
    // The font is loaded before the base set-up, so a missing or broken file fails before the
    // label is touched.
    auto config = BMFontConfiguration::load(fntFile);
    if (!config) {
        Log::write("Label: bitmap font missing or broken: %s", fntFile.c_str());
        return false;
    }
    if (!init())
        return false;
    m_Type = LabelType::BMFONT;
    m_BmFontFile = fntFile;
    m_BmFont = config;
    m_FontSize = static_cast<float>(config->getFontSize());

    // The page picture sits next to the .fnt file.
    Texture2D* texture = TextureCache::getInstance()->addImageNamedBy(
        FileUtils::shared().fullPathForFilename(fntFile), config->getPageFile(),
        Size(static_cast<float>(config->getPageWidth()), static_cast<float>(config->getPageHeight())));
    // The label holds its own reference, which the destructor gives back.
    texture->retain();
    m_Texture = texture;

    m_Text = text;
    m_HAlignment = hAlignment;
    m_MaxLineWidth = maxLineWidth > 0 ? maxLineWidth : 0;
    updateContent();
    return true;
}

Label::~Label()
{
    if (m_Texture != nullptr)
        m_Texture->release();
}

void Label::setString(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    updateContent();
}

void Label::setSystemFontName(const std::string& fontName)
{
    // No new measurement: the width model takes only the font size, not the name.
    m_SystemFontName = fontName;
}

void Label::setSystemFontSize(float fontSize)
{
    // A bitmap font's size comes from its file, so a request to change it is ignored.
    if (!usableSize(fontSize) || m_Type == LabelType::BMFONT)
        return;
    m_FontSize = fontSize;
    if (m_Type == LabelType::TTF)
        m_TtfConfig.fontSize = fontSize;
    updateContent();
}

bool Label::setTTFConfig(const TTFConfig& config)
{
    // All checks come before the first assignment, so a refused config leaves the previous font in
    // place.
    if (!usableSize(config.fontSize) || config.fontFilePath.empty() ||
        !FileUtils::shared().isFileExist(config.fontFilePath)) {
        Log::write("Label: font file missing or size unusable: %s", config.fontFilePath.c_str());
        return false;
    }
    m_Type = LabelType::TTF;
    m_TtfConfig = config;
    m_FontSize = config.fontSize;
    updateContent();
    return true;
}

float Label::getLineHeight() const
{
    if (m_Type == LabelType::BMFONT && m_BmFont)
        return static_cast<float>(m_BmFont->getLineHeight());
    return m_FontSize * TextMetrics::kLineHeight;
}

void Label::setDimensions(float width, float height)
{
    // Zero stands for an unset side, and negative values become zero.
    m_Dimensions = Size(width > 0 ? width : 0, height > 0 ? height : 0);
    updateContent();
}

void Label::setMaxLineWidth(float maxLineWidth)
{
    m_MaxLineWidth = maxLineWidth > 0 ? maxLineWidth : 0;
    updateContent();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius)
{
    m_ShadowEnabled = true;
    m_ShadowColor = color;
    m_ShadowOffset = offset;
    m_ShadowBlur = blurRadius;
}

void Label::enableOutline(const Color4B& color, int size)
{
    m_OutlineColor = color;
    m_OutlineSize = size;
}

// Wraps the text, then sizes each side separately: a set dimension wins over the measured one.
// With a box of 200 x 0 and text that wraps into 3 lines at a line height of 20, the content size
// becomes 200 x 60. With no box, the maximum line width only limits wrapping, so the width is that
// of the widest line and may be smaller.
void Label::updateContent()
{
    const float wrapWidth = m_Dimensions.width > 0 ? m_Dimensions.width : m_MaxLineWidth;
    TextMetrics::AdvanceFunction advance;
    if (m_Type == LabelType::BMFONT && m_BmFont) {
        auto font = m_BmFont;
        advance = [font](uint32_t codePoint) { return font->getAdvance(codePoint); };
    } else {
        advance = TextMetrics::systemAdvance(m_FontSize);
    }
    const auto lines = TextMetrics::layout(m_Text, wrapWidth, advance);
    m_Lines.clear();
    float widest = 0;
    for (const auto& line : lines) {
        m_Lines.push_back(line.text);
        widest = std::max(widest, line.width);
    }
    const float width = m_Dimensions.width > 0 ? m_Dimensions.width : widest;
    const float height =
        m_Dimensions.height > 0 ? m_Dimensions.height : static_cast<float>(lines.size()) * getLineHeight();
    setContentSize(Size(width, height));
}

std::string Label::getDescription() const
{
    std::string text = Node::getDescription();
    text += (text.empty() ? "" : " ") + std::string("text=\"") + m_Text + "\"";
    return text;
}

} // namespace engine
