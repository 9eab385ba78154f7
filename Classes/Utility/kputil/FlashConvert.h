#pragma once

#include "Utility/kputil/SSwfLayout.h"

#include <string>

namespace engine {
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
} // namespace engine

// Places arrays of layout records as sprites or as one menu of buttons, converting the
// top-left design coordinates to the engine's bottom-up ones. Every placed picture ends
// anchored at its centre; for scale 1 its top-left corner stays at the designed point.
//
// The Put forms place into a parent anchored at its centre: each record is first rewritten
// in place from screen coordinates into the parent's frame.
//
// Buttons go into the menu's children, so a record's z is not used for them. A record whose
// picture cannot be made is logged ("Sprite NULL !!") and left out in every form.
class FlashConvert {
public:
    static FlashConvert* getInstance();
    static void deleteInstance();

    // Position (x, H - y), anchor at the top-left corner, the given scales.
    void convertSwfToNode(engine::Node* node, float height, float x, float y, float scaleX, float scaleY);
    // Anchor to the centre keeping the unscaled top-left corner where it was.
    void changeAnchorPointCenter(engine::Node* node);
    // The same inside a parent anchored at its centre.
    void changeAnchorPointCenterPut(engine::Node* node, engine::Node* parent);

    void addSwfLayout(const SSwfLayout* records, int count, engine::Node* parent);
    void addSwfLayoutPut(SSwfLayout* records, int count, engine::Node* parent);
    // Places the given sprite by the first record.
    void addSwfSpritePut(SSwfLayout* records, engine::Sprite* sprite, int count, engine::Node* parent);

    // Menus of one-image buttons (the picture serves as normal and pressed image).
    engine::Menu* addSwfLayoutMenu(const SSwfLayout* records, int count, engine::Node* parent, int z);
    engine::Menu* addSwfLayoutMenuPut(SSwfLayout* records, int count, engine::Node* parent, int z);
    // Menus of three-state buttons; enlarge shows the pressed picture 10 % larger about the
    // same centre.
    engine::Menu* addSwfLayoutMenuSwitch(const SSwfLayout* records, int count, engine::Node* parent, int z,
                                         bool enlarge);
    engine::Menu* addSwfLayoutMenuSwitchPut(SSwfLayout* records, int count, engine::Node* parent, int z, bool enlarge);
    engine::Menu* addSwfLayoutMenuToggle(const SSwfLayout* records, int count, engine::Node* parent, int z);
    engine::Menu* addSwfLayoutMenuTogglePut(SSwfLayout* records, int count, engine::Node* parent, int z);

    // Picture names: ".png" appended when the name holds none; three-state buttons use the
    // name with "_off.png", "_on.png" and "_disable.png", or the name itself for all three.
    static std::string imageName(const std::string& name);
    static std::string stateImageName(const std::string& name, const char* suffix);
    // A sprite from the frame cache when it has the name, else from the picture file; null
    // when neither exists.
    static engine::Sprite* makeSprite(const std::string& imageName);

private:
    enum class ButtonKind { OneImage, ThreeState };

    FlashConvert() = default;

    void putRewrite(SSwfLayout& record, engine::Node* parent);
    engine::MenuItemSprite* makeButton(const SSwfLayout& record, ButtonKind kind, bool enlarge);
    // putRecords: the same array, writable, for the Put forms; null otherwise.
    engine::Menu* addMenu(const SSwfLayout* records, SSwfLayout* putRecords, int count, engine::Node* parent, int z,
                          ButtonKind kind, bool enlarge);
};
