// Home screen: life cycle, footer tabs, the room, the side menu, the list windows and the one
// table-view delegate that serves them.

#include "Scene/HbdSceneHome.h"

#include "Platform/PlatformIF.h"
#include "System/Character/HbdNavigator.h"
#include "System/Character/HbdWarrior.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"
#include "engine/TableViewCell.h"

namespace velorin {

namespace {

} // namespace

engine::Scene* SceneHome::createScene(ECmMenu menu, bool fade)
{
    SceneHome* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneHome* SceneHome::create()
{
    auto* screen = new SceneHome();
    if (!screen->init()) {
        // The screen has not been handed to the autorelease pool at this point, so a failed init()
        // must free it directly.
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneHome::init()
{
    if (!SceneBase::init())
        return false;
    Playdata::getInstance()->setUserExpPointCheck(-1);
    m_SaveType = SaveTypeHome;
    // The screen starts by checking for news rather than in SeqInit, so the side buttons, which
    // need SeqInit with step -1, do not answer yet.
    m_Sequence = SeqCheckNew;
    velorinengine::VleManager::getInstance()->loadTexture("ui_home");
    buildRoom();
    return true;
}

void SceneHome::buildRoom()
{
    // Each part of the room is optional: a map or figure that cannot be made is left out and the
    // rest is still built.
    if (engine::TMXTiledMap* room = engine::TMXTiledMap::create("map_home.tmx")) {
        setBackground(room);
        room->setAnchorPoint(engine::Vec2(0, 0));
        room->setPosition(-10, 0);
    }
    if (engine::Sprite* runner = CmUtil::makeRoomRunner()) {
        runner->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        runner->setPosition(199, 480);
        addChild(runner);
    }
    if (const velorinengine::SPeopleInfo* guide = velorinengine::VleIF::getInstance()->getPeopleInfo(1)) {
        if (Navigator* navigator = Navigator::create(*guide, CharDirDown)) {
            navigator->stopAnime();
            navigator->setUpdateZorder(false);
            navigator->setPosition(201, 600);
            addChild(navigator);
        }
    }
    // A player without an own hero record (or a record the figure cannot be made of) has an
    // empty room rather than a broken one.
    const velorinengine::SHeroInfo* own =
        velorinengine::VleIF::getInstance()->getHeroInfo(Playdata::getInstance()->getUserHeroNo());
    if (own == nullptr)
        return;
    if (Warrior* hero = Warrior::create(*own, CharDirUp)) {
        hero->setUpdateZorder(false);
        hero->setPosition(200, 510);
        addChild(hero);
    }
}

void SceneHome::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    initSelectTabTogglebutton(0);
}

void SceneHome::onExit()
{
    SceneBase::onExit();
    unscheduleUpdate();
}

void SceneHome::update(float dt)
{
    SceneBase::update(dt);
    // One handler runs per frame, chosen after the base class update. A callback that changes
    // m_Sequence therefore only picks the work, and the next update() starts it.
    switch (m_Sequence) {
    case SeqInit: seqInit(); break;
    case SeqCheckNew: seqCheckNew(); break;
    case SeqNotif: seqNotif(); break;
    case SeqRentalHero: seqRentalHero(); break;
    case SeqRentalEnd: seqRentalEnd(); break;
    case SeqGetHero: seqGetHero(); break;
    case SeqFriend: seqFriend(); break;
    case SeqGift: seqGift(); break;
    case SeqSceneNext: seqSceneNext(); break;
    default: break;
    }
}

// ---- Footer tabs ----

void SceneHome::goToScene(int next)
{
    // Clearing m_Net keeps the state of a request under way from leaking into the scene change,
    // which update() then drives through seqSceneNext().
    m_NextScene = next;
    m_Net.reset();
    setSequence(SeqSceneNext);
}

void SceneHome::clickTabHome()
{
    // The player is already here, so unlike the other tabs this one sets no next scene.
    SceneBase::clickTabHome();
}

void SceneHome::clickTabBar()
{
    // The next scene is recorded before the base class handles the tap; the tabs below keep the
    // same order.
    goToScene(NextSceneBar);
    SceneBase::clickTabBar();
}

void SceneHome::clickTabBlacksmith()
{
    goToScene(NextSceneBlacksmith);
    SceneBase::clickTabBlacksmith();
}

void SceneHome::clickTabMission()
{
    goToScene(NextSceneMission);
    SceneBase::clickTabMission();
}

void SceneHome::clickTabShop()
{
    goToScene(NextSceneShop);
    SceneBase::clickTabShop();
}

void SceneHome::clickTabOther()
{
    goToScene(NextSceneOther);
    SceneBase::clickTabOther();
}

void SceneHome::seqSceneNext()
{
    runSceneChangeStep();
}

// ---- Side menu ----

void SceneHome::buildSideMenu()
{
    // The layer's tag marks the menu as built, so repeated calls are harmless. They also leave the
    // "new" marks as they were, since those are made further down.
    if (getChildByTag(kSideMenu) != nullptr)
        return;
    engine::Layer* layer = engine::Layer::create();
    addChild(layer, 1, kSideMenu);
    CmUtil::runSideInWindowAction(layer, {}, 640);
    Playdata* pd = Playdata::getInstance();
    const SSwfLayout buttons[] = {
        {"home_button_m_info", 440, 360, 0, 1, 1, kNoticeButton,
         [this](engine::Ref* sender) { onSideButton(sender, SeqNotif); }},
        {"home_button_m_hero", 440, 450, 0, 1, 1, kRentalButton,
         [this, pd](engine::Ref* sender) {
             // The mark exists only if its flag was on when the menu was built, so the lookup can
             // come back null. It is hidden rather than removed. The gift button works the same
             // way.
             if (pd->getNewInfoRentalHero()) {
                 pd->setNewInfoRentalHero(false);
                 if (engine::Node* mark = getChildByTag(kSideMenu)->getChildByTag(kRentalMark))
                     mark->setVisible(false);
             }
             onSideButton(sender, SeqRentalHero);
         }},
        {"home_button_m_present", 440, 540, 0, 1, 1, kGiftButton,
         [this, pd](engine::Ref* sender) {
             if (pd->getNewInfoGift()) {
                 pd->setNewInfoGift(false);
                 if (engine::Node* mark = getChildByTag(kSideMenu)->getChildByTag(kGiftMark))
                     mark->setVisible(false);
             }
             onSideButton(sender, SeqGift);
         }},
        {"home_button_kingapp", 440, 630, 0, 1, 1, kAdButton,
         [](engine::Ref* sender) {
             // Changes no sequence, so it does not go through onSideButton() and answers even
             // while a request runs.
             CmUtil::buttonLockFree(sender, 0.5f);
             playSe(SoundSeDecide);
             // Picks one of the two ad walls at random, with 1 opening the first and 0 the second.
             if (Math::getInstance()->getRandomInt(0, 1) == 1)
                 pif::PlatformIF::AdcropsWall();
             else
                 pif::PlatformIF::GameFeatWall();
         }},
    };
    for (const SSwfLayout& button : buttons)
        FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&button, 1, layer, 0, true);
    // Each mark lies 10 further in y than its button, such as 370 for the button at 360, so the
    // two tables must be changed together. The ad button has no mark.
    const struct {
        bool on;
        float y;
        int tag;
    } marks[] = {{pd->getNewInfoNotice(), 370, kNoticeMark},
                 {pd->getNewInfoRentalHero(), 460, kRentalMark},
                 {pd->getNewInfoGift(), 550, kGiftMark}};
    for (const auto& mark : marks) {
        if (!mark.on)
            continue;
        const SSwfLayout record{"commn_new", 380, mark.y, 0, 1, 1, mark.tag};
        FlashConvert::getInstance()->addSwfLayout(&record, 1, layer);
        CmUtil::runFatAction(layer->getChildByTag(mark.tag));
    }
}

void SceneHome::onSideButton(engine::Ref* sender, int sequence)
{
    // A side button while a request is in flight would start a second request machine.
    if (m_Sequence != SeqInit || m_SeqStep != -1)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeDecide);
    setSequence(sequence);
}

// ---- List windows ----

engine::Node* SceneHome::openListWindow(int kind, int tag, const std::string& titleKey)
{
    // Must be set before a table is added to the window, because the table-view callbacks choose
    // their rows by this value alone.
    m_ListKind = kind;
    engine::Node* window = CmUtil::makeCmWindowL(this, tag, {}, 2);
    if (window == nullptr)
        return nullptr;
    CmUtil::touchEnableThisOnly(window);
    if (engine::Node* titleBar = window->getChildByTag(1000)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(titleBar))
            sprite->setSpriteFrame("home_titlebg_00.png");
        CmUtil::setWindowTitleLabel(titleBar, titleKey, true);
    }
    // The deck makes room for the list here, and backCb() slides it back in.
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutWindowAction(deck, {});
    CmUtil::runSideInWindowAction(window, {}, 640);
    makeOpacityBtn(window, tag);
    return window;
}

