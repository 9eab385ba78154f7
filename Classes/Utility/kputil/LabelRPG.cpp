/*
 * Types a text into the label one UTF-8 character per timer tick. setStringWithRunText stores the
 * text and starts the timer; typeNext then shows a longer prefix each time until the end stops it.
 */
#include "Utility/kputil/LabelRPG.h"

namespace {

const char* const kTimerKey = "textTimer";

size_t utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

} // namespace

LabelRPG* LabelRPG::createWithTTF(const engine::TTFConfig& config, const std::string& text,
                                  engine::TextHAlignment hAlignment, float maxLineWidth)
{
    LabelRPG* label = new LabelRPG();
    if (!label->initWithTTF(config, text, hAlignment, maxLineWidth)) {
        delete label;
        return nullptr;
    }
    label->setMaxLineWidth(maxLineWidth);
    label->setString(text);
    label->autorelease();
    return label;
}

void LabelRPG::setStringWithRunText(const std::string& text, float interval)
{
    if (!isMadeFromTTF())
        return;
    m_ShownBytes = 0;
    m_RunText = text;
    // Drops a run still in progress, so the new text starts with its own timer and interval.
    unschedule(kTimerKey);
    schedule([this](float) { typeNext(); }, interval, engine::REPEAT_FOREVER, 0.0f, kTimerKey);
}

void LabelRPG::typeNext()
{
    const size_t total = m_RunText.size();
    const size_t shown = static_cast<size_t>(m_ShownBytes);
    // ">=" and the clamp below keep a text that ends inside a character (or holds a stray
    // continuation byte) from running the count past the end and the timer forever.
    if (shown >= total) {
        unschedule(kTimerKey);
        return;
    }
    // For the bytes 61 C3 A9 the count goes 0, 1, 3, and the next tick stops the timer.
    size_t next = shown + utf8Length(static_cast<unsigned char>(m_RunText[shown]));
    if (next > total)
        next = total;
    m_ShownBytes = static_cast<int>(next);
    setString(m_RunText.substr(0, next));
    const float fontSize = getSystemFontSize();
    const engine::Size& size = getContentSize();
    // Recomputed after setString because the size grows with the text. With the reference point
    // (100, 300), font size 20 and size 60x24 the position is (140, 278).
    setPosition(m_ReferencePoint.x + fontSize / 2 + size.width / 2,
                m_ReferencePoint.y - size.height / 2 - fontSize / 2);
}
