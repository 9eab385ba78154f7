#pragma once

// The plain window of the start screens and the network wait (the title's messages, the package
// download, the connecting window): a nine-slice of "img_window_base.png" in the middle of the
// screen, tagged as the window node and opened with the popup action, and the running hero
// figure those windows show while they work.

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace velorin {

engine::Node* openStartWindow(engine::Node* parent, float height, int z = 0);

// The hero of "img_hero_seq1/2.png" running forever (0.5 s a picture) just below the middle of
// the window; stopAllActions on it stands it still.
engine::Sprite* addRunningHero(engine::Node* window);

} // namespace velorin
