#pragma once

// Picture names of the characters' figures and the still portraits that menus and dialogs show
// of them: a figure facing down, its animation stopped. The names are the figures' own
// ("hero_no" + number + "_face_normal.png" and so on), so a portrait made here looks the same
// as one made from a battle figure.

#include "System/Dialog/HbdDialog.h"

#include <string>

namespace engine {
class Sprite;
}

// Item kinds by their picture sheets.
enum class EItemPicture { Weapon, Armor, Consum, Material };

class FigurePictures {
public:
    FigurePictures() = delete;

    // "hero_no", "enemy_no" or "people_no" and the number; "" for another kind or a number
    // below 1.
    static std::string baseName(ECharKind kind, int no);
    // The face of face kind 1 (normal) or 2 (book, enemies only); "" otherwise.
    static std::string faceFileName(ECharKind kind, int no, int faceKind = 1);
    // A hero's body picture facing down.
    static std::string bodyFileName(int heroNo);
    // An enemy's picture-book picture.
    static std::string bookFileName(int enemyNo);
    // Whether the master data holds the record.
    static bool hasRecord(ECharKind kind, int no);
    // The still figure facing down (its sprite sheet loaded first), anchor at the centre; null
    // without a record or a picture.
    static engine::Sprite* makePortrait(ECharKind kind, int no);
    // The picture of an item ("consum_no" + number + ".png" from the sheet "consum_list" and so
    // on), anchor at the centre; null without a record or a picture.
    static engine::Sprite* makeItemPicture(EItemPicture kind, int no);
    // A sprite of the frame, else of the picture file of that name; null when neither exists.
    static engine::Sprite* makeSprite(const std::string& name);
};
