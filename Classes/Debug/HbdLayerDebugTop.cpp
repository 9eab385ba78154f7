/*
 * Builds the developer menu on demand, scrolls it and carries out the picked entry. The button's
 * callback flips m_MenuOpen and has viewTopMenu() build or tear down an overlay with the menu,
 * together with a touch and a mouse listener. A pick goes through menuCallback(), which turns the
 * item's z-order back into an entry number for runEntry(). Meanwhile update() finds the flag items
 * by tag and rewrites their labels from the player state. Dragging and the wheel both end in
 * scrollMenuTo(), which keeps the menu in range and remembers its position for the next opening.
 */
#include "Debug/HbdLayerDebugTop.h"

#include "Debug/DebugWidgets.h"
#include "Debug/HbdLayerDebugEnemy.h"
#include "Debug/HbdLayerDebugHero.h"
#include "Debug/HbdLayerDebugItem.h"
#include "Debug/HbdLayerDebugQuest.h"
#include "Debug/HbdLayerDebugSocket.h"
#include "Debug/WebViewTest.h"
#include "Scene/HbdSceneBoot.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"

#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerMouse.h"
#include "engine/EventListenerTouch.h"
#include "engine/FadeIn.h"
#include "engine/FadeOut.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/RepeatForever.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sequence.h"
#include "engine/Touch.h"

#include <array>

namespace velorin {
namespace {

// Indexed by EEntry, so the order here must follow the enum. A list shorter than kEntryCount would
// still compile and leave null pointers at its end.
constexpr std::array<const char*, LayerDebugTop::kEntryCount> kEntryTexts = {
    "Sceneリスタート",      "データ初期化",           "クエストメニュー",
    "アイテムメニュー",     "勇者メニュー",           "敵メニュー",
    "FPS/メモリ表示：ＯＮ", "グリッド表示：ＯＮ",     "あたり判定範囲表示：ＯＮ",
    "バトル画面表示",       "タイトル画面SKIP：ＯＮ", "チュートリアルSKIP：ＯＮ",
    "Package強制DL：ＯＮ",  "WebViewテスト",          "Socket Test",
};

// Ties a menu entry to a debug flag and its two labels. Entry and flag numbers are independent:
// the grid is entry 7 but flag 5.
struct SFlagEntry {
    int entry;
    int flag;
    const char* on;
    const char* off;
};

// In the order the labels are refreshed.
constexpr std::array<SFlagEntry, 7> kFlagEntries = {{
    {LayerDebugTop::EntryGrid, 5, "グリッド表示：ＯＮ", "グリッド表示：ＯＦＦ"},
    {LayerDebugTop::EntryHitRange, 3, "あたり判定範囲表示：ＯＮ", "あたり判定範囲表示：ＯＦＦ"},
    {LayerDebugTop::EntryBattle, 4, "バトル画面強制遷移：ＯＮ", "バトル画面強制遷移：ＯＦＦ"},
    {LayerDebugTop::EntryTitleSkip, 1, "タイトル画面SKIP：ＯＮ", "タイトル画面SKIP：ＯＦＦ"},
    {LayerDebugTop::EntryTutorialSkip, 7, "チュートリアルSKIP：ＯＮ", "チュートリアルSKIP：ＯＦＦ"},
    {LayerDebugTop::EntryPackageDownload, 2, "Package強制DL：ＯＮ", "Package強制DL：ＯＦＦ"},
    {LayerDebugTop::EntryStats, 6, "FPS/メモリ表示：ＯＮ", "FPS/メモリ表示：ＯＦＦ"},
}};

// Searches the table row by row and returns null for an entry that has no flag, such as
// EntryRestart. The pointer refers to the constant table, so it stays valid.
const SFlagEntry* flagEntry(int entry)
{
    for (const SFlagEntry& row : kFlagEntries)
        if (row.entry == entry)
            return &row;
    return nullptr;
}

// Kept outside the layer because closing the menu destroys the menu node, and its position with
// it. All instances share this value, and it starts at zero with each run of the program.
engine::Vec2 g_SavedMenuPosition = engine::Vec2::ZERO;

// Must equal the flag number in the EntryStats row of kFlagEntries. Otherwise the label would show
// one flag while the entry switches another.
constexpr int kStatsFlag = 6;

} // namespace

const char* LayerDebugTop::getEntryText(int entry)
{
    return entry >= 0 && entry < kEntryCount ? kEntryTexts[static_cast<size_t>(entry)] : nullptr;
}

const char* LayerDebugTop::getFlagText(int entry, bool on)
{
    const SFlagEntry* row = flagEntry(entry);
    // The null check comes first because entries without a flag have no row to read a label from.
    return row == nullptr ? nullptr : (on ? row->on : row->off);
}

engine::Vec2 LayerDebugTop::getSavedMenuPosition()
{
    return g_SavedMenuPosition;
}

void LayerDebugTop::resetSavedMenuPosition()
{
    g_SavedMenuPosition = engine::Vec2::ZERO;
}

LayerDebugTop* LayerDebugTop::create()
{
    return debugtools::createLayer<LayerDebugTop>();
}

bool LayerDebugTop::init()
{
    if (!engine::Layer::init())
        return false;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // On a window of 640 by 1136 this places the button at (500, 1111).
    m_DebugButton = debugtools::addCaptionButton(this, std::string("DEBUG") + ":R_2", window.width - 140,
                                                 window.height - 25, [this](engine::Ref* s) { debugButtonCb(s); });
    animeDebugButton(true);
    return true;
}

void LayerDebugTop::onEnter()
{
    engine::Layer::onEnter();
    // The per-frame update() keeps the flag labels current, so it runs just while the layer is on
    // stage; onExit() stops it again.
    scheduleUpdate();
}

void LayerDebugTop::onExit()
{
    unscheduleUpdate();
    engine::Layer::onExit();
}

void LayerDebugTop::debugButtonCb(engine::Ref* /*sender*/)
{
    // m_MenuOpen is set here and not in viewTopMenu(), so a direct call of that method leaves the
    // flag as it was. Closing also saves the player state after the overlay is gone.
    if (m_MenuOpen) {
        m_MenuOpen = false;
        viewTopMenu(false);
        animeDebugButton(true);
        Playdata::getInstance()->save();
    } else {
        m_MenuOpen = true;
        viewTopMenu(true);
        animeDebugButton(false);
    }
}

void LayerDebugTop::animeDebugButton(bool blink)
{
    if (m_DebugButton == nullptr)
        return;
    if (blink) {
        // One round takes four seconds: a second of waiting, a second of fading out, and the same
        // again for fading in. The action never ends by itself, so opening the menu has to stop it
        // before closing starts a new one.
        m_DebugButton->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::DelayTime::create(1.0f), engine::FadeOut::create(1.0f),
                                     engine::DelayTime::create(1.0f), engine::FadeIn::create(1.0f))));
    } else {
        m_DebugButton->stopAllActions();
        // The blink can be stopped in the middle of a fade, so full opacity is restored by hand.
        m_DebugButton->setOpacity(255);
    }
}

