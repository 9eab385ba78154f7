#pragma once

// The menu chrome of the menu screens: six footer tabs that switch screens, the today's-gold
// window and the user status window (own hero, name, rank, stamina, experience, gold, gems) on
// the overlay layer, and the party window with the active deck's heroes and an optional
// friend's hero on the base layer. The scene base builds it for its menu chrome kind, refreshes
// it every frame and hands the tab presses to its tab operations through the host.

#include "System/HbdPlaydataRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class MenuItemSprite;
class Node;
class Ref;
} // namespace engine

namespace velorin {

// What the chrome asks of its screen: the tab operations, and whether the party blocks may keep
// alternating between level and hit points.
class MenuChromeHost {
public:
    virtual ~MenuChromeHost() = default;
    virtual void clickTabHome() = 0;
    virtual void clickTabMission() = 0;
    virtual void clickTabBar() = 0;
    virtual void clickTabBlacksmith() = 0;
    virtual void clickTabShop() = 0;
    virtual void clickTabOther() = 0;
    virtual bool getCycleChenge() const = 0;
};

class MenuChrome {
public:
    MenuChrome() = default;
    ~MenuChrome();
    MenuChrome(const MenuChrome&) = delete;
    MenuChrome& operator=(const MenuChrome&) = delete;

    // Node tags.
    static constexpr int kTabHome = 47; // the tab menu and its first tab; tabs 47 to 52
    static constexpr int kTabCount = 6;
    static constexpr int kTodayGoldWindow = 53;
    static constexpr int kTodayGoldButton = 54;
    static constexpr int kTodayGoldText = 41;
    static constexpr int kStatusWindow = 55;
    static constexpr int kGoldIcon = 56;
    static constexpr int kGemIcon = 57;
    static constexpr int kExpIcon = 58;
    static constexpr int kExpFrame = 59;
    static constexpr int kStaminaIcon = 60;
    static constexpr int kStaminaFrame = 61;
    static constexpr int kGoldText = 42;
    static constexpr int kGemText = 65;
    static constexpr int kNameText = 66;
    static constexpr int kRankText = 67;
    static constexpr int kExpBar = 68;
    static constexpr int kStaminaBar = 69;
    static constexpr int kStaminaText = 70;
    static constexpr int kFullTankText = 71;
    static constexpr int kPartyWindow = 62;
    static constexpr int kFigure = 28;     // places 1 to 3: 28 to 30
    static constexpr int kFigureText = 36; // 36 to 38
    static constexpr int kFriendFigure = 31;
    static constexpr int kFriendText = 39;

    // The share of the experience bar: how far `exp` is into a level that needs `need`. Full at
    // the last level (need 0); experience beyond the need (a server value past the local table)
    // fills the bar, never wraps it.
    static int expBarPercent(int64_t exp, int64_t need);

    // Builds everything on the two layers; the host gets the tab presses.
    void build(engine::Node* overlay, engine::Node* base, MenuChromeHost* host);
    // The per-frame refresh.
    void updateBaseUI();
    void updateEng();
    void updateExp();
    void setScore(int64_t gold);
    void setCoin(int64_t gold);
    void setJem(int64_t gems);
    void setName(const std::string& name);

    // ---- Footer tabs (index 0 home, 1 quest selection, 2 tavern, 3 blacksmith, 4 shop, 5 other) ----
    // Sets the scene start index to 0 and calls the host's operation of the tab.
    void tabButtonCb(engine::Ref* sender, int tag);
    // The tab of the screen shows its "_on" picture, disabled; the others are enabled. An index
    // outside 0 to 5 enables all six.
    void initSelectTabTogglebutton(int index);
    // Enables all six, then disables the listed ones; with allOff all six are disabled and the
    // unlisted ones look selected. Indices outside 0 to 5 are ignored.
    void selectDisableTabTogglebutton(const std::vector<int>& indices, bool allOff);
    // Enables or disables every tab but the one with the tag.
    void setTabButtonIs(bool enabled, int tag);
    engine::MenuItemSprite* getTab(int index) const;

    // ---- Party window ----
    void updateBaseHeroDeck();
    void addHeroDeckBlock(int place);
    // The blocks in their level form, then alternating with hit points every 3 seconds while the
    // host allows it.
    void updateBaseHeroDeckOfLevel();
    void addHeroDeckBlockOfLevel(int place);
    void cycleHeroDeckLevelHp();
    void addFriendCharacter(const SPlaydataFriend& helper);
    // Entry n of the API client's helper candidates; nothing for an n outside the list.
    void addFriendCharacter(int n);
    void removeFriendCharacter();
    void setVisibleHeroDeckWindow(bool visible);
    engine::Node* getDeckWindow() const;

    engine::Node* getStatusWindow() const;
    engine::Node* getTodayGoldWindow() const;
    bool getLevelHpToggle() const { return m_LevelHpToggle; }

private:
    void buildTabs();
    void buildTodayGoldWindow();
    void buildStatusWindow();
    void addDeckBlock(int place, bool levelForm);
    void addBlock(const SPlaydataHero& hero, float x, int figureTag, int textTag, bool levelForm);
    void setText(engine::Node* parent, int tag, const std::string& text);

    engine::Node* m_Overlay = nullptr; // retained
    engine::Node* m_Base = nullptr;    // retained
    MenuChromeHost* m_Host = nullptr;
    bool m_LevelHpToggle = false;
};

} // namespace velorin
