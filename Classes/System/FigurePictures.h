#pragma once

// The figures and item pictures that menus, dialogs and windows show: still portraits of
// heroes, enemies and town persons (a figure facing down, its animation stopped), the face and
// body pictures a figure names, and the picture of an item. The figures are the battle's own,
// made only to be shown or to be asked for their pictures, so the names are always theirs.

#include "System/Dialog/HbdDialog.h"

#include <string>

namespace engine {
class Sprite;
}
class Character;

// Item kinds by their picture sheets.
enum class EItemPicture { Weapon, Armor, Consum, Material };

class FigurePictures {
public:
    FigurePictures() = delete;

    // A figure of the record facing down, its sprite sheet loaded; an enemy as a normal enemy
    // or, with `boss`, as a boss. Null without the record or its pictures.
    static Character* makeFigure(ECharKind kind, int no, bool boss = false);
    // The same figure as a still portrait: animation stopped, z-order updates off, anchor at
    // the centre.
    static Character* makePortrait(ECharKind kind, int no, bool boss = false);
    // The figure's face picture of face kind 1 (normal) or 2 (book, enemies only); "" without a
    // figure or for another kind.
    static std::string faceFileName(ECharKind kind, int no, int faceKind = 1, bool boss = false);
    // A hero figure's body picture; "" without one.
    static std::string bodyFileName(int heroNo);
    // The item's picture from its sheet, anchor at the centre; null without a record or picture.
    static engine::Sprite* makeItemPicture(EItemPicture kind, int no);
    // A sprite of the frame, else of the picture file of that name; null when neither exists.
    static engine::Sprite* makeSprite(const std::string& name);
};
