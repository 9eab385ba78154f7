// Tutorial home, the last visit: the starting gifts received all at once, the heroes and the
// four decks fetched again, the tutorial marked done and the normal home.
//
// The gifts are the first five of the gift list the title loaded. A visit resumed after their
// receipt went through finds none left (received gifts are not listed): it sends no receipt,
// which the server would refuse for an empty list, and goes on with the reloads. Each gift is
// credited as the kind it is.

#include "Tutorial/Scene/HbdSceneTutorialHome.h"

#include "Scene/HbdSceneHome.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/ScrollBar.h"
#include "Tutorial/Scene/HbdSceneTutorialHomeRules.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

#include "engine/Button.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "engine/UserDefault.h"

namespace velorin {

namespace {

// Steps that only show a talk and wait live here; steps missing from the rows (0, 6, 7, 10, 11,
// 13, 21 and 22) need work of their own and are handled by the switch in seqTutorialSixth. The
// next column joins the two: row 5 leads to 6, the gift button, and row 20 leads to 21, the
// requests.
constexpr STutorialTalk kSixthTalks[] = {
    {1, "comment_tutorial_home_8_1_msg1", 2},   {2, "comment_tutorial_home_8_1_msg2", 3},
    {3, "comment_tutorial_home_8_1_msg3", 4},   {4, "comment_tutorial_home_8_1_msg4", 5},
    {5, "comment_tutorial_home_8_2_msg1", 6},   {8, "comment_tutorial_home_8_3_msg2", 9},
    {9, "comment_tutorial_home_8_3_msg3", 10},  {12, "comment_tutorial_home_8_4_msg1", 13},
    {14, "comment_tutorial_home_8_5_msg1", 15}, {15, "comment_tutorial_home_8_5_msg2", 16},
    {16, "comment_tutorial_home_8_5_msg3", 17}, {17, "comment_tutorial_home_8_5_msg4", 18},
    {18, "comment_tutorial_home_8_5_msg5", 19}, {19, "comment_tutorial_home_8_5_msg6", 20},
    {20, "comment_tutorial_home_8_5_msg7", 21},
};

// These values must stay out of the step column of kSixthTalks. The table is looked up before the
// switch, so a number present in both would play the talk and its case would not run.
enum ESixthStep {
    SixthPresentButton = 6,
    SixthGiftWindow = 7,
    SixthReceiveAll = 10,
    SixthReceived = 11,
    SixthBack = 13,
    SixthRequests = 21,
    SixthDone = 22,
};

// Sub-steps of the requests (in m_SeqFrame).
enum EGiftRequest { GiftReceive = 0, GiftHeroes = 2, GiftDecks = 4, GiftCredit = 6 };

// Number of the last deck fetched: GiftDecks repeats until m_UnitNo reaches it.
constexpr int kDecks = 4;
constexpr float kConnectingDelay = 3.0f;
// Used both for the cell size and for the content height that decides on the scroll bar, so the
// two agree.
constexpr float kGiftRowHeight = 102.0f;
constexpr const char* kCompFirstTutorialKey = "CompFirstTutorial";

} // namespace

// Runs the visit as a state machine meant to be called repeatedly: m_SeqStep picks the step and
// m_SeqFrame tells whether its one-time work is done. Talk rows are tried first, then the switch.
// Steps 6, 10, 11 and 13 set up their controls once and then idle until a button callback moves
// m_SeqStep on.
void SceneTutorialHome::seqTutorialSixth()
{
    if (const STutorialTalk* row = tutorialTalkAt(kSixthTalks, m_SeqStep)) {
        talkStep(row->key, row->next);
        return;
    }
    switch (m_SeqStep) {
    case 0:
        buildRoom(engine::Vec2(200, 500), engine::Vec2(200, 600), CharDirDown);
        // Taken here, before any step that uses it, since the window's rows, the receipt request
        // and the crediting all read this one list.
        fillTutorialGifts();
        m_SeqStep = 1;
        m_SeqFrame = 0;
        break;
    case SixthPresentButton:
        // Without this check a later pass in the same step would add the button and its arrow
        // again.
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        showWaitingTalk("comment_tutorial_home_8_2_msg2");
        showPresentButton();
        break;
    case SixthGiftWindow:
        // The window is built ahead of the talk in the same pass. This step is not a row of
        // kSixthTalks because the table path returns before anything else could be set up.
        if (m_SeqFrame == 0) {
            setVisibleNavigatorgTalkWindow(true, true);
            showPresentListWindow();
        }
        talkStep("comment_tutorial_home_8_3_msg1", 8);
        break;
    case SixthReceiveAll: {
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        setVisibleNavigatorgTalkWindow(false, false);
        engine::Node* window = getChildByTag(kGiftWindow);
        if (engine::MenuItem* all = CmUtil::getSwfConvBtn(window, kGiftAllButton)) {
            const engine::Size size = all->getContentSize();
            // The arrow gets its own tag, not kArrowTag, so the dialog's handler can remove it
            // from this button by that tag.
            addArrow(all, size.width * 0.5f, size.height + 20, 1, kGiftArrowTag, false);
        }
        showWaitingTalk("comment_tutorial_home_8_3_msg4");
        break;
    }
    case SixthReceived: {
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        playSe(SoundSeCelebrate);
        // The step has no timeout: it is this handler that leaves it, going to talk 12 once the
        // dialog has closed. No request is sent at this point; the receipt goes out at
        // SixthRequests.
        Dialog* dialog = CmUtil::makeSimpleYesDialog("comment_home_get_gift_all", [this](engine::Ref* sender) {
            CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
            playSe(SoundSeDecide);
            auto moveOn = [this] {
                engine::Node* window = getChildByTag(kGiftWindow);
                CmUtil::disableSwfConvBtn(window, kGiftAllButton);
                if (engine::MenuItem* all = CmUtil::getSwfConvBtn(window, kGiftAllButton))
                    all->removeChildByTag(kGiftArrowTag);
                m_SeqStep = 12;
                m_SeqFrame = 0;
                setVisibleNavigatorgTalkWindow(true, true);
            };
            auto* shown = dynamic_cast<Dialog*>(getChildByTag(kDialogTag));
            // With no dialog found under the tag there is no closing animation to wait for, so the
            // script moves on at once instead of stalling.
            if (shown == nullptr) {
                moveOn();
                return;
            }
            // Frees kDialogTag before the close starts, so a lookup by that tag no longer finds
            // the dialog that is going away.
            shown->setTag(-1);
            shown->popupClose(moveOn);
        });
        if (dialog != nullptr)
            addChild(dialog, 5, kDialogTag);
        break;
    }
    case SixthBack: {
        if (m_SeqFrame != 0)
            break;
        m_SeqFrame = 1;
        setVisibleNavigatorgTalkWindow(false, false);
        engine::Node* window = getChildByTag(kGiftWindow);
        if (engine::MenuItem* back = CmUtil::getSwfConvBtn(window, kWindowBack)) {
            // showPresentListWindow left this button disabled so that the window could not be left
            // early; it is released when the script asks for it. The arrow below it is turned by
            // 180 degrees to point up at the button.
            back->setEnabled(true);
            const engine::Size size = back->getContentSize();
            if (engine::Node* arrow = addArrow(back, size.width * 0.5f, -20, 1, kArrowTag, false))
                arrow->setRotation(180);
        }
        showWaitingTalk("comment_tutorial_home_8_4_msg2");
        break;
    }
    case SixthRequests: runGiftRequests(); break;
    case SixthDone: {
        // The first pass marks and saves, and later passes wait for getIsPossibleSceneNext before
        // leaving. The break after doSave keeps the scene change out of the pass that saves.
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            Playdata* pd = Playdata::getInstance();
            // Also needed when runGiftRequests found no gifts, as that path skips its own clearing
            // of the mark.
            pd->setNewInfoGift(false);
            pd->compTutorial(9);
            pd->compTutorial(10);
            engine::UserDefault::shared().setBool(kCompFirstTutorialKey, true);
            engine::UserDefault::shared().flush();
            doSave();
            break;
        }
        if (getIsPossibleSceneNext())
            changeTo(EScreen::Home);
        break;
    }
    default: break;
    }
}

