/*
 * Builds the tutorial help popup: a transparent colour layer holding one window. create passes its
 * arguments to init, which maps the kind to a page through pageOf and uses that page for the title
 * text, the picture and the message. The window has to exist first, because the title, button,
 * picture and label are all added as its children and placed in its coordinates.
 */
#include "Layer/HbdLayerDescription.h"

#include "System/HbdCommnUtility.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

#include <cstdio>

namespace velorin {

int LayerDescription::pageOf(int kind)
{
    // Kinds 1 to 4 are pages 0 to 3; 5 and 6 come after 7 and 8.
    static const int pages[] = {0, 1, 2, 3, 6, 7, 4, 5};
    // The range check guards the table access: kind 5 reads pages[4] and gives page 6, kind 7
    // reads pages[6] and gives page 4.
    if (kind >= 1 && kind <= 8)
        return pages[kind - 1];
    // Kinds 9 to 19 follow on as pages 8 to 18, so no two kinds share a page.
    if (kind >= 9 && kind <= 19)
        return kind - 1;
    return -1;
}

LayerDescription* LayerDescription::create(const TouchCallback& callback, int kind)
{
    auto* layer = new LayerDescription();
    if (!layer->init(callback, kind)) {
        // After a failed init the object is not yet in the autorelease pool, so it is deleted
        // directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerDescription::init(const TouchCallback& callback, int kind)
{
    if (!initWithColor(engine::Color4B(255, 255, 255, 0)))
        return false;
    velorinengine::VleManager::getInstance()->loadTexture("ui_tutorial");

    const SSwfLayout windowLayout{"commn_window_07", 20, 305, 6000, 1, 1, kWindowTag};
    FlashConvert::getInstance()->addSwfLayout(&windowLayout, 1, this);
    engine::Node* window = getChildByTag(kWindowTag);
    if (window == nullptr) {
        KPLOG("no help window picture");
        return false;
    }
    CmUtil::touchEnableThisOnly(window);

    const int page = pageOf(kind);
    const std::string index = std::to_string(page < 0 ? 0 : page);
    SSwfLayout titleLayout{"commn_subscr_titlebg_00", 36, 315, 0, 1, 1, kTitleTag};
    FlashConvert::getInstance()->addSwfLayoutPut(&titleLayout, 1, window);
    if (auto* title = dynamic_cast<engine::Sprite*>(window->getChildByTag(kTitleTag))) {
        title->setSpriteFrame("quest_titlebg_00.png");
        CmUtil::setWindowTitleLabel(title, "tutorial_window_title_" + index, true);
    }

    const engine::Size size = window->getContentSize();
    engine::Button* button = engine::Button::create("commn_button_yes_off.png", "commn_button_yes_on.png",
                                                    "commn_button_yes_on.png", engine::TextureResType::PLIST);
    button->setPressedActionEnabled(true);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(engine::Vec2(size.width / 2, 50));
    // The lambda keeps its own copy, because the callback parameter is a reference that may be
    // gone when the button is touched.
    const TouchCallback handler = callback;
    button->addTouchEventListener([handler](engine::Ref* sender, engine::Widget::TouchEventType type) {
        if (handler)
            handler(sender, static_cast<int>(type));
    });
    window->addChild(button, 1000, kButtonTag);
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);

    if (page >= 0) {
        char picture[40];
        // The picture number is padded to two digits but the text keys are not: page 4 uses
        // ui_tutorial_img_04.png and tutorial_window_4_msg1. If there is no such picture, the
        // window still opens with its texts.
        std::snprintf(picture, sizeof picture, "ui_tutorial_img_%02d.png", page);
        if (engine::Sprite* image = CmUtil::getSprite(picture)) {
            image->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            image->setPosition(size.width / 2, size.height / 2);
            window->addChild(image, 0, kPictureTag);
        }
    }
    const std::string message = Localization::getInstance()->getString("tutorial_window_" + index + "_msg1", "");
    engine::Label* label = engine::Label::createWithSystemFont(message, CmUtil::kFont, 26);
    label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    label->setPosition(65, 135);
    window->addChild(label, 0, kMessageTag);
    return true;
}

} // namespace velorin