void SceneHome::makeOpacityBtn(engine::Node* window, int tag)
{
    const engine::Size size = window->getContentSize();
    // Two buttons without a listener, so a tap they take does nothing. The first grows upwards
    // from 90 below the top and the second downwards from 20 above the bottom: in a window 900
    // high they cover from 810 up and from 20 down.
    const struct {
        engine::Vec2 anchor, position;
    } blockers[] = {{{0.5f, 0.0f}, {size.width / 2, size.height - 90}}, {{0.5f, 1.0f}, {size.width / 2, 20}}};
    for (const auto& blocker : blockers) {
        engine::Button* button = engine::Button::create("commn_window_20.png", "commn_window_20.png",
                                                        "commn_window_20.png", engine::TextureResType::PLIST);
        button->setTouchEnabled(true);
        button->setAnchorPoint(blocker.anchor);
        button->setPosition(blocker.position);
        window->addChild(button);
    }
    window->removeChildByTag(2400001);
    // A second call on the same window replaces the back button instead of stacking another under
    // the same tag.
    window->removeChildByTag(kListBack);
    engine::Button* back = engine::Button::create("commn_button_back_off.png", "commn_button_back_on.png",
                                                  "commn_button_back_off.png", engine::TextureResType::PLIST);
    back->setTouchEnabled(true);
    back->setPressedActionEnabled(true);
    back->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    // The button hangs from its top edge, which goes 5 above the title bar: a bar centred at 800
    // and 60 high gives 835. Without a title bar it goes 30 below the window's top.
    float y = size.height - 30;
    if (engine::Node* titleBar = window->getChildByTag(1000))
        y = titleBar->getPositionY() + titleBar->getContentSize().height * 0.5f + 5;
    back->setPosition(455, y);
    // The callback keeps the tag and not the window pointer; backCb() looks the window up again
    // and stops if it has gone.
    back->addTouchEventListener(
        [this, tag](engine::Ref* sender, engine::Widget::TouchEventType type) { backCb(sender, type, tag); });
    // Order 100 keeps the button above the table and the blockers, which are added at 0.
    window->addChild(back, 100, kListBack);
}

