/*
 * Splits UTF-8 text into lines no wider than a limit. decode turns bytes into glyphs that remember
 * their byte range, layout groups the glyphs of each paragraph into tokens and fills lines
 * greedily, and line text is cut from the original string by those byte ranges. Widths come from a
 * caller's function; systemAdvance supplies one based on two fixed ratios of the font size, chosen
 * by isWide.
 */
#include "engine/TextMetrics.h"

namespace engine {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

struct Token {
    size_t first; // glyph indices [first, last)
    size_t last;
    float width;
    bool space;
};

} // namespace

std::vector<TextMetrics::Glyph> TextMetrics::decode(const std::string& text)
{
    std::vector<Glyph> glyphs;
    // A glyph covers at least one byte, so the byte count is an upper bound.
    glyphs.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        size_t length = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
            // Leads 0xC0 and 0xC1 are shut out above because they could only start overlong forms.
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        }
        // The length is checked against the end first, so the loop below never reads past the
        // text.
        bool valid = length != 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k) {
            valid = isContinuation(bytes[i + k]);
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (valid && ((length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) ||
                      (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF))))
            valid = false;
        if (!valid) {
            // Only one byte is consumed, so decoding resumes at the next byte and the glyph ranges
            // still cover the text without gaps.
            glyphs.push_back({kReplacement, i, 1});
            ++i;
            continue;
        }
        glyphs.push_back({codePoint, i, length});
        i += length;
    }
    return glyphs;
}

bool TextMetrics::isWide(uint32_t codePoint)
{
    if (codePoint < 0x1100)
        return false;
    // This range holds halfwidth forms, which are narrow although they lie far above the first
    // limit.
    if (codePoint >= 0xFF61 && codePoint <= 0xFFDC)
        return false;
    // The replacement character stands for one broken byte: narrow.
    return codePoint != kReplacement;
}

float TextMetrics::advance(uint32_t codePoint, float fontSize)
{
    if (codePoint == '\n')
        return 0;
    return (isWide(codePoint) ? kWideAdvance : kNarrowAdvance) * fontSize;
}

TextMetrics::AdvanceFunction TextMetrics::systemAdvance(float fontSize)
{
    // The size is captured by value, so the function can outlive this call.
    return [fontSize](uint32_t codePoint) { return advance(codePoint, fontSize); };
}

std::vector<TextMetrics::Line> TextMetrics::layout(const std::string& text, float maxWidth,
                                                   const AdvanceFunction& advanceOf)
{
    std::vector<Line> lines;
    if (text.empty())
        return lines;
    const std::vector<Glyph> glyphs = decode(text);
    auto textOf = [&](size_t first, size_t last) {
        if (first >= last)
            return std::string();
        const size_t start = glyphs[first].byteStart;
        const size_t end = glyphs[last - 1].byteStart + glyphs[last - 1].byteLength;
        return text.substr(start, end - start);
    };

    size_t paragraphStart = 0;
    // The bound is inclusive so that a final newline yields an empty last line: "a\n" gives "a"
    // and "". Empty text returned earlier with no lines at all.
    while (paragraphStart <= glyphs.size()) {
        size_t paragraphEnd = paragraphStart;
        while (paragraphEnd < glyphs.size() && glyphs[paragraphEnd].codePoint != '\n')
            ++paragraphEnd;

        // Tokens: a space, a wide character, or a run of other narrow characters.
        std::vector<Token> tokens;
        for (size_t g = paragraphStart; g < paragraphEnd;) {
            const uint32_t cp = glyphs[g].codePoint;
            if (cp == ' ' || isWide(cp)) {
                tokens.push_back({g, g + 1, advanceOf(cp), cp == ' '});
                ++g;
                continue;
            }
            Token word{g, g, 0, false};
            while (word.last < paragraphEnd && glyphs[word.last].codePoint != ' ' &&
                   !isWide(glyphs[word.last].codePoint)) {
                word.width += advanceOf(glyphs[word.last].codePoint);
                ++word.last;
            }
            g = word.last;
            tokens.push_back(word);
        }

        // Greedy fill. The line runs from lineFirst; solidEnd / solidWidth cover it up to its last
        // non-space token, pendingEnd / pendingWidth the spaces after that.
        size_t lineFirst = paragraphStart;
        size_t solidEnd = paragraphStart;
        size_t pendingEnd = paragraphStart;
        float solidWidth = 0;
        float pendingWidth = 0;
        bool continuation = false;
        // A limit of zero or less means no wrapping. The small margin absorbs rounding in summed
        // float widths.
        auto limitAllows = [&](float w) { return maxWidth <= 0 || w <= maxWidth + 1e-3f; };
        auto startLine = [&](size_t at) {
            lineFirst = solidEnd = pendingEnd = at;
            solidWidth = pendingWidth = 0;
        };
        auto breakLine = [&](size_t nextStart) {
            // Pending spaces are left out of both the text and the width, so a line never ends in
            // the spaces at which it was wrapped.
            lines.push_back({textOf(lineFirst, solidEnd), solidWidth});
            startLine(nextStart);
            continuation = true;
        };
        auto addSolid = [&](size_t last, float w) {
            // Spaces count towards the line only once something solid follows them.
            solidWidth += pendingWidth + w;
            pendingWidth = 0;
            solidEnd = pendingEnd = last;
        };
        for (const Token& token : tokens) {
            if (token.space) {
                if (continuation && solidEnd == lineFirst && pendingEnd == lineFirst) {
                    startLine(token.last); // no leading space on a wrapped line
                } else {
                    pendingWidth += token.width;
                    pendingEnd = token.last;
                }
                continue;
            }
            // With a limit of 50 and 10 per character, "ab cde" needs 20 + 10 + 30 = 60, so "ab"
            // is closed at width 20 and "cde" starts the next line.
            if (limitAllows(solidWidth + pendingWidth + token.width)) {
                addSolid(token.last, token.width);
                continue;
            }
            if (solidEnd > lineFirst)
                breakLine(token.first);
            else
                startLine(token.first); // only spaces so far: they go
            if (limitAllows(token.width)) {
                addSolid(token.last, token.width);
                continue;
            }
            // A word wider than a line: cut between characters, at least one per line.
            for (size_t g = token.first; g < token.last; ++g) {
                const float w = advanceOf(glyphs[g].codePoint);
                if (solidEnd > lineFirst && !limitAllows(solidWidth + w))
                    breakLine(g);
                addSolid(g + 1, w);
            }
        }
        // The paragraph's last line (an empty paragraph still is a line); its trailing spaces
        // stay when they fit.
        if (limitAllows(solidWidth + pendingWidth))
            lines.push_back({textOf(lineFirst, pendingEnd), solidWidth + pendingWidth});
        else
            lines.push_back({textOf(lineFirst, solidEnd), solidWidth});
        if (paragraphEnd >= glyphs.size())
            break;
        // Steps over the newline, which belongs to neither paragraph and is never measured.
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

} // namespace engine
