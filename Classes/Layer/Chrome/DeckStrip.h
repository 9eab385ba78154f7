#pragma once

// The deck strip of deck-editing screens: the deck caption with its number and the two page
// arrows over the screen's page view of the decks (tag 74 on the screen layer). Without the
// page view the arrows and the caption are left as they are.

namespace engine {
class Node;
}

namespace velorin {

class DeckStrip {
public:
    DeckStrip() = delete;

    static constexpr int kPageView = 74;
    static constexpr int kCaption = 75;
    static constexpr int kCaptionText = 76;
    static constexpr int kLeftArrow = 77;
    static constexpr int kRightArrow = 78;

    // Caption and arrows on the screen layer, the arrows nudging outwards; then the arrows for
    // the page shown.
    static void addHeroDeckEditLeftRight(engine::Node* screenLayer);
    // The left arrow hides on the first page, the right one on the last.
    static void visibleEditLeftRight(engine::Node* screenLayer);
    // The caption reads the localized "word_deck" and the page number from 1.
    static void updateDeckNo(engine::Node* screenLayer);
    // An endless 15-point nudge: direction 0 left, 1 right, 2 up, 3 down; others do nothing.
    static void setArrowFatAnim(engine::Node* node, int direction);
};

} // namespace velorin
