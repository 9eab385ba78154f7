/*
 * Turns an SDialogInfo into a layer with one window node that holds the pictures, texts and
 * buttons, and runs its opening, closing and touch handling. init() makes the window first because
 * the contents are parented to it and placed in its coordinates. A text becomes a chain of
 * CustomText nodes, each starting from what the one before left over. The touch callback fires at
 * most once per dialog, and popupOpen() and popupClose() scale the window, not the layer.
 */
#include "System/Dialog/HbdDialog.h"

#include "System/Dialog/HbdCustomText.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace {

// A missing frame picture falls back to a blank sprite, as an empty frame name does, so the
// contents still have a parent with the asked position and size.
engine::Node* makeWindow(const SDialogInfo& info)
{
    engine::Node* window = nullptr;
    if (!info.frameName.empty()) {
        window = engine::Scale9Sprite::createWithSpriteFrameName(info.frameName, info.capInsets);
        if (window == nullptr)
            KPLOG("dialog frame %s missing", info.frameName.c_str());
    }
    if (window == nullptr)
        window = engine::Sprite::create();
    window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    window->setPosition(info.position);
    window->setContentSize(info.size);
    return window;
}

} // namespace

Dialog* Dialog::create(SDialogInfo& info, int tag)
{
    auto* dialog = new Dialog();
    if (!dialog->init(info, tag)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool Dialog::init(SDialogInfo& info, int tag)
{
    // Without grayOut the layer has alpha 0: it is there but paints nothing over the screen.
    if (!initWithColor(info.grayOut ? CmUtil::getLayerGrayoutColor() : engine::Color4B(0, 0, 0, 0)))
        return false;
    if (Playdata::getInstance()->getIsMante()) {
        // A maintenance message can come before any screen loaded the common pictures.
        velorinengine::VleManager::getInstance()->loadTexture("ui_commn");
    }
    setTag(tag);
    setIgnoreAnchorPointForPosition(true);

    engine::Node* window = makeWindow(info);
    addChild(window, 0, dialogtag::kWindow);

    // One counter runs through pictures, texts and buttons, so later kinds draw over earlier ones:
    // two pictures, one text and one button get 1, 2, 3 and 4. A skipped picture still uses up its
    // number.
    int z = 0;
    for (const SDialogImageInfo& image : info.images) {
        ++z;
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(image.frameName);
        if (sprite == nullptr) {
            KPLOG("dialog picture %s missing", image.frameName.c_str());
            continue;
        }
        sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        sprite->setPosition(image.position);
        window->addChild(sprite, z, image.tag);
    }
    for (const SDialogTextInfo& text : info.texts)
        addTextPieces(window, text, ++z);
    if (!info.buttons.empty())
        CmUtil::touchEnableThisOnly(this); // modal
    for (const SDialogButtonInfo& button : info.buttons) {
        ++z;
        engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(button.normalName);
        if (normal == nullptr) {
            KPLOG("dialog button %s missing", button.normalName.c_str());
            continue;
        }
        // Each button sits in a menu of its own, because the position is set on the menu. The tag
        // goes on both the item and the menu, so either can be told by it.
        auto* item = engine::MenuItemSprite::create(
            normal, engine::Sprite::createWithSpriteFrameName(button.selectedName),
            engine::Sprite::createWithSpriteFrameName(button.disabledName), button.callback);
        item->setTag(button.tag);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        menu->setPosition(button.position);
        window->addChild(menu, z, button.tag);
    }
    if (info.touchCallback) {
        m_TouchCallback = info.touchCallback;
        listenForTouchCallback();
    }
    return true;
}

// Adds the text as a stack of nodes, one for each stretch between breaks. For a, a four-character
// br tag and b, the first piece shows a and reports index 5, so rest becomes b and the second
// piece ends the loop.
void Dialog::addTextPieces(engine::Node* window, const SDialogTextInfo& text, int z)
{
    std::string rest = text.isKey ? Localization::getInstance()->getString(text.text) : text.text;
    KPLOG("dialog text %s", rest.c_str());
    engine::Color3B color = engine::Color3B::WHITE;
    std::vector<int32_t> numbers = text.numbers;
    engine::Vec2 position = text.position;
    bool first = true;
    while (true) {
        CustomText* piece = CustomText::create(rest, text.size, text.fontName, text.fontSize, color, &numbers);
        if (piece == nullptr)
            return;
        piece->setAnchorPoint(engine::Vec2(0, 1));
        piece->setIgnoreAnchorPointForPosition(true);
        piece->setPosition(position);
        // Only the first piece carries the tag, so a lookup by tag finds the start of the text,
        // not the whole of it.
        if (first)
            window->addChild(piece, z, text.tag);
        else
            window->addChild(piece, z);
        first = false;
        const int remnant = piece->getRemnantTextIndex();
        // The remnant lies past the "<br>" that ended the piece, so the text always gets shorter.
        if (remnant < 0 || static_cast<size_t>(remnant) > rest.size())
            return;
        // An index equal to the size is valid: a text that ends in a break gives an empty rest and
        // one more, empty piece.
        rest = rest.substr(static_cast<size_t>(remnant));
        // One step for each piece, however many rows it wrapped to: 31.25 down at font size 25.
        position.y -= kLineSpacing * text.fontSize;
        color = piece->getRemnantFontColor();
        numbers = piece->getRemnantNoList();
    }
}

void Dialog::listenForTouchCallback()
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Claiming the touch here is what makes onTouchEnded arrive.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        // The callback often removes this dialog (and this listener with it): keep the dialog and
        // the callback alive on the stack until it returns.
        Dialog* self = this;
        if (self->m_IsFired)
            return;
        // Set before the callback runs, so a touch that ends during it or later does nothing.
        self->m_IsFired = true;
        const DialogTouchCallback callback = self->m_TouchCallback;
        self->retain();
        callback(touch, event);
        self->release();
    };
    listener->setSwallowTouches(true);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

engine::Node* Dialog::getWindowNode() const
{
    return getChildByTag(dialogtag::kWindow);
}

void Dialog::popupOpen(const std::function<void()>& callback)
{
    engine::Node* window = getWindowNode();
    if (window == nullptr)
        return;
    // Near zero, so the window is practically unseen during the 0.3 s delay; the callback comes
    // after 0.5 s in all.
    window->setScale(0.001f);
    window->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                               engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.0f)),
                                               callback ? engine::CallFunc::create(callback) : nullptr));
}

void Dialog::popupClose(const std::function<void()>& callback)
{
    engine::Node* window = getWindowNode();
    if (window == nullptr)
        return;
    window->runAction(engine::Sequence::create(engine::EaseBackIn::create(engine::ScaleTo::create(0.3f, 0.001f)),
                                               engine::CallFunc::create([this, callback] {
                                                   // Removing the dialog ends this action: work from copies.
                                                   Dialog* self = this;
                                                   const std::function<void()> done = callback;
                                                   self->retain();
                                                   // Removal comes before done(), so the callback can
                                                   // open the next dialog with this one already gone
                                                   // from the parent.
                                                   self->removeFromParentAndCleanup(true);
                                                   if (done)
                                                       done();
                                                   self->release();
                                               })));
}

void Dialog::onEnter()
{
    LayerColor::onEnter();
    scheduleUpdate();
}

void Dialog::onExit()
{
    unscheduleUpdate();
    LayerColor::onExit();
}

void Dialog::update(float) {}
