/*
 * Builds the frame of the menu screens on two layers and keeps its numbers current. The build step
 * retains both layers, puts the tab menu and the windows on them by tag, then fills the windows
 * with icons, bars and labels. No pointers to those child nodes are kept: later calls find them
 * again by tag, starting from the layers, and skip what is missing. The numbers come from the
 * shared Playdata and are copied into labels and bars on refresh. A tab press runs through one
 * callback to the host, while the tab selection methods only switch the items between enabled and
 * disabled.
 */
#include "Layer/Chrome/MenuChrome.h"

#include "System/Character/HbdCharacter.h"
#include "System/FigurePictures.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/WindowLabels.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <array>

namespace velorin {

namespace {

const auto& localized = WindowLabels::localized;
const engine::Color3B kStaminaColor(64, 255, 160);

// Index 2 with "_on.png" gives "commn_button_main_02_on.png". The zero is part of the fixed text,
// so the names fit one-digit indices.
std::string tabPicture(int index, const char* suffix)
{
    return "commn_button_main_0" + std::to_string(index) + suffix;
}

// A picture placed by its top-left corner at (x, y) from the window's top-left corner, then
// anchored at its centre.
engine::Sprite* placeInWindow(engine::Node* window, const std::string& name, float x, float y, int tag, int z = 1)
{
    // The lookup takes a name without extension here, unlike the direct makeSprite calls below,
    // which pass the full file name.
    engine::Sprite* sprite = FlashConvert::makeSprite(FlashConvert::imageName(name));
    if (sprite == nullptr || window == nullptr)
        return nullptr;
    FlashConvert* placer = FlashConvert::getInstance();
    // The window's height is passed along because y is given from the top edge, while node
    // positions inside the window count from the bottom.
    placer->convertSwfToNode(sprite, window->getContentSize().height, x, y, 1, 1);
    placer->changeAnchorPointCenter(sprite);
    window->addChild(sprite, z, tag);
    return sprite;
}

// Adds an empty horizontal bar over a frame picture, as the frame's child, so it moves and hides
// with the frame. Returns null when the picture or the frame is missing.
engine::ProgressTimer* addBar(engine::Node* frame, const char* picture, int tag)
{
    engine::Sprite* sprite = FlashConvert::makeSprite(picture);
    engine::ProgressTimer* bar = sprite != nullptr ? engine::ProgressTimer::create(sprite) : nullptr;
    if (bar == nullptr || frame == nullptr)
        return nullptr;
    bar->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint x 0 with a change rate of (1, 0) makes the bar grow from its left end to the right
    // at full height.
    bar->setMidpoint(engine::Vec2(0, 0));
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setAnchorPoint(engine::Vec2(0, 0));
    bar->setPosition(0, 0);
    bar->setPercentage(0);
    frame->addChild(bar, 1, tag);
    return bar;
}

// The x of the node's right side in its parent, whatever the anchor: a node at 430 with width 40
// and anchor 0.5 ends at 450, with anchor 0 at 470. Scale is not counted.
float rightEdge(const engine::Node* node)
{
    return node->getPositionX() + node->getContentSize().width * (1 - node->getAnchorPoint().x);
}

// The counterpart for the left side: the same node at 430 with anchor 0.5 starts at 410.
float leftEdge(const engine::Node* node)
{
    return node->getPositionX() - node->getContentSize().width * node->getAnchorPoint().x;
}

} // namespace

MenuChrome::~MenuChrome()
{
    // The party window's timer holds a pointer to this object, and the window can outlive it, so
    // the timer is stopped first. The window is reached through the base layer, so this has to
    // come before the release. The key must stay the same text as the one used for scheduling.
    if (engine::Node* party = getDeckWindow())
        party->unschedule("cycleHeroDeckLevelHp");
    if (m_Overlay != nullptr)
        m_Overlay->release();
    if (m_Base != nullptr)
        m_Base->release();
}

// Works from the part still missing, so the division rounds progress up: exp 50 of 200 gives 100 -
// 150 * 100 / 200 = 25, while exp 1 of 1000 gives 100 - 99 = 1 rather than 0. For the same reason
// 999 of 1000 already reads 100.
int MenuChrome::expBarPercent(int64_t exp, int64_t need)
{
    // Also keeps the division below from dividing by zero.
    if (need <= 0)
        return 100;
    // Negative experience counts as 0 and gives 0 percent; anything above the need counts as the
    // need and gives 100.
    const int64_t inLevel = std::clamp<int64_t>(exp, 0, need);
    return static_cast<int>(100 - (need - inLevel) * 100 / need);
}

void MenuChrome::build(engine::Node* overlay, engine::Node* base, MenuChromeHost* host)
{
    // With either layer missing, nothing changes: layers and host from an earlier build stay in
    // place.
    if (overlay == nullptr || base == nullptr)
        return;
    // The new layers are retained before the old ones are released. If the same layer is passed
    // again, releasing first could drop its last reference and destroy it.
    overlay->retain();
    base->retain();
    if (m_Overlay != nullptr)
        m_Overlay->release();
    if (m_Base != nullptr)
        m_Base->release();
    m_Overlay = overlay;
    m_Base = base;
    m_Host = host;

    // The windows must be on their layers before the fill methods below run, since those find
    // their window by tag and return early without it.
    buildTabs();
    std::array<SSwfLayout, 2> windows{};
    windows[0].name = "commn_window_04";
    windows[0].x = 120;
    windows[0].y = 10;
    windows[0].tag = kTodayGoldWindow;
    windows[1].name = "commn_window_05";
    windows[1].x = 10;
    windows[1].y = 75;
    windows[1].tag = kStatusWindow;
    FlashConvert::getInstance()->addSwfLayout(windows.data(), 2, m_Overlay);
    SSwfLayout party;
    party.name = "commn_window_00";
    party.x = 10;
    party.y = 195;
    party.tag = kPartyWindow;
    FlashConvert::getInstance()->addSwfLayout(&party, 1, m_Base);
    buildTodayGoldWindow();
    buildStatusWindow();
    // The party starts in its hit point form; the alternating level form has to be asked for
    // separately.
    updateBaseHeroDeck();
}

void MenuChrome::buildTabs()
{
    std::array<SSwfLayout, kTabCount> tabs{};
    for (int i = 0; i < kTabCount; ++i) {
        SSwfLayout& tab = tabs[static_cast<size_t>(i)];
        tab.name = "commn_button_main_0" + std::to_string(i);
        // The tabs stand 104 apart from x 8, so the last one, index 5, is at 528 and has tag 52.
        tab.x = 8.0f + 104.0f * static_cast<float>(i);
        tab.y = 1018;
        tab.tag = kTabHome + i;
        // Copied into a local so the callback holds the number itself; the layout array is gone
        // when this method returns. The callback also holds this object, which must therefore live
        // as long as the tabs can be pressed.
        const int tag = tab.tag;
        tab.callback = [this, tag](engine::Ref* sender) { tabButtonCb(sender, tag); };
    }
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(tabs.data(), kTabCount, m_Overlay, 0, false);
}

void MenuChrome::buildTodayGoldWindow()
{
    engine::Node* window = getTodayGoldWindow();
    if (window == nullptr)
        return;
    if (engine::Sprite* picture = FlashConvert::makeSprite("commn_top_todaysmile.png")) {
        // The button gets no press callback here. It and its menu share one tag, which works
        // because they have different parents: look up the menu in the window, then the button in
        // the menu.
        auto* button = engine::MenuItemSprite::create(picture, nullptr);
        FlashConvert* placer = FlashConvert::getInstance();
        placer->convertSwfToNode(button, window->getContentSize().height, 130, 25, 1, 1);
        placer->changeAnchorPointCenter(button);
        button->setTag(kTodayGoldButton);
        engine::Menu* menu = engine::Menu::create(button);
        menu->setPosition(0, 0);
        window->addChild(menu, 1, kTodayGoldButton);
    }
    const engine::Size size = window->getContentSize();
    // Anchored at its right edge, so a longer number grows to the left and its end stays 70 from
    // the window's right side.
    WindowLabels::addLabel(window, std::to_string(Playdata::getInstance()->getValTodayGold()), 30,
                           engine::Vec2(1, 0.5f), engine::Vec2(size.width - 70, size.height / 2 + 2), kTodayGoldText);
}

void MenuChrome::buildStatusWindow()
{
    engine::Node* window = getStatusWindow();
    if (window == nullptr)
        return;
    struct Piece {
        const char* name;
        float x;
        float y;
        int tag;
    };
    // Frames and icons go in first because the texts below take their positions from them.
    static const std::array<Piece, 6> pieces{{
        {"commn_top_eng", 100, 155, kStaminaIcon},
        {"commn_top_engbar_00", 160, 160, kStaminaFrame},
        {"commn_top_exp", 100, 125, kExpIcon},
        {"commn_top_expbar_00", 160, 130, kExpFrame},
        {"commn_top_icon_jem", 430, 115, kGemIcon},
        {"commn_top_icon_mile", 430, 85, kGoldIcon},
    }};
    for (const Piece& piece : pieces)
        placeInWindow(window, piece.name, piece.x, piece.y, piece.tag);
    Playdata* playdata = Playdata::getInstance();
    const engine::Size size = window->getContentSize();
    // The portrait gets no tag and none of the refresh methods touch it, so it keeps the hero
    // number read here.
    if (engine::Sprite* figure = FigurePictures::makePortrait(CharKindHero, playdata->getUserHeroNo())) {
        figure->setPosition(58, size.height / 2 + 12);
        window->addChild(figure, 1);
    }
    const engine::Vec2 left(0, 0.5f);
    // A text is added only when its icon exists, since the icon gives it its place. The gold text
    // takes the icon's visibility, so the two show or hide together.
    if (engine::Node* gold = window->getChildByTag(kGoldIcon)) {
        WindowLabels::addLabel(window, std::to_string(playdata->getValGold()), 25, left,
                               engine::Vec2(rightEdge(gold) + 20, gold->getPositionY()), kGoldText);
        gold->setVisible(playdata->getIsGoldShow());
        window->getChildByTag(kGoldText)->setVisible(playdata->getIsGoldShow());
    }
    if (engine::Node* gem = window->getChildByTag(kGemIcon)) {
        // When the gem count is not to be shown, the text reads 0 instead of being hidden, as in
        // the later refresh.
        WindowLabels::addLabel(window, std::to_string(playdata->getIsChargeShow() ? playdata->getValCharge() : 0), 25,
                               left, engine::Vec2(rightEdge(gem) + 20, gem->getPositionY()), kGemText);
    }
    if (engine::Node* expIcon = window->getChildByTag(kExpIcon)) {
        WindowLabels::addLabel(window, playdata->getUserName(), 25, left,
                               engine::Vec2(leftEdge(expIcon) + 7, expIcon->getPositionY() + 30), kNameText);
    }
    engine::Node* expFrame = window->getChildByTag(kExpFrame);
    engine::Node* staminaFrame = window->getChildByTag(kStaminaFrame);
    if (expFrame != nullptr) {
        WindowLabels::addLabel(window, localized("word_rank") + std::to_string(playdata->getValLevel()), 25,
                               engine::Vec2(1, 0.5f),
                               engine::Vec2(rightEdge(expFrame) + 5, expFrame->getPositionY() + 30), kRankText)
            ->setColor(engine::Color3B::YELLOW);
        // The bar starts at 0 and is not filled by this method; the first updateExp sets it.
        addBar(expFrame, "commn_top_expbar_01.png", kExpBar);
    }
    if (staminaFrame != nullptr)
        addBar(staminaFrame, "commn_top_engbar_01.png", kStaminaBar);
    engine::Node* staminaIcon = window->getChildByTag(kStaminaIcon);
    if (staminaIcon != nullptr && staminaFrame != nullptr) {
        // The two stamina texts meet at the frame's x: the count is right-anchored and ends there,
        // the rest time starts 5 further right. Neither moves the other as its length changes.
        const float centre = staminaFrame->getPositionX();
        const float y = staminaIcon->getPositionY() + 2;
        WindowLabels::addLabel(window, "", 20, engine::Vec2(1, 0.5f), engine::Vec2(centre, y), kStaminaText)
            ->setColor(kStaminaColor);
        WindowLabels::addLabel(window, "", 20, left, engine::Vec2(centre + 5, y), kFullTankText)
            ->setColor(kStaminaColor);
    }
    // Comes last because it writes into the stamina labels and the bar, which must exist by then.
    updateEng();
}

// A missing parent, a missing child or a child that is not a label is skipped, so the setters can
// be called before the windows are built.
void MenuChrome::setText(engine::Node* parent, int tag, const std::string& text)
{
    auto* label = parent != nullptr ? dynamic_cast<engine::Label*>(parent->getChildByTag(tag)) : nullptr;
    if (label != nullptr)
        label->setString(text);
}

// This and the next two setters change just the label, not Playdata. The next updateBaseUI puts
// the stored value back.
void MenuChrome::setScore(int64_t gold)
{
    setText(getTodayGoldWindow(), kTodayGoldText, std::to_string(gold));
}

void MenuChrome::setCoin(int64_t gold)
{
    setText(getStatusWindow(), kGoldText, std::to_string(gold));
}

void MenuChrome::setJem(int64_t gems)
{
    setText(getStatusWindow(), kGemText, std::to_string(gems));
}

// updateBaseUI does not refresh the name, so a changed user name shows up only through this call.
void MenuChrome::setName(const std::string& name)
{
    setText(getStatusWindow(), kNameText, name);
}

void MenuChrome::updateBaseUI()
{
    Playdata* playdata = Playdata::getInstance();
    setScore(playdata->getValTodayGold());
    if (engine::Node* window = getStatusWindow()) {
        // Visibility is read again on each refresh, so the gold icon and its text follow a change
        // of the setting without a rebuild.
        const bool showGold = playdata->getIsGoldShow();
        for (int tag : {kGoldIcon, kGoldText})
            if (engine::Node* node = window->getChildByTag(tag))
                node->setVisible(showGold);
    }
    setCoin(playdata->getValGold());
    setJem(playdata->getIsChargeShow() ? playdata->getValCharge() : 0);
    updateEng();
    updateExp();
}

// Writes the count as "current/maximum", the rest time after its localized caption, and the bar
// from Playdata's own percentage. Label and bar are looked up separately, so one missing does not
// stop the others.
void MenuChrome::updateEng()
{
    engine::Node* window = getStatusWindow();
    if (window == nullptr)
        return;
    Playdata* playdata = Playdata::getInstance();
    const int percent = playdata->getStaminaPercent();
    setText(window, kStaminaText,
            std::to_string(playdata->getValStamina()) + "/" + std::to_string(playdata->getValStaminaMax()));
    setText(window, kFullTankText, localized("word_full_tank") + playdata->getStaminaRestTime());
    engine::Node* frame = window->getChildByTag(kStaminaFrame);
    if (auto* bar =
            frame != nullptr ? dynamic_cast<engine::ProgressTimer*>(frame->getChildByTag(kStaminaBar)) : nullptr)
        bar->setPercentage(static_cast<float>(percent));
}

void MenuChrome::updateExp()
{
    engine::Node* window = getStatusWindow();
    if (window == nullptr)
        return;
    Playdata* playdata = Playdata::getInstance();
    const int check = playdata->getUserExpPointCheck();
    // A check value of -1 means there is none, and the stored experience is used. Any other value
    // wins, 0 included.
    const int64_t exp = check != -1 ? check : static_cast<int64_t>(playdata->getValNextExp());
    const int level = playdata->getValLevel();
    // The need belongs to the current level, so level and experience have to be read in the same
    // refresh for the bar and the rank text to agree.
    const int64_t need = CmUtil::getUserNextLevelExp(level);
    engine::Node* frame = window->getChildByTag(kExpFrame);
    if (auto* bar = frame != nullptr ? dynamic_cast<engine::ProgressTimer*>(frame->getChildByTag(kExpBar)) : nullptr)
        bar->setPercentage(static_cast<float>(expBarPercent(exp, need)));
    setText(window, kRankText, localized("word_rank") + std::to_string(level));
}

void MenuChrome::tabButtonCb(engine::Ref*, int tag)
{
    // Reset before the host is called, so a scene the host starts from here sees index 0. It
    // happens without a host too.
    Playdata::getInstance()->setSceneStartIndex(0);
    if (m_Host == nullptr)
        return;
    // The tag minus the first tab's tag gives the index: 49 - 47 = 2 calls clickTabBar. Tags
    // outside the six tabs call nothing.
    switch (tag - kTabHome) {
    case 0: m_Host->clickTabHome(); break;
    case 1: m_Host->clickTabMission(); break;
    case 2: m_Host->clickTabBar(); break;
    case 3: m_Host->clickTabBlacksmith(); break;
    case 4: m_Host->clickTabShop(); break;
    case 5: m_Host->clickTabOther(); break;
    default: break;
    }
}

// Two lookups: the menu on the overlay, then the item inside it. Menu and first tab share tag 47,
// which is not ambiguous because the search covers one parent's direct children at a time. Null
// before the build or for an index outside the range.
engine::MenuItemSprite* MenuChrome::getTab(int index) const
{
    if (m_Overlay == nullptr || index < 0 || index >= kTabCount)
        return nullptr;
    engine::Node* menu = m_Overlay->getChildByTag(kTabHome);
    return menu != nullptr ? dynamic_cast<engine::MenuItemSprite*>(menu->getChildByTag(kTabHome + index)) : nullptr;
}

void MenuChrome::initSelectTabTogglebutton(int index)
{
    for (int j = 0; j < kTabCount; ++j) {
        engine::MenuItemSprite* tab = getTab(j);
        if (tab == nullptr)
            continue;
        if (j == index) {
            // The selected look is the item's disabled picture, so it appears once the tab is
            // disabled. If the picture cannot be made, the tab is still disabled, with the
            // disabled look it had.
            if (engine::Sprite* selected = FlashConvert::makeSprite(tabPicture(j, "_on.png")))
                tab->setDisabledImage(selected);
            tab->setEnabled(false);
        } else {
            tab->setEnabled(true);
        }
    }
}

// With {2} and allOff false, tab 2 is disabled and the other five can be pressed. With {2} and
// allOff true, none can be pressed, and the five tabs other than 2 get the "_on" picture.
void MenuChrome::selectDisableTabTogglebutton(const std::vector<int>& indices, bool allOff)
{
    const auto listed = [&](int j) { return std::find(indices.begin(), indices.end(), j) != indices.end(); };
    for (int j = 0; j < kTabCount; ++j) {
        engine::MenuItemSprite* tab = getTab(j);
        if (tab == nullptr)
            continue;
        tab->setEnabled(true);
        if (!allOff) {
            tab->setEnabled(!listed(j));
            continue;
        }
        if (!listed(j)) {
            if (engine::Sprite* selected = FlashConvert::makeSprite(tabPicture(j, "_on.png")))
                tab->setDisabledImage(selected);
        }
        tab->setEnabled(false);
    }
}

void MenuChrome::setTabButtonIs(bool enabled, int tag)
{
    for (int j = 0; j < kTabCount; ++j) {
        engine::MenuItemSprite* tab = getTab(j);
        // Compares node tags, 47 to 52, not indices. The matching tab keeps its state; a tag that
        // belongs to no tab makes the change apply to all six.
        if (tab != nullptr && tab->getTag() != tag)
            tab->setEnabled(enabled);
    }
}

// The window getters search their layer on each call and return null until the layer is set and
// holds the window, so callers have to check the result.
engine::Node* MenuChrome::getStatusWindow() const
{
    return m_Overlay != nullptr ? m_Overlay->getChildByTag(kStatusWindow) : nullptr;
}

engine::Node* MenuChrome::getTodayGoldWindow() const
{
    return m_Overlay != nullptr ? m_Overlay->getChildByTag(kTodayGoldWindow) : nullptr;
}

engine::Node* MenuChrome::getDeckWindow() const
{
    return m_Base != nullptr ? m_Base->getChildByTag(kPartyWindow) : nullptr;
}

} // namespace velorin
