/*
 * Turns marked-up text into coloured rich-text elements. CustomText::init creates the widget
 * first, has textmarkup::readPiece split the text into runs, adds one element for each run and
 * stores what is left over: index, colour and numbers. A caller reads those after create() to
 * build the node for the next piece.
 */
#include "System/Dialog/HbdCustomText.h"

#include "engine/RichElementText.h"

RichTextFix* RichTextFix::create()
{
    auto* text = new RichTextFix();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

CustomText* CustomText::create(const std::string& text, const engine::Size& boxSize, const std::string& fontName,
                               float fontSize, const engine::Color3B& startColor, const std::vector<int32_t>* numbers,
                               MarkupNameSource* names)
{
    auto* node = new CustomText();
    if (!node->init(text, boxSize, fontName, fontSize, startColor, numbers, names)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool CustomText::init(const std::string& text, const engine::Size& boxSize, const std::string& fontName, float fontSize,
                      const engine::Color3B& startColor, const std::vector<int32_t>* numbers, MarkupNameSource* names)
{
    if (!Node::init())
        return false;
    m_RichText = RichTextFix::create();
    if (m_RichText == nullptr)
        return false;
    // The top-left corner of the box sits at the node's origin, so the box extends downwards from
    // there.
    m_RichText->setIgnoreAnchorPointForPosition(false);
    m_RichText->setAnchorPoint(engine::Vec2(0, 1));
    // The fixed box must replace the size fitted to the content, or there is no width to wrap at.
    m_RichText->ignoreContentAdaptWithSize(false);
    m_RichText->setContentSize(boxSize);
    m_RichText->setTouchEnabled(false);

    const SMarkupPiece piece =
        textmarkup::readPiece(text, startColor, numbers, names != nullptr ? *names : MarkupNameSource::game());
    int tag = 0;
    for (const SMarkupRun& run : piece.runs) {
        m_RichText->pushBackElement(
            engine::RichElementText::create(tag++, run.color, 255, run.text, fontName, fontSize));
    }
    m_RemnantTextIndex = piece.remnantIndex;
    m_FontColor = piece.remnantColor;
    m_NoList = piece.remnantNumbers;
    // The widget is autoreleased; becoming a child is what keeps it alive.
    addChild(m_RichText);
    return true;
}

void CustomText::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void CustomText::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void CustomText::update(float) {}

// Joins the shown runs without tags or colours. Call it only after init() succeeded, as m_RichText
// is null before.
std::string CustomText::getDescription() const
{
    std::string text;
    for (engine::RichElement* element : m_RichText->getElements())
        if (element->getType() == engine::RichElement::Type::TEXT)
            text += static_cast<engine::RichElementText*>(element)->getText();
    return "text=\"" + text + "\"";
}
