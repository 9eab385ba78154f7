// Home screen: the start requests, the news checks of every visit and the notices.

#include "Scene/HbdSceneHome.h"

#include "Scene/StaminaGaugeFill.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetCom.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"

#include "engine/Button.h"
#include "engine/DelegateScrollView.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/ProgressTimer.h"
#include "engine/TableViewCell.h"

namespace velorin {

namespace {

// Loads the start data of the home screen, runs the chain of news checks and shows the notices.
// The checks go in the order of these values: unread notices, an expired rental hero and friend
// requests can each divert to another sequence, then experience points are fetched and booked. A
// level rise inserts the talk, the dialog and the stamina refill before the new totals are
// uploaded. m_SeqStep holds the current value, and -1 parks the sequence until a dialog's callback
// sets the next one. A check that finds no points goes straight to SeqInit without an upload.
enum ECheckStep {
    CheckNotices = 0,
    CheckRentalEnd,
    CheckFriendRequests,
    CheckAskPoints,
    CheckPollPoints,
    CheckSortPoints,
    CheckFriendTalk,
    CheckFriendDialog,
    CheckLevelUpTalk,
    CheckLevelUpDialog,
    CheckStaminaRefill,
    CheckStaminaDialog,
    CheckUpload,
};

constexpr int kAllTabsButHome = 47;
constexpr float kTalkWait = 0.5f;

} // namespace

// ---- Sequence 0: the three start requests, the welcome talk, the side menu ----

void SceneHome::seqInit()
{
    NetCom* net = NetCom::getInstance();
    switch (m_SeqStep) {
    case 0: {
        // Sends one request per pass, chosen by m_LoadIndex: 0 notices, 1 gifts, 2 new rentals. A
        // request that is not Ok keeps its index, so those already finished are not sent again.
        const NetOutcome outcome = runNetStep(m_Net, 3.0f, [this, net] {
            switch (m_LoadIndex) {
            case 0: return net->getNoticeList();
            case 1: return net->getGiftList();
            default: return net->getRentalNew();
            }
        });
        if (outcome != NetOutcome::Ok)
            return;
        // Indexes 0 and 1 move on to the next request and stay in this step. After index 2 the
        // counter returns to 0, ready for the next time the sequence runs.
        if (m_LoadIndex <= 1) {
            ++m_LoadIndex;
            return;
        }
        m_LoadIndex = 0;
        m_SeqStep = 1;
        break;
    }
    case 1:
        updateBaseHeroDeck();
        addTalkDailog("comment_home_navi_welcome");
        buildSideMenu();
        // Nothing follows here, so the sequence rests at -1; repeating the step would build the
        // side menu again.
        m_SeqStep = -1;
        break;
    default: break;
    }
}

// ---- Sequence 1: the news checks ----

bool SceneHome::hasUnreadNotice() const
{
    // Stops at the first notice not marked as read; an empty list counts as nothing unread.
    for (const SNetDataGameNotice& notice : NetCom::getInstance()->getGameNotice())
        if (!Playdata::getInstance()->isReadNotice(notice.noticeId))
            return true;
    return false;
}

// Books the waiting stock points and records in m_LevelRose whether the level went up. The stock
// is set to 0 right after, so a later call does not count the same points twice.
void SceneHome::addStockPoints()
{
    NetCom* net = NetCom::getInstance();
    m_LevelRose = Playdata::getInstance()->addDataUserExp(pointsWorth(net->getStockUserExp()));
    net->setStockUserExp(0);
}

// Decides what follows a points dialog. If the level already rose, the stock points wait: the
// level-up steps run first, and the stamina dialog then calls this again with false, which books
// the stock. That booking may raise the level once more and repeat the level-up steps. Otherwise
// the upload is next.
void SceneHome::onPointsDialogDone(bool levelRose)
{
    if (!levelRose) {
        addStockPoints();
        levelRose = m_LevelRose;
    }
    if (levelRose) {
        setTabButtonIs(false, kAllTabsButHome);
        m_SeqStep = CheckLevelUpTalk;
    } else {
        m_SeqStep = CheckUpload;
    }
    m_SeqFrame = 0;
}

// Called on each pass while the step is CheckStaminaRefill. The step changes when fillStamina
// reports that the gauge is done.
void SceneHome::runStaminaRefillFrame()
{
    if (StaminaGaugeFill::fillStamina(*this, true))
        m_SeqStep = CheckStaminaDialog;
}

void SceneHome::seqCheckNew()
{
    NetCom* net = NetCom::getInstance();
    Playdata* pd = Playdata::getInstance();
    switch (m_SeqStep) {
    case CheckNotices:
        m_IsUnreadNotice = hasUnreadNotice();
        // Two conditions are needed: something is unread and the player has not yet been sent to
        // the notices. The flag is set on the way there, so returning with notices still unread
        // does not redirect again.
        if (m_IsUnreadNotice && !pd->getReadGameNotice()) {
            addTalkDailog("comment_home_navi_notice");
            runStepWait(kTalkWait, [this, pd] {
                m_Sequence = SeqNotif;
                m_SeqStep = 0;
                m_SeqFrame = 0;
                pd->setReadGameNotice(true);
            });
            return;
        }
        // Drops an id left from an earlier pass; the next check stores a new one if another rental
        // has expired.
        m_RentalEndHeroId.clear();
        m_SeqStep = CheckRentalEnd;
        break;
    case CheckRentalEnd:
        // An entry without an id is ignored, since the rental sequence finds its hero by that id
        // and could do nothing with an empty one.
        if (const SPlaydataHero* expired = pd->getRentalEndHero(); expired != nullptr && !expired->trnHeroId.empty()) {
            m_RentalEndHeroId = expired->trnHeroId;
            setSequence(SeqRentalEnd);
            // The tabs other than home are switched off while the player decides about the hero.
            // They come back on at line level below, when a later pass finds no expired rental.
            setTabButtonIs(false, kAllTabsButHome);
            return;
        }
        setTabButtonIs(true, kAllTabsButHome);
        m_SeqStep = CheckFriendRequests;
        break;
    case CheckFriendRequests:
        if (!net->getReceiveFriend().empty() && !pd->getReadReceiveFriend()) {
            // Marked as read before leaving, or the same requests would send the player to the
            // friend screen on every return.
            pd->setReadReceiveFriend(true);
            setSequence(SeqFriend);
            return;
        }
        m_SeqStep = CheckAskPoints;
        break;
    case CheckAskPoints:
    case CheckPollPoints:
        // Both values share the request. The step is left at CheckPollPoints until the outcome is
        // Ok, and the points it brought are read in the next step.
        m_SeqStep = CheckPollPoints;
        if (runNetStep(m_Net, 3.0f, [net] { return net->getUserPunitive(); }) == NetOutcome::Ok)
            m_SeqStep = CheckSortPoints;
        break;
    case CheckSortPoints:
        // Waits while a connecting layer is still on screen, so that no talk or dialog starts on
        // top of it.
        if (existConnectingLayer())
            return;
        // Friend points come first because they have their own talk and dialog. The stock points
        // are left alone here and are booked by onPointsDialogDone afterwards.
        if (pointsWorth(net->getFriendUserExp()) != 0) {
            setTabButtonIs(false, kAllTabsButHome);
            m_SeqStep = CheckFriendTalk;
            return;
        }
        // A stock that pointsWorth turns into 0 is cleared and the upload is skipped, since the
        // player's totals have not changed.
        if (pointsWorth(net->getStockUserExp()) == 0) {
            net->setStockUserExp(0);
            setSequence(SeqInit);
            return;
        }
        // Stock points are booked without a dialog of their own; the player sees something if the
        // level rises.
        addStockPoints();
        if (m_LevelRose) {
            setTabButtonIs(false, kAllTabsButHome);
            m_SeqStep = CheckLevelUpTalk;
        } else {
            m_SeqStep = CheckUpload;
            m_SeqFrame = 0;
        }
        break;
    case CheckFriendTalk:
        addTalkDailog("comment_home_navi_get_exp");
        runStepWait(kTalkWait, [this] { m_SeqStep = CheckFriendDialog; });
        break;
    case CheckFriendDialog: {
        const unsigned points = pointsWorth(net->getFriendUserExp());
        // The points are booked before the dialog opens, and the result travels into its callback.
        // With 120 points the message shows 120, and closing it continues with the level-up steps
        // or the stock points.
        const bool rose = pd->addDataUserExp(points);
        const std::vector<int32_t> values = {static_cast<int32_t>(points)};
        net->setFriendUserExp(0);
        m_SeqStep = -1;
        showMessage("comment_home_get_exp", &values, [this, rose] { onPointsDialogDone(rose); });
        break;
    }
    case CheckLevelUpTalk:
        addTalkDailog("comment_home_navi_levelup");
        runStepWait(kTalkWait, [this] { m_SeqStep = CheckLevelUpDialog; });
        break;
    case CheckLevelUpDialog:
        m_SeqStep = -1;
        playSe(SoundSeLevelUp);
        showMessage("comment_home_levelup", nullptr, [this] { m_SeqStep = CheckStaminaRefill; });
        break;
    case CheckStaminaRefill: runStaminaRefillFrame(); break;
    case CheckStaminaDialog:
        m_SeqStep = -1;
        // The level rise has been dealt with, so false is passed: stock points that waited behind
        // friend points are booked now.
        showMessage("comment_home_stamina_max", nullptr, [this] { onPointsDialogDone(false); });
        break;
    case CheckUpload: {
        // The request carries a copy of the user's data, so total, next-level experience and level
        // come from the same moment.
        const SPlaydataUser user = pd->getUserInfo();
        const NetOutcome outcome = runNetStep(m_Net, 3.0f, [net, user] {
            return net->setUserPunitive(static_cast<int>(user.totalExp), static_cast<int>(user.nextExp), user.level);
        });
        // Until the upload is Ok the tabs stay as they are and the step repeats.
        if (outcome != NetOutcome::Ok)
            return;
        setTabButtonIs(true, kAllTabsButHome);
        setSequence(SeqInit);
        break;
    }
    default: break;
    }
}

// ---- Sequence 2: notices ----

void SceneHome::seqNotif()
{
    Playdata* pd = Playdata::getInstance();
    // Steps 0 and 1 reload the notices, 2 opens the list and 3 waits for a chosen row.
    switch (m_SeqStep) {
    case 0:
    case 1:
        m_SeqStep = 1;
        if (runNetStep(m_Net, 3.0f, [] { return NetCom::getInstance()->getNoticeList(); }) != NetOutcome::Ok)
            return;
        m_IsUnreadNotice = hasUnreadNotice();
        m_SeqStep = 2;
        break;
    case 2:
        showNotifList();
        // Opening the list is enough to clear the new-information flag and hide its mark on the
        // side menu, whether or not a notice is read. The menu may not have been built yet, hence
        // the checks.
        if (pd->getNewInfoNotice()) {
            pd->setNewInfoNotice(false);
            if (engine::Node* menu = getChildByTag(kSideMenu)) {
                if (engine::Node* mark = menu->getChildByTag(kNoticeMark))
                    mark->setVisible(false);
            }
        }
        m_SeqStep = 3;
        break;
    case 3:
        if (m_SelectIndex >= 0) {
            // The choice is taken and cleared before the detail opens, so one tap opens it once
            // and step 3 can wait for the next.
            const int row = m_SelectIndex;
            m_SelectIndex = -1;
            showNotifDetail(row);
        }
        break;
    default: break;
    }
}

void SceneHome::showNotifList()
{
    engine::Node* window = openListWindow(ListNotice, kNoticeWindow, "title_notice");
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    // The content height is 94 per notice: five notices give 470.
    const float content = 94.0f * static_cast<float>(NetCom::getInstance()->getGameNotice().size());
    addTable(window, kNoticeTable, engine::Size(size.width, size.height - 110), engine::Vec2(0, 30), content, 20);
}

namespace {

void setNotifBlockTitle(engine::Label* label, const SNetDataGameNotice& notice, bool withDate)
{
    label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    label->setSystemFontSize(25);
    // In the list the date stands above the bracketed title on a line of its own; the detail
    // window has a separate date label and takes the bare title.
    label->setString(withDate ? notice.date + "\n「" + notice.title + "」" : notice.title);
}

} // namespace

void SceneHome::addNotifCell(engine::TableViewCell* cell, int row)
{
    const std::vector<SNetDataGameNotice> notices = NetCom::getInstance()->getGameNotice();
    // Label and button are removed before the row is checked, so a reused cell never keeps the
    // notice of another row, and a row outside the list stays blank.
    cell->removeChildByTag(kNoticeCellLabel);
    cell->removeChildByTag(kNoticeCellButton);
    if (row < 0 || row >= static_cast<int>(notices.size()))
        return;
    engine::Label* label = engine::Label::createWithSystemFont("", CmUtil::kFont, 25);
    // 47 is half the row height of 94. With the label's anchor at mid-height, the two lines are
    // centred in the cell.
    label->setPosition(40, 47);
    setNotifBlockTitle(label, notices[static_cast<size_t>(row)], true);
    cell->addChild(label, 0, kNoticeCellLabel);
    engine::Button* read = engine::Button::create("home_button_m_inforead_off.png", "home_button_m_inforead_on.png",
                                                  "home_button_m_inforead_on.png", engine::TextureResType::PLIST);
    read->setPressedActionEnabled(true);
    read->setPosition(engine::Vec2(520, 47));
    read->addTouchEventListener(
        [this, row](engine::Ref* sender, engine::Widget::TouchEventType type) { listButtonCb(sender, type, row); });
    cell->addChild(read, 1, kNoticeCellButton);
}

void SceneHome::showNotifDetail(int row)
{
    const std::vector<SNetDataGameNotice> notices = NetCom::getInstance()->getGameNotice();
    // A second tap while a notice is open is ignored; otherwise two windows would share the tag
    // used to find and close them.
    if (getChildByTag(kNoticeTextWindow) != nullptr || row < 0 || row >= static_cast<int>(notices.size()))
        return;
    const SNetDataGameNotice& notice = notices[static_cast<size_t>(row)];
    // The notice counts as read from this point, before its window is built.
    Playdata::getInstance()->readNotice(notice.noticeId);
    const SSwfLayout record{"commn_window_07", 20, 240, 3, 1, 1, kNoticeTextWindow};
    FlashConvert::getInstance()->addSwfLayout(&record, 1, this);
    engine::Node* window = getChildByTag(kNoticeTextWindow);
    if (window == nullptr)
        return;
    SSwfLayout back{"commn_button_back", 458, 254, 0, 1, 1, 0, [this](engine::Ref* sender) {
                        CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
                        playSe(SoundSeCancel);
                        // The window is looked up by tag when the button is pressed, not captured,
                        // so the callback holds no pointer to it. The window is removed by the
                        // closing animation's callback.
                        if (engine::Node* shown = getChildByTag(kNoticeTextWindow))
                            CmUtil::runClosePopupWindowAction(shown, [this] { removeChildByTag(kNoticeTextWindow); });
                        m_ListKind = ListNotice;
                    }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&back, 1, window, 1000, true);
    const engine::Size size = window->getContentSize();
    engine::Label* title = engine::Label::createWithSystemFont("", CmUtil::kFont, 25);
    setNotifBlockTitle(title, notice, false);
    title->setPosition(50, size.height - 50);
    window->addChild(title);
    engine::Label* date = engine::Label::createWithSystemFont(notice.date + "  " + notice.time, CmUtil::kFont, 25);
    date->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    // The date sits below the title by the title's real height, and the line below is placed by
    // the date's height, so larger text pushes both down.
    date->setPosition(50, size.height - (title->getContentSize().height + 50));
    window->addChild(date);
    const float lineY = date->getPositionY() - date->getContentSize().height;
    engine::DrawNode* line = engine::DrawNode::create();
    line->drawSegment(engine::Vec2(50, lineY), engine::Vec2(size.width - 50, lineY), 2, engine::Color4F(1, 1, 1, 1));
    window->addChild(line);
    // The body scrolls in its own view, its start shown first.
    engine::Label* body = engine::Label::createWithSystemFont(notice.body, CmUtil::kFont, 25);
    // A height of 0 lets the label wrap at the given width and grow as tall as the text needs.
    // This must come before its height is read for the scrolling.
    body->setDimensions(size.width - 100, 0);
    body->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    const engine::Size view(size.width - 100, size.height - 160);
    const float textHeight = body->getContentSize().height;
    engine::DelegateScrollView* scroll = engine::DelegateScrollView::create(view, body);
    scroll->setDirection(engine::DelegateScrollView::Direction::VERTICAL);
    scroll->setDelegate(this);
    scroll->setPosition(50, 20);
    // The offset moves the text's lower edge, so a long text has to start below the view to show
    // its top. With a view of 400 and a text of 1000 the offset is -600.
    scroll->setContentOffset(engine::Vec2(0, textHeight < view.height ? textHeight : view.height - textHeight));
    window->addChild(scroll, 0, kNoticeTextView);
    m_ListKind = ListNoticeText;
    // The scroll bar is added when the text is taller than the view. It stands in the right
    // margin, since the text ends 50 from the edge and the bar is placed 23 from it.
    if (textHeight > view.height) {
        window->addChild(ScrollBar::create(view.height, textHeight, engine::Vec2(size.width - 23, 20), -1), 0,
                         kNoticeTextScrollBar);
    }
    CmUtil::runOpenPopupWindowAction(window, {}, nullptr);
    CmUtil::touchEnableThisOnly(window);
}

} // namespace velorin
