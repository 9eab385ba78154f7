/*
 * Puts two kinds of talk window on a screen's overlay layer. One is a dialog built anew for each
 * text, and a new one replaces the dialog still standing there. The other is a fixed guide window
 * on a grey sheet, built on first use and then only shown or hidden. Both find what already exists
 * by its tag on the overlay, so calls that belong together must pass the same overlay.
 */
#include "Layer/Chrome/TalkWindows.h"

#include "System/Dialog/HbdCustomText.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "Utility/kputil/Localization.h"

#include "engine/Actions.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kTutorialTalkZ = 5999;

} // namespace

// Returns null without an overlay or when the dialog cannot be created. The overlay owns the
// result, and the next call on the same overlay removes it, so callers should not keep the
// pointer.
Dialog* TalkWindows::addTalkDailog(engine::Node* overlay, const std::string& textKey, DialogTouchCallback touchCallback,
                                   bool showNextIcon, int charNo, const std::vector<int32_t>* numbers,
                                   bool openAnimation, ECharKind kind, int z)
{
    if (overlay == nullptr)
        return nullptr;
    if (engine::Node* shown = overlay->getChildByTag(dialogtag::kTalkDialog)) {
        overlay->removeChild(shown);
        // A dialog that replaces another appears without the opening animation, so the talk seems
        // to change its text in place.
        openAnimation = false;
    }
    SDialogInfo info;
    // The builder takes the icon flag inverted: showNextIcon false is passed as true.
    DialogBuilder::getInstance()->makeNavigator(info, std::move(touchCallback), textKey, !showNextIcon, charNo, numbers,
                                                kind);
    Dialog* dialog = Dialog::create(info, dialogtag::kDialog);
    if (dialog == nullptr)
        return nullptr;
    // The tag given here is the one the lookup above relies on to find and replace this dialog.
    overlay->addChild(dialog, z, dialogtag::kTalkDialog);
    if (showNextIcon)
        CmUtil::runDialogImgNextPage(dialog);
    if (openAnimation)
        dialog->popupOpen();
    return dialog;
}

// Safe to call repeatedly: an existing sheet ends the call. The sheet and the window inside it
// share one tag, which works because a tag lookup covers direct children only.
void TalkWindows::initNavigatorgTalkWindow(engine::Node* overlay)
{
    if (overlay == nullptr || overlay->getChildByTag(kTutorialTalk) != nullptr)
        return;
    engine::LayerColor* grey = engine::LayerColor::create(CmUtil::getLayerGrayoutColor(), 640, 1136);
    grey->setVisible(false);
    overlay->addChild(grey, kTutorialTalkZ, kTutorialTalk);
    engine::Scale9Sprite* window =
        engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", engine::Rect(25, 25, 50, 50));
    // The hidden sheet stays on the overlay even without its window, so
    // setVisibleNavigatorgTalkWindow allows for a null window.
    if (window == nullptr)
        return;
    window->setContentSize(engine::Size(400, 60));
    window->setPosition(320, 568); // centred: lower-left corner at (120, 538)
    grey->addChild(window, 0, kTutorialTalk);
    if (engine::Sprite* guide = engine::Sprite::createWithSpriteFrameName("commn_icon_kingtalk.png")) {
        guide->setPosition(40, 30);
        window->addChild(guide, 1);
        CmUtil::runUpDownAction(guide);
    }
    const std::vector<int32_t> numbers = {1};
    CustomText* text = CustomText::create(Localization::getInstance()->getString("comment_story_sub_msg1"),
                                          engine::Size(400, 60), "MTLmr3m", 25, engine::Color3B::WHITE, &numbers);
    if (text != nullptr) {
        text->setIgnoreAnchorPointForPosition(true);
        // Relative to the window, whose left edge is at 120, so x -120 starts the text at the
        // sheet's left edge.
        text->setPosition(-120, 20);
        window->addChild(text, 1, kTutorialTalkText);
    }
}

void TalkWindows::setVisibleNavigatorgTalkWindow(engine::Node* overlay, bool show, bool animate)
{
    if (overlay == nullptr)
        return;
    initNavigatorgTalkWindow(overlay);
    engine::Node* grey = overlay->getChildByTag(kTutorialTalk);
    engine::Node* window = grey != nullptr ? grey->getChildByTag(kTutorialTalk) : nullptr;
    if (grey == nullptr)
        return;
    if (show) {
        grey->setVisible(true);
        if (window != nullptr) {
            window->setVisible(true);
            if (animate) {
                // The window waits almost invisibly small for 0.4 seconds, then grows to full size
                // in 0.2.
                window->setScale(0.001f);
                window->runAction(engine::Sequence::create(
                    engine::DelayTime::create(0.4f), engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.0f))));
            }
        }
        CmUtil::touchEnableThisOnlyRelease(grey);
        CmUtil::touchEnableThisOnly(grey);
        return;
    }
    // Shared by both ways of closing. With animation it runs after 0.6 seconds, and until then the
    // sheet stays visible and its touch claim is not released.
    const auto hide = [grey, window] {
        grey->setVisible(false);
        if (window != nullptr)
            window->setVisible(false);
        CmUtil::touchEnableThisOnlyRelease(grey);
    };
    // The closing sequence runs on the window, so without one the sheet is hidden at once.
    if (animate && window != nullptr) {
        window->runAction(engine::Sequence::create(engine::DelayTime::create(0.4f),
                                                   engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 0.001f)),
                                                   engine::CallFunc::create(hide)));
    } else {
        hide();
    }
}

} // namespace velorin