void SceneHome::backCb(engine::Ref* sender, engine::Widget::TouchEventType type, int tag)
{
    if (type != engine::Widget::TouchEventType::ENDED)
        return;
    if (auto* button = dynamic_cast<engine::Widget*>(sender))
        button->setEnabled(false);
    playSe(SoundSeCancel);
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutReverseWindowAction(deck, {});
    engine::Node* window = getChildByTag(tag);
    if (window == nullptr)
        return;
    // Drops the request state and parks the step, so the list's sequence does not carry on from
    // its old step while the window slides away.
    m_Net.reset();
    m_SeqStep = -1;
    // The list state is cleared by the second callback and not before the slide, since the table
    // still asks for rows by m_ListKind while it is visible. Resetting m_SelectIndex to -1 lets
    // the next list accept a tap, and SeqCheckNew looks for news again.
    CmUtil::runSideInReverseWindowAction(
        window, [this, tag] { closeWindowCb(nullptr, this, tag); },
        [this] {
            m_ListKind = ListNone;
            m_SelectIndex = -1;
            setSequence(SeqCheckNew);
        });
}

void SceneHome::listButtonCb(engine::Ref*, engine::Widget::TouchEventType type, int row)
{
    KPLOG("TouchEventType:%d No:%d\n", static_cast<int>(type), row);
    // Only the first finished tap counts: after row 3 is chosen, a tap on row 5 is ignored until
    // m_SelectIndex is negative again.
    if (type == engine::Widget::TouchEventType::ENDED && m_SelectIndex < 0) {
        playSe(SoundSeDecide);
        m_SelectIndex = row;
    }
}

