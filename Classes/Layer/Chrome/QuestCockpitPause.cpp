// The quest cockpit's pause popup: the missions of the quest in progress with a back button and a
// retire button; retiring asks first, then shows the failed banner and hands the leaving to the
// screen. The quest scene holds its run while the popup is open (onQuestPause).

#include "Layer/Chrome/QuestCockpit.h"

#include "Layer/Chrome/TalkWindows.h"
#include "Layer/HbdLayerResultMission.h"
#include "Layer/HbdLayerYesNo.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "Utility/kputil/FlashConvert.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

// The popup and its talk window both sit at kPopupZ on the overlay, and the failed banner goes far
// above them. kButtonZ counts inside the popup, where the yes/no question takes one more so that
// it lies over the buttons.
constexpr int kPopupZ = 6000;
constexpr int kButtonZ = 100;
constexpr int kBannerZ = 100000;

// The off picture also serves as the disabled picture, so a button switched off by
// setButtonEnabled looks the same as before. The window owns the button; callers find it again by
// its tag.
engine::Button* addButton(engine::Node* window, const char* off, const char* on, const engine::Vec2& at, int tag,
                          const engine::Widget::ccWidgetTouchCallback& handler)
{
    engine::Button* button = engine::Button::create(off, on, off, engine::TextureResType::PLIST);
    if (button == nullptr)
        return nullptr;
    button->setPressedActionEnabled(true);
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(at);
    button->addTouchEventListener(handler);
    window->addChild(button, kButtonZ, tag);
    return button;
}

// Does nothing when the window is null or holds no widget under the tag, so callers may pass
// m_PausePopup unchecked even after the popup is gone.
void setButtonEnabled(engine::Node* window, int tag, bool enabled)
{
    if (auto* button = window != nullptr ? dynamic_cast<engine::Widget*>(window->getChildByTag(tag)) : nullptr)
        button->setEnabled(enabled);
}

} // namespace

// Takes the first child of the tagged menu. The result is null without an overlay, without the
// menu, with an empty menu, or when that child is no menu item.
engine::MenuItem* QuestCockpit::getPauseButton() const
{
    engine::Node* menu = m_Overlay != nullptr ? m_Overlay->getChildByTag(NodeTagPauseButton) : nullptr;
    if (menu == nullptr || menu->getChildren().empty())
        return nullptr;
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
}

void QuestCockpit::pauseButtonCb(engine::Ref*)
{
    // One popup per press: a second press while it is open (or leaving) does nothing.
    if (m_PausePopup != nullptr || m_Overlay == nullptr)
        return;
    playSe(SoundSePause);
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    // Without quest data the lookup is skipped and info stays null too.
    const velorinengine::SQuestInfo* info = quest != nullptr ? MasterLookup::current().quest(quest->questId) : nullptr;
    LayerResultMission* window = LayerResultMission::create(quest, info, ResultMissionKindQuest, {[] {}},
                                                            "word_quest_status", SuccessAnimeAtOnce);
    // Leaving here keeps m_PausePopup null and the host unpaused, so the next press can try again.
    if (window == nullptr)
        return;
    m_Overlay->addChild(window, kPopupZ);
    // The overlay owns the window. This pointer marks the popup as open, and closePausePopup must
    // clear it before the node goes away.
    m_PausePopup = window;
    const engine::Size size = window->getContentSize();
    // Placed from the upper right corner: a window of 640 by 1136 would put the button at (540,
    // 891).
    addButton(
        window, "commn_button_back_off.png", "commn_button_back_on.png",
        engine::Vec2(size.width - 100, size.height - 245), NodeTagPauseBackButton,
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { returnPauseCb(sender, type); });
    addButton(window, "quest_button_retire_off.png", "quest_button_retire_on.png", engine::Vec2(size.width / 2, 300),
              NodeTagRetireButton,
              [this](engine::Ref* sender, engine::Widget::TouchEventType type) { retireCb(sender, type); });
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    reopenPauseTalk();
    // The host is told last, once the window stands. Going back answers this with false in
    // closePausePopup, while a confirmed retire goes on through onQuestRetire.
    if (m_Host != nullptr)
        m_Host->onQuestPause(true);
}

// Used both when the popup opens and when the retire question is declined. In the second case
// addTalkDailog replaces the question's text with the pause text. The dialog is added at z 0 and
// then lifted to the popup's height.
void QuestCockpit::reopenPauseTalk()
{
    if (Dialog* talk = TalkWindows::addTalkDailog(m_Overlay, "comment_quest_pause_msg", nullptr, false, 1, nullptr,
                                                  true, CharKindPeople, 0))
        talk->setLocalZOrder(kPopupZ);
}