// Keeps a separate list built by tutorialGiftsOf, with titles looked up through Localization. The
// rows, the request and the credit therefore use the same gifts even if the list in NetCom changes
// later.
void SceneTutorialHome::fillTutorialGifts()
{
    m_TutorialGifts = tutorialGiftsOf(
        NetCom::getInstance()->getGiftData(),
        [](const std::string& key) { return Localization::getInstance()->getString(key); });
}

// Sends the receipt, the hero list and the decks one after another, one sub-step at a time. An
// even m_SeqFrame is a request about to start and the odd value after it is the same request under
// way; both labels share one body, so runNetStep is called again on the next pass until it reports
// Ok. Any other outcome leaves the sub-step where it is.
void SceneTutorialHome::runGiftRequests()
{
    NetCom* net = NetCom::getInstance();
    switch (m_SeqFrame) {
    case GiftReceive:
    case GiftReceive + 1: {
        // Jumps past the receipt without setting m_GiftsReceived; the heroes and decks are still
        // fetched.
        if (m_TutorialGifts.empty()) {
            KPLOG("tutorial home: no gifts left to receive");
            m_SeqFrame = GiftHeroes;
            break;
        }
        m_SeqFrame = GiftReceive + 1;
        std::vector<std::string> ids;
        // The ids are passed already wrapped in double quotes, so an id abc becomes "abc" with the
        // quotes as part of the string.
        for (const SNetGiftData& gift : m_TutorialGifts)
            ids.push_back("\"" + gift.presentId + "\"");
        if (runNetStep(m_Net, kConnectingDelay, [net, ids] { return net->getGift(ids); }) != NetOutcome::Ok)
            break;
        // Set only after the receipt returned Ok; GiftCredit relies on it to credit nothing that
        // was not received in this visit.
        m_GiftsReceived = true;
        Playdata::getInstance()->setNewInfoGift(false);
        m_SeqFrame = GiftHeroes;
        break;
    }
    case GiftHeroes:
    case GiftHeroes + 1:
        m_SeqFrame = GiftHeroes + 1;
        if (runNetStep(m_Net, kConnectingDelay, [net] { return net->getHeroList(); }) == NetOutcome::Ok)
            m_SeqFrame = GiftDecks;
        break;
    case GiftDecks:
    case GiftDecks + 1: {
        m_SeqFrame = GiftDecks + 1;
        // Copied to a local so that the request holds the deck number by value, independent of the
        // increment of m_UnitNo below.
        const int deck = m_UnitNo;
        if (runNetStep(m_Net, kConnectingDelay, [net, deck] { return net->getUnitHeroList(deck); }) != NetOutcome::Ok)
            break;
        // One deck for each request: going back to GiftDecks starts the next. Starting from
        // m_UnitNo 1 this asks for decks 1, 2, 3 and 4, and the Ok for 4 leads to GiftCredit.
        if (m_UnitNo < kDecks) {
            ++m_UnitNo;
            m_SeqFrame = GiftDecks;
        } else {
            m_SeqFrame = GiftCredit;
        }
        break;
    }
    case GiftCredit:
        // Crediting waits until the hero list and the decks have come back, and it happens once,
        // because the step changes in this same pass.
        if (m_GiftsReceived)
            for (const SNetGiftData& gift : m_TutorialGifts)
                SceneHome::creditGift(gift);
        m_SeqStep = SixthDone;
        // Has to go back to 0: SixthDone marks and saves only at frame 0, and the 6 left by
        // GiftCredit would take it straight to the scene change.
        m_SeqFrame = 0;
        break;
    default: break;
    }
}