engine::TableView* SceneHome::addTable(engine::Node* window, int tag, const engine::Size& size,
                                       const engine::Vec2& position, float contentHeight, float barY)
{
    // A table already under this tag is replaced, so the function can be called again when the
    // list changes.
    window->removeChildByTag(tag);
    engine::TableView* table = engine::TableView::create(this, size);
    table->setDirection(engine::DelegateScrollView::Direction::VERTICAL);
    table->setPosition(position);
    table->setDelegate(this);
    table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    table->setContentSize(engine::Size(size.width, contentHeight));
    window->addChild(table, 0, tag);
    // Asks this screen for the count, sizes and cells, so the delegate, fill order and m_ListKind
    // have to be in place by now.
    table->reloadData();
    window->removeChildByTag(kListScrollBar);
    // The old bar is removed either way, but a new one is made only when there is something to
    // scroll: in a view 500 high, 600 of content gets a bar and exactly 500 gets none.
    if (contentHeight > size.height) {
        ScrollBar* bar =
            ScrollBar::create(size.height, contentHeight, engine::Vec2(window->getContentSize().width - 23, barY), -1);
        window->addChild(bar, 0, kListScrollBar);
    }
    return table;
}

void SceneHome::showMessage(const std::string& key, const std::vector<int32_t>* numbers,
                            const std::function<void()>& then, bool onOverlay)
{
    // The button's callback captures this parent, which therefore has to outlive the dialog.
    engine::Node* parent = onOverlay ? m_OverlayLayer : this;
    Dialog* dialog = CmUtil::makeSimpleYesDialog(
        key,
        [parent, then](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            playSe(SoundSeDecide);
            auto* shown = dynamic_cast<Dialog*>(parent->getChildByTag(NodeTagDialog));
            // If the dialog has already gone there is nothing to close, so the follow-up runs
            // directly instead of being handed to popupClose().
            if (shown == nullptr) {
                if (then)
                    then();
                return;
            }
            shown->popupClose(then);
        },
        numbers);
    if (dialog != nullptr)
        parent->addChild(dialog, 5, NodeTagDialog);
}

// ---- Table view ----

ssize_t SceneHome::numberOfCellsInTableView(engine::TableView*)
{
    NetCom* net = NetCom::getInstance();
    switch (m_ListKind) {
    case ListNotice: return static_cast<ssize_t>(net->getGameNotice().size());
    case ListRental: return static_cast<ssize_t>(net->getRentalHeroList().size());
    case ListGift: return static_cast<ssize_t>(net->getGiftData().size());
    // A kind without a table of its own has no rows, which leaves the table empty.
    default: return 0;
    }
}

engine::Size SceneHome::tableCellSizeForIndex(engine::TableView*, ssize_t)
{
    // Rows take the full width of their window and a fixed height for their kind. A window that is
    // not on the screen gives a width of 0, and a kind not listed an empty size.
    const struct {
        int kind, window;
        float height;
    } sizes[] = {{ListNotice, kNoticeWindow, 94}, {ListRental, kRentalWindow, 180}, {ListGift, kGiftWindow, 102}};
    for (const auto& size : sizes) {
        if (size.kind != m_ListKind)
            continue;
        engine::Node* window = getChildByTag(size.window);
        return engine::Size(window != nullptr ? window->getContentSize().width : 0, size.height);
    }
    return engine::Size(0, 0);
}

engine::TableViewCell* SceneHome::tableCellAtIndex(engine::TableView* table, ssize_t idx)
{
    // Cells scrolled out of view are reused. Such a cell still holds what its former row put in it
    // and nothing is cleared here, so the functions that fill it have to deal with that.
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::TableViewCell::create();
        cell->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    }
    // Set for reused cells too, because the same cell stands for a different row each time.
    cell->setTag(static_cast<int>(idx));
    switch (m_ListKind) {
    case ListRental: addRentalHeroCell(cell, static_cast<int>(idx)); break;
    case ListGift: addGiftCell(cell, static_cast<int>(idx)); break;
    case ListNotice: addNotifCell(cell, static_cast<int>(idx)); break;
    default: break;
    }
    return cell;
}

void SceneHome::scrollViewDidScroll(engine::DelegateScrollView* view)
{
    // Indexed by m_ListKind, so the order must match the list kinds from ListNotice to ListGift.
    // Entry 0 is a filler, and the check below keeps the index inside the table.
    const int windows[] = {0, kNoticeWindow, kNoticeTextWindow, kRentalWindow, kGiftWindow};
    if (m_ListKind < ListNotice || m_ListKind > ListGift)
        return;
    engine::Node* window = getChildByTag(windows[m_ListKind]);
    if (window == nullptr)
        return;
    // The notice text uses a bar tag of its own, so both tags are tried; a tag the window does not
    // have gives null and is passed over.
    for (int tag : {kListScrollBar, kNoticeTextScrollBar})
        if (auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(tag)))
            bar->updateBar(view);
}

} // namespace velorin
