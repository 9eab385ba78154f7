/*
 * Assembles a menu window from a common medium frame, then changes its title and back button and
 * lays six buttons over it. The look supplies the title, the z orders and the right column's x, so
 * two screens can share the layout. Button presses leave through one callback that carries the
 * button's number.
 */
#include "Scene/TavernMenuWindow.h"

#include "System/HbdCommnUtility.h"
#include "Utility/kputil/FlashConvert.h"

#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

namespace velorin {

engine::Node* TavernMenuWindow::build(engine::Node* parent, int tag, const STavernMenuLook& look,
                                      const std::function<void(engine::Ref*)>& back,
                                      const std::function<void(engine::Ref*, int button)>& pressed)
{
    engine::Node* window = CmUtil::makeCmWindowM(parent, tag, back, 0);
    if (window == nullptr)
        return nullptr;
    // Title and back button are optional: a missing child, or one of another type, keeps the
    // common window's own picture.
    if (engine::Node* title = window->getChildByTag(1000)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(title))
            sprite->setSpriteFrame("edit_titlebg_00.png");
        CmUtil::setWindowTitleLabel(title, look.title, look.titleIsKey);
    }
    engine::Node* homeMenu = window->getChildByTag(kHomeMenuTag);
    if (auto* home = homeMenu != nullptr ? dynamic_cast<engine::MenuItemSprite*>(homeMenu->getChildByTag(kHomeMenuTag))
                                         : nullptr) {
        home->setNormalImage(CmUtil::getSprite("commn_button_gohome_off.png"));
        home->setSelectedImage(CmUtil::getSprite("commn_button_gohome_on.png"));
        home->setDisabledImage(CmUtil::getSprite("commn_button_gohome_disable.png"));
    }
    SSwfLayout cut{"edit_cut.png", 40, 590, static_cast<float>(look.cutZ), 1, 1, 0};
    FlashConvert::getInstance()->addSwfLayoutPut(&cut, 1, window);
    struct Row {
        const char* name;
        bool right;
        float y;
        int tag;
    };
    // The row order must match look.buttonZ, which is read by the same index; the tags do not
    // follow that order.
    const Row rows[] = {
        {"edit_button_menu0", false, 460, kDeckButton},        {"edit_button_menu1", false, 540, kHeroListButton},
        {"edit_button_menu2", true, 460, kAgreeButton},        {"edit_button_menu3", true, 540, kFriendsButton},
        {"edit_button_addfriend", true, 620, kRequestsButton}, {"edit_button_friendserch", true, 700, kSearchButton},
    };
    SSwfLayout buttons[6];
    for (size_t i = 0; i < 6; ++i) {
        const Row& row = rows[i];
        // The lambda copies the number and the callback because rows, row and the caller's
        // reference are gone by the time a button is pressed.
        const int button = row.tag;
        buttons[i] = SSwfLayout{row.name,
                                row.right ? look.rightColumnX : 30,
                                row.y,
                                static_cast<float>(look.buttonZ[i]),
                                1,
                                1,
                                row.tag,
                                [pressed, button](engine::Ref* sender) {
                                    if (pressed)
                                        pressed(sender, button);
                                }};
    }
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(buttons, 6, window, look.menuZ, true);
    return window;
}

} // namespace velorin