// ---- The gift button and window ----

void SceneTutorialHome::showPresentButton()
{
    if (m_BaseLayer == nullptr)
        return;
    const SSwfLayout record{"home_button_m_present",
                            440,
                            540,
                            1000,
                            1,
                            1,
                            kGiftButton,
                            [this](engine::Ref* sender) { presentBtnCb(sender); }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&record, 1, m_BaseLayer, 1000, true);
    if (engine::MenuItem* item = CmUtil::getSwfConvBtn(m_BaseLayer, kGiftButton)) {
        const engine::Size size = item->getContentSize();
        addArrow(item, size.width * 0.5f, size.height + 20, 1, kArrowTag, true);
    }
}

void SceneTutorialHome::presentBtnCb(engine::Ref* sender)
{
    KPLOG("presentBtnCb");
    // Ignores a touch that arrives outside the step that asks for it. The step changes just below,
    // so a second touch on the button also stops here.
    if (m_Sequence != PhaseSixth || m_SeqStep != SixthPresentButton)
        return;
    m_SeqStep = SixthGiftWindow;
    m_SeqFrame = 0;
    if (auto* item = dynamic_cast<engine::Node*>(sender))
        item->setVisible(false);
    playSe(SoundSeDecide);
}

// Builds the window with the receive-all button, the gift table and, when needed, a scroll bar,
// then slides it in while the deck window slides out. The table takes both its data and its scroll
// events from this scene, through the callbacks at the end of the file.
void SceneTutorialHome::showPresentListWindow()
{
    // Drops a window left from before, so that lookups by kGiftWindow cannot find an old one.
    removeChildByTag(kGiftWindow);
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kGiftWindow, [this](engine::Ref* sender) { giftBackCb(sender); }, 2);
    if (window == nullptr)
        return;
    if (engine::Node* titleBar = window->getChildByTag(1000)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(titleBar))
            sprite->setSpriteFrame("home_titlebg_00.png");
        CmUtil::setWindowTitleLabel(titleBar, "title_gift", true);
    }
    const SSwfLayout all{"home_button_present_00",
                         210,
                         800,
                         1,
                         1,
                         1,
                         kGiftAllButton,
                         [this](engine::Ref* sender) { receiveAllCb(sender); }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&all, 1, window, 1, true);
    // Stays off until SixthBack, which keeps the player in the window until the gifts have been
    // taken.
    if (engine::MenuItem* back = CmUtil::getSwfConvBtn(window, kWindowBack))
        back->setEnabled(false);
    const engine::Size size = window->getContentSize();
    // The table starts 80 above the window's bottom and is 170 shorter than it, which leaves 90
    // free at the top.
    const engine::Size view(size.width, size.height - 170);
    engine::TableView* table = engine::TableView::create(this, view);
    table->setDirection(engine::DelegateScrollView::Direction::VERTICAL);
    table->setPosition(engine::Vec2(0, 80));
    table->setDelegate(this);
    table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    window->addChild(table, 0, kGiftTable);
    table->reloadData();
    // Five gifts make 5 * 102 = 510, so the bar appears only when the view is lower than that,
    // that is, with a window less than 680 high. With no gifts the content is 0 and there is no
    // bar.
    const float content = kGiftRowHeight * static_cast<float>(m_TutorialGifts.size());
    if (content > view.height)
        window->addChild(ScrollBar::create(view.height, content, engine::Vec2(size.width - 23, 80), -1), 0,
                         kListScrollBar);
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutWindowAction(deck, {});
    CmUtil::runSideInWindowAction(window, {}, 640);
}

