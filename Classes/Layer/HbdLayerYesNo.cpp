/*
 * Asks a yes/no question in a popup window and passes on a single answer. Both buttons lead to the
 * same method with their own sound and callback; the first press locks the pair and starts the
 * closing, and only after that is the layer removed and the chosen callback called.
 */
#include "Layer/HbdLayerYesNo.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"

namespace velorin {

LayerYesNo* LayerYesNo::create(const Callback& yes, const Callback& no, int windowTag)
{
    auto* layer = new LayerYesNo();
    if (!layer->init(yes, no, windowTag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerYesNo::init(const Callback& yes, const Callback& no, int windowTag)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    m_YesCallback = yes;
    m_NoCallback = no;
    m_WindowTag = windowTag;

    const SSwfLayout window{"commn_window_02", 428, 700, 0, 1, 1, windowTag};
    FlashConvert::getInstance()->addSwfLayout(&window, 1, this);
    engine::Node* frame = getChildByTag(windowTag);
    // The buttons need this frame as their parent, so without it init fails and create returns
    // null.
    if (frame == nullptr) {
        KPLOG("no yes/no window picture");
        return false;
    }
    SSwfLayout buttons[] = {
        {"commn_button_yes", 453, 718, 0, 1, 1, kYesTag,
         [this](engine::Ref* sender) { answer(sender, SoundSeDecide, m_YesCallback); }},
        {"commn_button_no", 453, 796, 0, 1, 1, kNoTag,
         [this](engine::Ref* sender) { answer(sender, SoundSeCancel, m_NoCallback); }},
    };
    engine::Node* menu = FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(buttons, 2, frame, 0, true);
    // The tag is how answer finds the menu again to lock both buttons.
    if (menu != nullptr)
        menu->setTag(kMenuTag);
    CmUtil::runOpenPopupWindowAction(frame, nullptr, nullptr);
    CmUtil::touchEnableThisOnly(frame);
    return true;
}

void LayerYesNo::answer(engine::Ref* sender, ESoundSe sound, const Callback& callback)
{
    if (m_Answered)
        return;
    m_Answered = true;
    // Both buttons: the other one must not answer again while the window closes.
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    engine::Node* window = getChildByTag(m_WindowTag);
    engine::Node* menu = window != nullptr ? window->getChildByTag(kMenuTag) : nullptr;
    for (int tag : {kYesTag, kNoTag})
        if (menu != nullptr)
            CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)));
    playSe(sound);
    // The parameter refers to a member of this layer, so the closing lambda is given its own copy.
    Callback then = callback;
    CmUtil::runClosePopupWindowAction(window, [this, then] {
        // Keeps the layer alive to the end of the lambda, since removal may drop the last
        // reference. The callback runs after the layer has left its parent, so it can already open
        // another window under the same tag.
        engine::RefPtr<LayerYesNo> keep(this);
        removeFromParentAndCleanup(true);
        if (then)
            then();
    });
}

} // namespace velorin
