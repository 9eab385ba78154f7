/*
 * Holds a field's text and runs its editing session. A tap or type() opens the session through
 * beginEditing(); type() then filters the text, stores it and reports to the delegate. Both typed
 * and set text pass through the same character-based cut.
 */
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
        // UTF-8 continuation bytes have the form 10xxxxxx, so only other bytes start a character.
        // Cutting "aéb" to 2 stops at "b", byte 3, and keeps "aé" whole.
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && seen++ == count)
            return text.substr(0, i);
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
    if (!Widget::init())
        return false;
    setContentSize(size);
    if (background) {
        m_Background = background;
        background->setPreferredSize(size);
        background->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        background->setPosition(Vec2(size.width / 2, size.height / 2));
        // The negative z draws the background behind the box's other content.
        addChild(background, -1);
    }
    setTouchEnabled(true);
    return true;
}

void EditBox::setText(const std::string& text)
{
    m_Text = m_MaxLength > 0 ? firstCharacters(text, m_MaxLength) : text;
}

void EditBox::setMaxLength(int maxLength)
{
    // The limit applies from the next setText() or type(); text already held is not cut here.
    m_MaxLength = maxLength;
}

void EditBox::setFont(const std::string& name, int size)
{
    m_FontName = name;
    m_FontSize = size;
}

void EditBox::setPlaceholderFont(const std::string& name, int size)
{
    m_PlaceholderFontName = name;
    m_PlaceholderFontSize = size;
}

std::string EditBox::filterTyped(const std::string& text) const
{
    std::string kept;
    bool point = false;
    for (char c : text) {
        bool keep = true;
        switch (m_InputMode) {
        case InputMode::NUMERIC: keep = isDigit(c); break;
        case InputMode::DECIMAL:
            keep = isDigit(c) || (c == '.' && !point);
            // Only the first point passes: "1.2.3" becomes "1.23".
            point = point || c == '.';
            break;
        case InputMode::PHONE_NUMBER:
            keep = isDigit(c) || c == '+' || c == '*' || c == '#' || c == '-' || c == ' ';
            break;
        default: keep = c != '\n' && c != '\r'; break;
        }
        if (keep)
            kept += c;
    }
    // Cutting after filtering means dropped characters don't use up the limit: NUMERIC "a1b234"
    // with limit 3 gives "123".
    return m_MaxLength > 0 ? firstCharacters(kept, m_MaxLength) : kept;
}

void EditBox::beginEditing()
{
    if (m_Editing)
        return;
    // Set before the report, so a delegate that calls back in does not start a second session.
    m_Editing = true;
    if (m_Delegate)
        m_Delegate->editBoxEditingDidBegin(this);
}

void EditBox::type(const std::string& text)
{
    // Holds the box through the reports, since a delegate may drop the last other reference to it.
    RefPtr<EditBox> keep(this);
    beginEditing();
    m_Text = filterTyped(text);
    // Each report may change the delegate (a screen that closes itself clears it).
    if (m_Delegate)
        m_Delegate->editBoxTextChanged(this, m_Text);
    // Cleared before the end report, so the delegate already sees isEditing() as false.
    m_Editing = false;
    if (m_Delegate)
        m_Delegate->editBoxEditingDidEnd(this);
    if (m_Delegate)
        m_Delegate->editBoxReturn(this);
}

void EditBox::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<EditBox> keep(this);
    Widget::onTouchEnded(touch, event);
    // Tested where the touch ended, so a finger that slides off the box does not start editing.
    if (isEnabled() && hitTest(getTouchEndPosition()))
        beginEditing();
}

void EditBox::onExit()
{
    // Leaving the scene ends the session silently: the delegate gets no end report.
    m_Editing = false;
    Widget::onExit();
}

std::string EditBox::getDescription() const
{
    std::string text = Widget::getDescription();
    return "text=\"" + m_Text + "\"" + (text.empty() ? "" : " " + text);
}

} // namespace engine