// Shows the gifts as taken by removing the table and its bar, and hands over to SixthReceived.
// m_TutorialGifts is left filled on purpose of the later steps: the receipt and the crediting
// still read it.
void SceneTutorialHome::receiveAllCb(engine::Ref* sender)
{
    if (m_Sequence != PhaseSixth || m_SeqStep != SixthReceiveAll)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeDecide);
    m_SeqStep = SixthReceived;
    m_SeqFrame = 0;
    if (engine::Node* window = getChildByTag(kGiftWindow)) {
        window->removeChildByTag(kGiftTable);
        window->removeChildByTag(kListScrollBar);
    }
}

void SceneTutorialHome::giftBackCb(engine::Ref* sender)
{
    if (m_Sequence != PhaseSixth || m_SeqStep != SixthBack)
        return;
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    // Parks the script while the windows slide: -1 matches no talk row and no case, so passes do
    // nothing until moveOn sets step 14.
    m_SeqStep = -1;
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutReverseWindowAction(deck, {});
    engine::Node* window = getChildByTag(kGiftWindow);
    auto moveOn = [this] {
        removeChildByTag(kGiftWindow);
        m_SeqStep = 14;
        m_SeqFrame = 0;
    };
    // No window means no animation to call moveOn, so it is called directly; otherwise the script
    // would stay parked at -1.
    if (window == nullptr) {
        moveOn();
        return;
    }
    CmUtil::runSideInReverseWindowAction(window, moveOn);
}

// ---- The gift table ----

ssize_t SceneTutorialHome::numberOfCellsInTableView(engine::TableView*)
{
    return static_cast<ssize_t>(m_TutorialGifts.size());
}

engine::Size SceneTutorialHome::tableCellSizeForIndex(engine::TableView*, ssize_t)
{
    // The width follows the window, found by its tag; without a window the row gets width 0
    // instead of a null access.
    engine::Node* window = getChildByTag(kGiftWindow);
    return engine::Size(window != nullptr ? window->getContentSize().width : 0, kGiftRowHeight);
}

engine::TableViewCell* SceneTutorialHome::tableCellAtIndex(engine::TableView* table, ssize_t idx)
{
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::TableViewCell::create();
        cell->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    }
    cell->setTag(static_cast<int>(idx));
    addGiftCell(cell, static_cast<int>(idx));
    return cell;
}

void SceneTutorialHome::addGiftCell(engine::TableViewCell* cell, int row)
{
    if (cell->getChildByTag(kGiftBlock) != nullptr)
        return;
    // A row outside the list is passed on as a null gift rather than read out of range.
    const SNetGiftData* gift = row >= 0 && row < static_cast<int>(m_TutorialGifts.size())
                                   ? &m_TutorialGifts[static_cast<size_t>(row)]
                                   : nullptr;
    // The gifts are received all at once: a row's own receive button is shown off.
    if (engine::Button* receive = SceneHome::addGiftBlock(cell, gift)) {
        const std::string off = "home_button_present_01_disable.png";
        // The same disabled image serves the normal, pressed and disabled states, so the look does
        // not depend on the button's state.
        receive->loadTextures(off, off, off, engine::TextureResType::PLIST);
        receive->setEnabled(false);
    }
}

void SceneTutorialHome::scrollViewDidScroll(engine::DelegateScrollView* view)
{
    // Scroll events can only be passed on while the window exists. A tag with no ScrollBar under
    // it is skipped, as happens when the rows fit and no bar was made.
    engine::Node* window = getChildByTag(kGiftWindow);
    if (window == nullptr)
        return;
    for (int tag : {kListScrollBar, 300037})
        if (auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(tag)))
            bar->updateBar(view);
}

} // namespace velorin
