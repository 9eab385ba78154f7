#pragma once

// A TrueType label that types its text out character by character (whole UTF-8 characters),
// on the engine's scheduler under the key "textTimer".

#include "engine/Label.h"

#include <string>

class LabelRPG : public engine::Label {
public:
    // Null when the font file does not exist or the configuration cannot be applied.
    static LabelRPG* createWithTTF(const engine::TTFConfig& config, const std::string& text,
                                   engine::TextHAlignment hAlignment = engine::TextHAlignment::LEFT,
                                   float maxLineWidth = 0);

    // Shows the text from nothing, one more character every `interval` seconds, then stops.
    // Does nothing for a label not made from a TrueType font.
    void setStringWithRunText(const std::string& text, float interval);

    int getShownBytes() const { return m_ShownBytes; }
    const std::string& getRunText() const { return m_RunText; }
    const engine::Vec2& getReferencePoint() const { return m_ReferencePoint; }

    LabelRPG() = default;

private:
    void typeNext();

    int m_ShownBytes = 0;
    std::string m_RunText;
    engine::Vec2 m_ReferencePoint; // (0, 0); nothing moves it
};
