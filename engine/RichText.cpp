/*
 * Lays out text runs to count their rows and derive a size. Changes to the elements, the box or
 * the size mode end in formatText, which walks the whole list again. It sets the measured size
 * through Node::setContentSize, because the override here would record it as the caller's box and
 * call formatText again without end.
 */
#include "engine/RichText.h"

#include "engine/RichElementText.h"
#include "engine/TextMetrics.h"

#include <algorithm>

namespace engine {

RichText* RichText::create()
{
    auto* text = new RichText();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

bool RichText::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void RichText::pushBackElement(RichElement* element)
{
    if (element != nullptr) {
        m_Elements.pushBack(element);
        formatText();
    }
}

void RichText::insertElement(RichElement* element, int index)
{
    if (element == nullptr)
        return;
    // A negative index inserts at the front and one past the end appends.
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), m_Elements.size());
    m_Elements.insert(at, element);
    formatText();
}

void RichText::removeElement(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_Elements.size()) {
        m_Elements.erase(static_cast<size_t>(index));
        formatText();
    }
}

void RichText::removeElement(RichElement* element)
{
    if (m_Elements.eraseObject(element))
        formatText();
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    m_IgnoreSize = ignore;
    // Brings back the caller's last box, which the measured size had replaced on the node.
    if (!ignore)
        Node::setContentSize(m_Box);
    formatText();
}

void RichText::setContentSize(const Size& size)
{
    m_Box = size;
    Node::setContentSize(size);
    formatText();
}

void RichText::formatText()
{
    // A width of 0 turns wrapping off.
    const float wrapWidth = m_IgnoreSize ? 0 : m_Box.width;
    float rowWidth = 0;
    float rowSize = 0;
    float widest = 0;
    float height = 0;
    int rows = 0;
    bool rowOpen = false;
    auto closeRow = [&]() {
        widest = std::max(widest, rowWidth);
        height += rowSize * TextMetrics::kLineHeight;
        ++rows;
        rowWidth = 0;
        rowSize = 0;
        rowOpen = false;
    };
    for (RichElement* element : m_Elements) {
        // On an empty row this counts a row of height 0, as no run has given it a size; a "\n"
        // inside text applies its run's size first.
        if (element->getType() == RichElement::Type::NEWLINE) {
            closeRow();
            continue;
        }
        if (element->getType() != RichElement::Type::TEXT)
            continue;
        const auto* text = static_cast<const RichElementText*>(element);
        const float size = text->getFontSize();
        for (const auto& glyph : TextMetrics::decode(text->getText())) {
            if (glyph.codePoint == '\n') {
                rowSize = std::max(rowSize, size);
                closeRow();
                continue;
            }
            const float advance = TextMetrics::advance(glyph.codePoint, size);
            // With a box of 25 and advances of 10, the third character would reach 30 and opens a
            // new row. The rowOpen test lets a character wider than the box take a row instead of
            // closing an empty one.
            if (wrapWidth > 0 && rowOpen && rowWidth + advance > wrapWidth + 1e-3f)
                closeRow();
            rowWidth += advance;
            rowSize = std::max(rowSize, size);
            rowOpen = true;
        }
    }
    // Text ending in "\n" has no open row left: "a\n" counts one row, "a\nb" two.
    if (rowOpen)
        closeRow();
    m_RowCount = rows;
    if (m_IgnoreSize)
        Node::setContentSize(Size(widest, height));
}

} // namespace engine
