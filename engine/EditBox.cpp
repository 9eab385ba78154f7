#include "engine/EditBox.h"

#include "engine/Scale9Sprite.h"

namespace engine {

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Cuts a UTF-8 text after `count` characters.
std::string firstCharacters(const std::string& text, int count)
{
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && seen++ == count) {
            return text.substr(0, i);
        }
    }
    return text;
}
} // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background)
{
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* background)
{
    if (!Widget::init()) {
        return false;
    }
    setContentSize(size);
    if (background) {
        m_background = background;
        background->setPreferredSize(size);
        background->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        background->setPosition(Vec2(size.width / 2, size.height / 2));
        addChild(background, -1);
    }
    setTouchEnabled(true);
    return true;
}

void EditBox::setText(const std::string& text)
{
    m_text = m_maxLength > 0 ? firstCharacters(text, m_maxLength) : text;
}

void EditBox::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
}

void EditBox::setFont(const std::string& name, int size)
{
    m_fontName = name;
    m_fontSize = size;
}

void EditBox::setPlaceholderFont(const std::string& name, int size)
{
    m_placeholderFontName = name;
    m_placeholderFontSize = size;
}

std::string EditBox::filterTyped(const std::string& text) const
{
    std::string kept;
    bool point = false;
    for (char c : text) {
        bool keep = true;
        switch (m_inputMode) {
        case InputMode::NUMERIC: keep = isDigit(c); break;
        case InputMode::DECIMAL:
            keep = isDigit(c) || (c == '.' && !point);
            point = point || c == '.';
            break;
        case InputMode::PHONE_NUMBER:
            keep = isDigit(c) || c == '+' || c == '*' || c == '#' || c == '-' || c == ' ';
            break;
        default: keep = c != '\n' && c != '\r'; break;
        }
        if (keep) {
            kept += c;
        }
    }
    return m_maxLength > 0 ? firstCharacters(kept, m_maxLength) : kept;
}

void EditBox::beginEditing()
{
    if (m_editing) {
        return;
    }
    m_editing = true;
    if (m_delegate) {
        m_delegate->editBoxEditingDidBegin(this);
    }
}

void EditBox::type(const std::string& text)
{
    RefPtr<EditBox> keep(this);
    beginEditing();
    m_text = filterTyped(text);
    // Each report may change the delegate (a screen that closes itself clears it).
    if (m_delegate) {
        m_delegate->editBoxTextChanged(this, m_text);
    }
    m_editing = false;
    if (m_delegate) {
        m_delegate->editBoxEditingDidEnd(this);
    }
    if (m_delegate) {
        m_delegate->editBoxReturn(this);
    }
}

void EditBox::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<EditBox> keep(this);
    Widget::onTouchEnded(touch, event);
    if (isEnabled() && hitTest(getTouchEndPosition())) {
        beginEditing();
    }
}

void EditBox::onExit()
{
    m_editing = false;
    Widget::onExit();
}

std::string EditBox::getDescription() const
{
    std::string text = Widget::getDescription();
    return "text=\"" + m_text + "\"" + (text.empty() ? "" : " " + text);
}

} // namespace engine
