#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The one text-metrics model of the headless layer, so labels have sizes without fonts:
//   advance of a character = 0.6 x font size for narrow characters (code points below U+1100,
//     and the half-width forms U+FF61 to U+FFDC), 1.0 x font size for wide ones (kana, CJK,
//     Hangul, full-width forms and everything else from U+1100 up);
//   line height = 1.2 x font size;
//   a line's width = the sum of its advances; a text's width = its widest line;
//   height = number of lines x line height.
// Lines break at "\n" and, with a maximum width, greedily: between words at spaces, and
// between any two wide characters; a word wider than the maximum is cut between characters.
// Spaces at a wrapped line's end are dropped. Bitmap fonts bring their own advances and line
// height through the same wrapping. Bytes that are not valid UTF-8 count one narrow
// character each.
class TextMetrics {
public:
    static constexpr float kNarrowAdvance = 0.6f;
    static constexpr float kWideAdvance = 1.0f;
    static constexpr float kLineHeight = 1.2f;

    using AdvanceFunction = std::function<float(uint32_t codePoint)>;

    struct Line {
        std::string text;
        float width = 0;
    };

    static bool isWide(uint32_t codePoint);
    static float advance(uint32_t codePoint, float fontSize);
    static AdvanceFunction systemAdvance(float fontSize);

    // maxWidth <= 0: no wrapping. An empty text gives no lines.
    static std::vector<Line> layout(const std::string& text, float maxWidth, const AdvanceFunction& advance);
    static std::vector<Line> layout(const std::string& text, float fontSize, float maxWidth)
    {
        return layout(text, maxWidth, systemAdvance(fontSize));
    }

    // Code points with their byte places; invalid bytes become U+FFFD, one per byte.
    struct Glyph {
        uint32_t codePoint;
        size_t byteStart;
        size_t byteLength;
    };
    static std::vector<Glyph> decode(const std::string& text);
};

} // namespace engine