void LayerDebugTop::viewTopMenu(bool open)
{
    engine::Director* director = engine::Director::getInstance();
    if (!open) {
        // Clearing each pointer after its removal makes a second close harmless, and the null
        // overlay is what tells the scroll handlers and update() that there is no menu.
        if (m_Overlay != nullptr) {
            m_Overlay->removeAllChildrenWithCleanup(true);
            m_Overlay->removeFromParentAndCleanup(true);
            m_Overlay = nullptr;
        }
        // The listeners are registered for this layer and not for the overlay, so removing the
        // overlay does not take them along.
        if (m_TouchListener != nullptr)
            director->getEventDispatcher()->removeEventListener(m_TouchListener);
        if (m_MouseListener != nullptr)
            director->getEventDispatcher()->removeEventListener(m_MouseListener);
        m_TouchListener = nullptr;
        m_MouseListener = nullptr;
        return;
    }
    if (m_Overlay == nullptr) {
        m_Overlay = engine::Layer::create();
        addChild(m_Overlay, 0);
        // Alpha 200 of 255 leaves the screen behind the menu faintly visible.
        m_Overlay->addChild(engine::LayerColor::create(engine::Color4B(166, 166, 166, 200)));
    }
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    engine::Menu* menu = engine::Menu::create();
    for (int i = 0; i < kEntryCount; ++i) {
        engine::Label* label = engine::Label::createWithSystemFont(
            kEntryTexts[static_cast<size_t>(i)], CmUtil::kFont, 45, engine::Size::ZERO, engine::TextHAlignment::CENTER,
            engine::TextVAlignment::TOP);
        label->setTextColor(engine::Color4B::BLACK);
        engine::MenuItemLabel* item = engine::MenuItemLabel::create(label, [this](engine::Ref* s) { menuCallback(s); });
        // The entry number is stored twice: in the tag, by which update() finds the item, and in
        // the z-order, from which menuCallback() reads it back. The grid entry 7 gets tag 107 and
        // z-order 10007.
        item->setTag(kFirstItemTag + i);
        // Rows stand 90 units apart, counted from the top. With a visible height of 1136 and
        // origin 0, the first row lies at 1046 and the last, i = 14, at 1136 - 1350 = -214, below
        // the screen until the menu is scrolled up.
        item->setPosition(
            engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height - static_cast<float>(i + 1) * 90.0f));
        menu->addChild(item, kFirstEntryZ + i);
    }
    menu->setContentSize(engine::Size(visible.width, kMenuHeight));
    // Opens the menu where the last in-range scroll left it.
    menu->setPosition(g_SavedMenuPosition);
    menu->setTag(kMenuTag);
    m_Overlay->addChild(menu);

    m_TouchListener = engine::EventListenerTouchOneByOne::create();
    // Touches this listener takes are kept from those behind it, so a drag on the menu does not
    // also work the screen below.
    m_TouchListener->setSwallowTouches(true);
    m_TouchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    m_TouchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_TouchListener, this);
    m_MouseListener = engine::EventListenerMouse::create();
    m_MouseListener->onMouseScroll = [this](engine::Event* e) { onMouseScroll(e); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_MouseListener, this);
}

