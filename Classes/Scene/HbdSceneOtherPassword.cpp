// Other menu: the gift-code window, its edit box and the gift-code request.

#include "Scene/HbdSceneOther.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Localization.h"

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Scale9Sprite.h"

namespace velorin {

namespace {

constexpr float kConnectingDelay = 3.0f;

std::string localized(const std::string& key)
{
    return Localization::getInstance()->getString(key);
}

} // namespace

// ---- Gift code ----

void SceneOther::seqPassword()
{
    // Step 0 builds the window, -1 rests, 1 runs the request and 2 shows its result and goes back
    // to -1. Only decideButtonCb leads from rest to step 1.
    switch (m_SeqStep) {
    case 0:
        showPassword();
        m_SeqStep = -1;
        break;
    case 1:
        // Called again in each pass until the outcome is Ok; any other outcome leaves the step at
        // 1.
        switch (
            runNetStep(m_Net, kConnectingDelay, [this] { return NetCom::getInstance()->getGiftOfCode(m_GiftCode); })) {
        case NetOutcome::Ok: m_SeqStep = 2; break;
        default: break;
        }
        break;
    case 2: {
        // Ok only means that the request went through. Whether the code brought a gift is a
        // separate answer, so a refused code also arrives here.
        const bool received = NetCom::getInstance()->getIsGetGift();
        if (received)
            Playdata::getInstance()->setNewInfoGift(true);
        showYesMessage(
            received ? "comment_etc_password_get_item" : "comment_etc_password_failure", kMessage, 1,
            [this] { m_SeqStep = -1; }, nullptr, received ? SoundSeStart : SoundSeDecide);
        // Rest begins at once, or the next pass would show the message again. While the message is
        // still open, the kMessage test in decideButtonCb holds back a new request.
        m_SeqStep = -1;
        break;
    }
    default: break;
    }
}

// Starts with an empty code, so one typed on an earlier visit cannot be sent.
void SceneOther::showPassword()
{
    m_GiftCode.clear();
    addTalkDailog("comment_etc_navi_password");
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kPasswordWindow, [this](engine::Ref* sender) { passwordBackCb(sender); }, 0);
    if (window == nullptr)
        return;
    setWindowTitle(window, "title_password");
    const engine::Size size = window->getContentSize();
    // The inner 50 by 50 part stretches and the border of 25 around it keeps its shape. The panel
    // and the edit field share these insets.
    const engine::Rect insets(25, 25, 50, 50);
    engine::Scale9Sprite* panel = engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", insets);
    if (panel != nullptr) {
        panel->setContentSize(engine::Size(size.width - 60, size.height - 350));
        panel->setPosition(size.width / 2, size.height / 2);
        window->addChild(panel);
        const engine::Size inside = panel->getContentSize();
        // Half the window's height, though the labels sit in the panel, which is 350 lower. The
        // field's centre is therefore at p - 175, and the labels stay 125 and 75 above it at any
        // window height: for 960 they are at 430 and 380, the field at 305.
        const float p = size.height / 2;
        const struct {
            const char* key;
            float size;
            engine::Color4B color;
            float y;
        } labels[] = {{"word_password_input", 30, engine::Color4B(255, 255, 0, 255), p - 50},
                      {"word_please_password_input", 24, engine::Color4B::WHITE, p - 100}};
        for (const auto& row : labels) {
            engine::Label* label = engine::Label::createWithSystemFont(localized(row.key), CmUtil::kFont, row.size);
            label->setTextColor(row.color);
            label->setPosition(inside.width / 2, row.y);
            panel->addChild(label);
        }
        engine::Scale9Sprite* field = engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", insets);
        m_CodeEditBox = engine::EditBox::create(engine::Size(500, 80), field);
        if (m_CodeEditBox != nullptr) {
            m_CodeEditBox->setPosition(inside.width / 2, inside.height / 2);
            m_CodeEditBox->setInputMode(engine::EditBox::InputMode::ANY);
            m_CodeEditBox->setDelegate(this);
            panel->addChild(m_CodeEditBox);
        }
        SSwfLayout decide =
            swfLayout("commn_button_decide", 230, 870, 50, 0, [this](engine::Ref* s) { decideButtonCb(s); });
        FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&decide, 1, panel, 500, true);
    }
    // No callback is needed, as seqPassword sets the resting step itself.
    slideIn(window, {});
}

// Copies the text when editing ends; the request reads this copy and not the box. The null test
// matters because m_CodeEditBox is null too once the window is closing, and two nulls would match.
void SceneOther::editBoxReturn(engine::EditBox* box)
{
    if (box != nullptr && box == m_CodeEditBox)
        m_GiftCode = box->getText();
}

void SceneOther::decideButtonCb(engine::Ref* sender)
{
    playSe(SoundSeDecide);
    // One code at a time: a request or its message still open takes no second one.
    if (m_GiftCode.empty() || m_Sequence != SeqPassword || m_SeqStep != -1 || getChildByTag(kMessage) != nullptr)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    // Clears what an earlier request left in m_Net before step 1 starts to use it.
    m_Net.reset();
    m_SeqStep = 1;
    m_SeqFrame = 0;
}

// The box loses its delegate before the window closes, so a late end of editing no longer reaches
// this scene, and the pointer is cleared before its box goes.
void SceneOther::passwordBackCb(engine::Ref* sender)
{
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    if (m_CodeEditBox != nullptr) {
        m_CodeEditBox->setDelegate(nullptr);
        m_CodeEditBox = nullptr;
    }
    m_Net.reset();
    closeSubWindow(kPasswordWindow);
}

} // namespace velorin
