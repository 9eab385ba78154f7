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
        if (!l->initWithTTF(TTFConfig(fontFile, fontSize), text, hAlignment, 0)) {
            return false;
        }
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
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    updateContent();
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (!init()) {
        return false;
    }
    m_type = LabelType::STRING_TEXTURE;
    m_systemFontName = fontName;
    m_fontSize = usableSize(fontSize) ? fontSize : 12;
    m_text = text;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    updateContent();
    return true;
}

bool Label::initWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment, float maxLineWidth)
{
    if (!init() || !setTTFConfig(config)) {
        return false;
    }
    m_text = text;
    m_hAlignment = hAlignment;
    m_maxLineWidth = maxLineWidth > 0 ? maxLineWidth : 0;
    updateContent();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                           float maxLineWidth)
{
    auto config = BMFontConfiguration::load(fntFile);
    if (!config) {
        Log::write("Label: bitmap font missing or broken: %s", fntFile.c_str());
        return false;
    }
    if (!init()) {
        return false;
    }
    m_type = LabelType::BMFONT;
    m_bmFontFile = fntFile;
    m_bmFont = config;
    m_fontSize = static_cast<float>(config->getFontSize());

    // The page picture sits next to the .fnt file.
    Texture2D* texture = TextureCache::getInstance()->addImageNamedBy(
        FileUtils::shared().fullPathForFilename(fntFile), config->getPageFile(),
        Size(static_cast<float>(config->getPageWidth()), static_cast<float>(config->getPageHeight())));
    texture->retain();
    m_texture = texture;

    m_text = text;
    m_hAlignment = hAlignment;
    m_maxLineWidth = maxLineWidth > 0 ? maxLineWidth : 0;
    updateContent();
    return true;
}

Label::~Label()
{
    if (m_texture != nullptr) {
        m_texture->release();
    }
}

void Label::setString(const std::string& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateContent();
}

void Label::setSystemFontName(const std::string& fontName)
{
    m_systemFontName = fontName;
}

void Label::setSystemFontSize(float fontSize)
{
    if (!usableSize(fontSize) || m_type == LabelType::BMFONT) {
        return;
    }
    m_fontSize = fontSize;
    if (m_type == LabelType::TTF) {
        m_ttfConfig.fontSize = fontSize;
    }
    updateContent();
}

bool Label::setTTFConfig(const TTFConfig& config)
{
    if (!usableSize(config.fontSize) || config.fontFilePath.empty() ||
        !FileUtils::shared().isFileExist(config.fontFilePath)) {
        Log::write("Label: font file missing or size unusable: %s", config.fontFilePath.c_str());
        return false;
    }
    m_type = LabelType::TTF;
    m_ttfConfig = config;
    m_fontSize = config.fontSize;
    updateContent();
    return true;
}

float Label::getLineHeight() const
{
    if (m_type == LabelType::BMFONT && m_bmFont) {
        return static_cast<float>(m_bmFont->getLineHeight());
    }
    return m_fontSize * TextMetrics::kLineHeight;
}

void Label::setDimensions(float width, float height)
{
    m_dimensions = Size(width > 0 ? width : 0, height > 0 ? height : 0);
    updateContent();
}

void Label::setMaxLineWidth(float maxLineWidth)
{
    m_maxLineWidth = maxLineWidth > 0 ? maxLineWidth : 0;
    updateContent();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius)
{
    m_shadowEnabled = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
    m_shadowBlur = blurRadius;
}

void Label::enableOutline(const Color4B& color, int size)
{
    m_outlineColor = color;
    m_outlineSize = size;
}

void Label::updateContent()
{
    const float wrapWidth = m_dimensions.width > 0 ? m_dimensions.width : m_maxLineWidth;
    TextMetrics::AdvanceFunction advance;
    if (m_type == LabelType::BMFONT && m_bmFont) {
        auto font = m_bmFont;
        advance = [font](uint32_t codePoint) { return font->getAdvance(codePoint); };
    } else {
        advance = TextMetrics::systemAdvance(m_fontSize);
    }
    const auto lines = TextMetrics::layout(m_text, wrapWidth, advance);
    m_lines.clear();
    float widest = 0;
    for (const auto& line : lines) {
        m_lines.push_back(line.text);
        widest = std::max(widest, line.width);
    }
    const float width = m_dimensions.width > 0 ? m_dimensions.width : widest;
    const float height =
        m_dimensions.height > 0 ? m_dimensions.height : static_cast<float>(lines.size()) * getLineHeight();
    setContentSize(Size(width, height));
}

std::string Label::getDescription() const
{
    std::string text = Node::getDescription();
    text += (text.empty() ? "" : " ") + std::string("text=\"") + m_text + "\"";
    return text;
}

} // namespace engine