float LayerDebugTop::scrollLimit() const
{
    // The farthest the menu can move up. For a visible height of 1136 that is 1440 - 1136 = 304,
    // which lifts the last row from -214 to 90.
    return kMenuHeight - engine::Director::getInstance()->getVisibleSize().height;
}

// Moves the menu to newY, held between 0 and scrollLimit(). Only a position within the range, ends
// included, is remembered for the next opening and, for a drag, becomes the new touch start. With
// a limit of 304, the menu at 290 and the start at 500, a finger at 530 asks for 320 and gets 304,
// while the start stays at 500. The menu then moves back down once the finger drops below 500.
void LayerDebugTop::scrollMenuTo(float newY, bool followTouch, const engine::Vec2& touchAt)
{
    engine::Node* menu = m_Overlay != nullptr ? m_Overlay->getChildByTag(kMenuTag) : nullptr;
    if (menu == nullptr)
        return;
    const float limit = scrollLimit();
    if (newY < 0) {
        menu->setPosition(engine::Vec2(0, 0));
    } else if (newY > limit) {
        menu->setPosition(engine::Vec2(0, limit));
    } else {
        menu->setPosition(engine::Vec2(menu->getPositionX(), newY));
        // The start follows the finger so that the next move adds just the new distance, not the
        // whole drag again.
        if (followTouch)
            m_TouchStart = touchAt;
        g_SavedMenuPosition = menu->getPosition();
    }
}

bool LayerDebugTop::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    m_TouchStart = touch->getLocation();
    // Returning true claims the touch, which is what makes the following moves arrive.
    return true;
}

void LayerDebugTop::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/)
{
    engine::Node* menu = m_Overlay != nullptr ? m_Overlay->getChildByTag(kMenuTag) : nullptr;
    if (menu == nullptr)
        return;
    const engine::Vec2 at = touch->getLocation();
    // With the menu at 100, the start at 500 and the finger now at 540, the menu goes to 140 and
    // the start to 540.
    scrollMenuTo(menu->getPositionY() + (at.y - m_TouchStart.y), true, at);
}

void LayerDebugTop::onMouseScroll(engine::Event* event)
{
    engine::Node* menu = m_Overlay != nullptr ? m_Overlay->getChildByTag(kMenuTag) : nullptr;
    if (menu == nullptr || event == nullptr)
        return;
    // Six units per unit of wheel movement. The touch start is left alone, so the zero vector
    // passed along is not used.
    scrollMenuTo(menu->getPositionY() + event->getScrollY() * 6.0f, false, engine::Vec2::ZERO);
}

