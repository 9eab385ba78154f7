// Other menu: the options window (the music and effect sliders, the store review link) and the
// Facebook toggle and Twitter post that no window places yet.

#include "Scene/HbdSceneOther.h"

#include "Platform/PlatformIF.h"
#include "Scene/HbdSceneTitle.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/SliderEx.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

namespace velorin {

namespace {

std::string localized(const std::string& key)
{
    return Localization::getInstance()->getString(key);
}

} // namespace

// ---- Options ----

void SceneOther::seqOption()
{
    // Step 0 only starts the talk line, and step 1 builds the window once, guarded by m_SeqFrame.
    // Nothing here leaves step 1; showOptionMenu passes slideIn the callback from nextStepWhileIn
    // for that.
    switch (m_SeqStep) {
    case 0:
        addTalkDailog("comment_etc_navi_option");
        m_SeqStep = 1;
        break;
    case 1:
        if (m_SeqFrame == 0) {
            showOptionMenu();
            ++m_SeqFrame;
        }
        break;
    default: break;
    }
}

// Builds the window complete with its sliders before it slides in. The sliders start from the
// values kept in Playdata, so they show the settings last stored there.
void SceneOther::showOptionMenu()
{
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kOptionWindow, [this](engine::Ref* sender) { backButtonCb(sender); }, 0);
    if (window == nullptr)
        return;
    CmUtil::touchEnableThisOnly(window);
    setWindowTitle(window, "title_option");
    SSwfLayout review = swfLayout("etc_button_review", 190, 765, 79, 0, [this](engine::Ref* s) { reviewButtonCb(s); });
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&review, 1, window, 500, true);
    // The min/max picture is listed twice, once for each slider. The rows are 110 apart here and
    // in the slider table, but layout y grows downwards (345, 455) while node y grows upwards
    // (505, 395).
    SSwfLayout pictures[] = {
        swfLayout("etc_option_bgm", 40, 345, 63, 0),
        swfLayout("etc_option_min_max", 230, 310, 67, 0),
        swfLayout("etc_option_se", 40, 455, 69, 0),
        swfLayout("etc_option_min_max", 230, 420, 73, 0),
    };
    // The 4 is the length of the array above and has to change with it.
    FlashConvert::getInstance()->addSwfLayoutMenuPut(pictures, 4, window, 500);
    Playdata* pd = Playdata::getInstance();
    const struct {
        engine::Vec2 position;
        int percent;
        int tag;
    } sliders[] = {{{230, 505}, pd->getBgmVol(), kBgmSlider}, {{230, 395}, pd->getSeVol(), kSeSlider}};
    for (const auto& row : sliders) {
        SliderEx* slider = SliderEx::create();
        // Only this row is given up; the other slider is still built.
        if (slider == nullptr)
            continue;
        slider->loadBarTexture("etc_option_bar00.png", engine::TextureResType::PLIST);
        slider->loadSlidBallTextures("etc_option_carsor.png", "etc_option_carsor.png", "etc_option_carsor.png",
                                     engine::TextureResType::PLIST);
        slider->loadProgressBarTexture("etc_option_bar01.png", engine::TextureResType::PLIST);
        slider->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        slider->setPosition(row.position);
        // Set before the listener is attached, so restoring a stored value cannot run sliderEvent.
        slider->setPercent(row.percent);
        slider->addEventListener(
            [this](engine::Ref* sender, engine::Slider::EventType type) { sliderEvent(sender, type); });
        // The tag is how sliderEvent knows which setting a slider changes.
        window->addChild(slider, 0, row.tag);
    }
    slideIn(window, nextStepWhileIn(SeqOption));
}

// Applies and stores the value on each change, so the volume follows the finger during a drag. The
// sound and the talk line wait for the finger to lift, as they would otherwise start again at each
// step of the drag.
void SceneOther::sliderEvent(engine::Ref* sender, engine::Slider::EventType type)
{
    auto* slider = dynamic_cast<SliderEx*>(sender);
    if (slider == nullptr || type != engine::Slider::EventType::ON_PERCENTAGE_CHANGED)
        return;
    const int percent = slider->getPercent();
    const bool lifted = slider->getTouchPhase() == SliderEx::TouchEnded;
    Playdata* pd = Playdata::getInstance();
    switch (slider->getTag()) {
    case kSeSlider:
        // Sound takes a fraction while Playdata keeps the percentage: 45 is set as 0.45 and stored
        // as 45.
        Sound::getInstance()->setSeVolume(static_cast<float>(percent) / 100.0f);
        pd->setSeVol(percent);
        if (lifted) {
            // Played after the new volume is set, so the player hears a sample at the chosen
            // level.
            playSe(SoundSeDecide);
            addTalkDailog("comment_etc_navi_se_chg");
        }
        break;
    case kBgmSlider:
        Sound::getInstance()->setBgmVolume(static_cast<float>(percent) / 100.0f);
        pd->setBgmVol(percent);
        if (lifted)
            addTalkDailog("comment_etc_navi_bgm_chg");
        break;
    case kMsgSpeedSlider:
        pd->setMsgSpeed(percent);
        if (lifted)
            addTalkDailog("comment_other_option_msg_msg");
        break;
    default: break;
    }
}

void SceneOther::reviewButtonCb(engine::Ref*)
{
    playSe(SoundSeDecide);
    pif::PlatformIF::showBrowser(SceneTitle::getStorePageUrl());
}

// ---- Facebook and Twitter ----

void SceneOther::makeFacebookLinkBtn()
{
    // Replaces the toggle instead of flipping the one on show, whose present look is not known
    // here. The new one starts in its first look and is switched once if the player is logged in.
    // A login reply that arrives after the window has closed ends at the null test.
    engine::Node* window = getChildByTag(kOptionWindow);
    if (window == nullptr)
        return;
    window->removeChildByTag(kFacebookToggle);
    SSwfLayout toggle =
        swfLayout("etc_chkbox_fb", 160, 665, 95, kFacebookToggle, [this](engine::Ref* s) { facebookButtonCb(s); });
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&toggle, 1, window, 500, true);
    if (pif::PlatformIF::isLoginFacebook())
        CmUtil::chgSwfConvBtn(window, kFacebookToggle);
}

// Only starts the login or logout and leaves the toggle alone. The scene passes itself as
// listener, and onSnsLogin redraws the toggle.
void SceneOther::facebookButtonCb(engine::Ref*)
{
    playSe(SoundSeDecide);
    if (pif::PlatformIF::isLoginFacebook())
        pif::PlatformIF::logoutFacebook(this);
    else
        pif::PlatformIF::loginFacebook(this);
}

// The argument is only logged. The toggle is drawn from what isLoginFacebook says at this moment.
void SceneOther::onSnsLogin(bool isLogin)
{
    KPLOG("Test aIsLogin=%d\n", isLogin ? 1 : 0);
    makeFacebookLinkBtn();
}

void SceneOther::onSnsResult(pif::ESnsRespons code)
{
    KPLOG("Test aResultCode=%d\n", static_cast<int>(code));
}

void SceneOther::twitterButtonCb(engine::Ref*)
{
    playSe(SoundSeDecide);
    pif::PlatformIF::sendSns(pif::ESnsKind_Twitter, localized("sns_post_twitter_basic"), this, nullptr,
                             engine::Size(240, 320));
}

} // namespace velorin