void QuestCockpit::returnPauseCb(engine::Ref*, engine::Widget::TouchEventType type)
{
    // The listener hears every phase of a touch, and only the release counts. The null check also
    // swallows a tap on a window that is already shrinking away, since closePausePopup has cleared
    // the pointer by then.
    if (type != engine::Widget::TouchEventType::ENDED || m_PausePopup == nullptr)
        return;
    playSe(SoundSeDecide);
    // Must come before closePausePopup, which forgets the window this lookup needs.
    setButtonEnabled(m_PausePopup, NodeTagPauseBackButton, false);
    closePausePopup();
}

// Expects an open popup and an overlay; returnPauseCb checks the popup before calling.
void QuestCockpit::closePausePopup()
{
    if (auto* talk = dynamic_cast<Dialog*>(m_Overlay->getChildByTag(NodeTagTalkDialog)))
        talk->popupClose();
    engine::Node* window = m_PausePopup;
    // The tag-free popup is forgotten at once, so the pause button can open the next one while
    // this one shrinks away.
    m_PausePopup = nullptr;
    // The callback holds the local pointer, not the member: by the time it runs, the member is
    // null or may already name a newer popup. The host resumes right after the close is started,
    // without waiting for this callback.
    CmUtil::runClosePopupWindowAction(window, [window] { window->removeFromParent(); });
    if (m_Host != nullptr)
        m_Host->onQuestPause(false);
}

// Both buttons go off while the question stands, so the popup cannot be closed beneath it or asked
// to retire twice. Declining switches them on again and brings back the pause talk; confirming
// leaves them off and runs yesButton.
void QuestCockpit::retireCb(engine::Ref*, engine::Widget::TouchEventType type)
{
    if (type != engine::Widget::TouchEventType::ENDED || m_PausePopup == nullptr)
        return;
    playSe(SoundSeDecide);
    setButtonEnabled(m_PausePopup, NodeTagRetireButton, false);
    setButtonEnabled(m_PausePopup, NodeTagPauseBackButton, false);
    if (Dialog* talk = TalkWindows::addTalkDailog(m_Overlay, "comment_quest_gameover_retire_conf", nullptr, false, 1,
                                                  nullptr, true, CharKindPeople, 0))
        talk->setLocalZOrder(kPopupZ);
    LayerYesNo* question = LayerYesNo::create([this] { yesButton(); },
                                              [this] {
                                                  setButtonEnabled(m_PausePopup, NodeTagRetireButton, true);
                                                  setButtonEnabled(m_PausePopup, NodeTagPauseBackButton, true);
                                                  reopenPauseTalk();
                                              },
                                              NodeTagYesNoWindow);
    // As a child of the popup, the question is removed together with it.
    if (question != nullptr)
        m_PausePopup->addChild(question, kButtonZ + 1, NodeTagYesNoWindow);
}

// Runs the retire in a fixed order: the host idles first, the banner slides in and rests, and only
// then is the run cleared and the screen told to leave.
void QuestCockpit::yesButton()
{
    if (m_Overlay == nullptr)
        return;
    if (m_Host != nullptr)
        m_Host->onQuestRetire();
    playSe(SoundSeFailed);
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    engine::Sprite* banner = FlashConvert::makeSprite("quest_messtitl_failed.png");
    // If the banner picture cannot be made, an empty node takes its place, because the timed
    // sequence that leaves the quest runs on this node.
    engine::Node* node = banner != nullptr ? static_cast<engine::Node*>(banner) : engine::Node::create();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Starts beyond the right edge: on a screen 640 wide the centre moves from x 960 to 320 in one
    // second.
    node->setPosition(screen.width * 1.5f, screen.height / 2);
    m_Overlay->addChild(node, kBannerZ, kFailedBannerTag);
    CmUtil::touchEnableThisOnly(node);
    // The callback comes after two seconds, one of moving and one of rest, and uses this, so the
    // cockpit must live that long. The quest manager is cleared before the host leaves for the
    // result.
    node->runAction(
        engine::Sequence::create(engine::MoveTo::create(1.0f, engine::Vec2(screen.width / 2, screen.height / 2)),
                                 engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                     Sound::getInstance()->stopBgm();
                                     QuestManager::getInstance()->clearQuestManager();
                                     if (m_Host != nullptr)
                                         m_Host->leaveForRetireResult();
                                 })));
}

} // namespace velorin