void LayerDebugTop::update(float dt)
{
    engine::Layer::update(dt);
    engine::Node* menu = m_Overlay != nullptr ? m_Overlay->getChildByTag(kMenuTag) : nullptr;
    if (menu == nullptr)
        return;
    const Playdata* pd = Playdata::getInstance();
    // Reading the flags anew each frame means no code that changes one has to refresh its label,
    // wherever the change comes from.
    for (const SFlagEntry& row : kFlagEntries) {
        // The cast yields null for a missing item or one of another type, and that row is then
        // skipped.
        auto* item = dynamic_cast<engine::MenuItemLabel*>(menu->getChildByTag(kFirstItemTag + row.entry));
        if (item != nullptr && item->getChildrenCount() > 0)
            item->setString(pd->getDebugFlag(row.flag) ? row.on : row.off);
    }
}

void LayerDebugTop::menuCallback(engine::Ref* sender)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node == nullptr)
        return;
    // The z-order carries the entry number, so changing an item's z-order would make it run a
    // different entry.
    runEntry(node->getLocalZOrder() - kFirstEntryZ);
}

void LayerDebugTop::toggleFlag(int flag)
{
    Playdata* pd = Playdata::getInstance();
    pd->setDebugFlag(flag, !pd->getDebugFlag(flag));
    pd->save();
}

// Carries out one entry; a number outside the enum does nothing. The cheat layers are added at
// kSubLayerZ, above the overlay at 0, and the menu stays open beneath them.
void LayerDebugTop::runEntry(int entry)
{
    engine::Director* director = engine::Director::getInstance();
    switch (entry) {
    case EntryRestart:
        Sound::getInstance()->stopBgm();
        director->replaceScene(SceneBoot::createScene(CmMenuNone, false));
        break;
    case EntryClearData:
        Playdata::getInstance()->clearData();
        debugtools::playSe(15);
        break;
    case EntryQuestMenu: addChild(LayerDebugQuest::create(), kSubLayerZ); break;
    case EntryItemMenu: addChild(LayerDebugItem::create(), kSubLayerZ); break;
    case EntryHeroMenu: addChild(LayerDebugHero::create(), kSubLayerZ); break;
    case EntryEnemyMenu: addChild(LayerDebugEnemy::create(), kSubLayerZ); break;
    case EntryStats:
        toggleFlag(kStatsFlag);
        // Reads the flag back after the toggle, so the display follows the stored value.
        director->setDisplayStats(Playdata::getInstance()->getDebugFlag(kStatsFlag));
        break;
    case EntryGrid:
    case EntryHitRange:
    case EntryBattle:
    case EntryTitleSkip:
    case EntryTutorialSkip:
    // Dereferenced without a check, so each entry listed in these cases needs a row in
    // kFlagEntries.
    case EntryPackageDownload: toggleFlag(flagEntry(entry)->flag); break;
    // Pushed and not replaced, so that the test scene's BACK button can pop it and return to this
    // one.
    case EntryWebViewTest: director->pushScene(WebViewTestScene::createScene()); break;
    case EntrySocketTest: addChild(LayerDebugSocket::create(), kSubLayerZ); break;
    default: break;
    }
}

void LayerDebugTop::viewEditBox(const std::string& placeholder)
{
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    engine::Scale9Sprite* frame = engine::Scale9Sprite::create("edhit_frame1.9.png", engine::Rect(60, 60, 2, 2));
    // The box is as large as the visible area and centred on it; when it cannot be created,
    // nothing is added.
    engine::EditBox* box = engine::EditBox::create(visible, frame);
    if (box == nullptr)
        return;
    box->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    box->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    box->setPlaceHolder(placeholder);
    box->setFont(CmUtil::kFont, 14);
    box->setPlaceholderFont(CmUtil::kFont, 14);
    box->setFontColor(engine::Color3B::BLACK);
    box->setPlaceholderFontColor(engine::Color3B::BLACK);
    box->setInputMode(engine::EditBox::InputMode::ANY);
    box->setDelegate(this);
    addChild(box);
}

void LayerDebugTop::editBoxReturn(engine::EditBox* box)
{
    // The text is not read: the end of input is merely logged.
    engine::Log::write("editBox %p was returned !", static_cast<void*>(box));
}

} // namespace velorin
