#pragma once

// A text node that shows one piece of a marked-up localized text (see TextMarkup.h): the text
// up to its first line break, in a rich-text box of the given size that wraps at its width.
// Callers place the rest of the text in a new piece from the remnant index, with the remnant
// colour and the numbers not used yet.

#include "System/Dialog/TextMarkup.h"

#include "engine/Node.h"
#include "engine/RichText.h"

#include <cstdint>
#include <string>
#include <vector>

// The engine's rich-text widget with the number of rows it rendered.
class RichTextFix : public engine::RichText {
public:
    static RichTextFix* create();
    int getLine() const { return getRenderedRowCount(); }
};

class CustomText : public engine::Node {
public:
    // Null when it cannot be built. `names` defaults to the game's master data and player state.
    static CustomText* create(const std::string& text, const engine::Size& boxSize, const std::string& fontName,
                              float fontSize, const engine::Color3B& startColor,
                              const std::vector<int32_t>* numbers = nullptr, MarkupNameSource* names = nullptr);
    using engine::Node::init;
    bool init(const std::string& text, const engine::Size& boxSize, const std::string& fontName, float fontSize,
              const engine::Color3B& startColor, const std::vector<int32_t>* numbers, MarkupNameSource* names);

    int getRemnantTextIndex() const { return m_RemnantTextIndex; }
    const engine::Color3B& getRemnantFontColor() const { return m_FontColor; }
    std::vector<int32_t> getRemnantNoList() const { return m_NoList; }
    RichTextFix* getRichText() const { return m_RichText; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    std::string getDescription() const override;

private:
    RichTextFix* m_RichText = nullptr; // child
    int m_RemnantTextIndex = -1;
    std::vector<int32_t> m_NoList;
    engine::Color3B m_FontColor = engine::Color3B::WHITE;
};
