#pragma once

// Static helpers shared by the screens, so that every window opens, closes, slides, flashes and
// guards its buttons alike, and the game rules several screens share: the experience tables of
// heroes and of the player, gems for missing gold, the synthesis cost, the store product ids, the
// text of an SNS post and the tutorial's dummy helpers. No state of its own.
//
// Sources: HbdCommnUtilityFormula (rules), HbdCommnUtilityAction (window actions, attention
// loops, flashes), HbdCommnUtilityGuard (touch and button guards), HbdCommnUtilityLayout
// (sprites, labels, small layout pieces, text lookups).
//
// A null node is a logged no-op everywhere (builders give null).

#include "Platform/PifTypes.h"
#include "System/HbdPlaydataRecords.h"

#include "engine/Geometry.h"
#include "engine/Widget.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class EventListenerTouchOneByOne;
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Button;
class Ref;
class ScrollView;
class Sprite;
} // namespace engine

class CustomText;
class Dialog;
namespace velorinengine {
struct SMissionData;
}
struct SPlaydataQuest;

// The purchase window's description.
struct SBuyInfo {
    int32_t itemNo = 0;    // consumable shown for kind 2
    int32_t kind = 0;      // 1 stamina recovery, 2 consumable, 3 hero places, 4 material places
    int32_t moneyKind = 0; // 1 gold; any other value gems
    int32_t haveNum = 0;   // the currency held
    int32_t price = 0;     // the currency needed
};

// Which list a sort window sorts.
enum ESortTargetType : int32_t { SortTargetHero = 1, SortTargetMaterial = 2 };

class CmUtil {
public:
    using Callback = std::function<void()>;

    CmUtil() = delete;

    // ---- Window actions (seconds) ----
    static constexpr int kGrayoutTag = 2300006;
    static constexpr int kGrayoutZ = 3000;
    static constexpr float kOverlayGlobalZ = 1000000.0f;
    static engine::Color4B getLayerGrayoutColor() { return engine::Color4B(0, 0, 0, 180); }
    // Scale 0.001 at once, back-out to 1 in 0.3 s, then the callback. With a grey-out parent, a
    // screen-sized grey layer (tag 2300006, z 3000) goes into it first; it stays until removed.
    static void runOpenPopupWindowAction(engine::Node* node, const Callback& done, engine::Node* grayoutParent);
    // Back-in to 0.001 in 0.3 s, then the callbacks in order; the node is not removed here.
    static void runClosePopupWindowAction(engine::Node* node, const Callback& first, const Callback& second = {});
    // Moves by offset along x at once, then back in 0.2 s, then the callback.
    static void runSideInWindowAction(engine::Node* node, const Callback& done, int offset);
    // 640 to the left in 0.2 s, then the callbacks.
    static void runSideOutWindowAction(engine::Node* node, const Callback& first, const Callback& second = {});
    // 640 to the right in 0.2 s, then the callback.
    static void runSideOutReverseWindowAction(engine::Node* node, const Callback& done);
    // To x + 640 in 0.2 s, then the callbacks.
    static void runSideInReverseWindowAction(engine::Node* node, const Callback& first, const Callback& second = {});
    // The next-text icon (2800011) in the window (2800009) of a dialog blinks forever, 1 s period.
    static void runDialogImgNextPage(engine::Node* dialog);

    // ---- Attention loops (forever, until the node's actions stop) ----
    static void runSideLoopAction(engine::Node* node);
    static void runUpDownAction(engine::Node* node);
    static void runFatAction(engine::Node* node);
    static void runSmallFatAction(engine::Node* node);
    // Direction 0 left, 1 right, 2 up, 3 down: a 15 px nudge; any other direction does nothing.
    static void runSideLoopAction(engine::Node* node, int direction);

    // ---- Screen flashes: an overlay of the colour's tint over the node, drawn above all ----
    static void flashWindow(engine::Node* node, const engine::Color4B& color);
    static void flashWindow(engine::Node* node, const engine::Color4B& color, int count);
    static void flashWindow(engine::Node* node, const engine::Color4B& color, int count, float interval);
    static void fadeWindow(engine::Node* node, const engine::Color4B& color, float time, const Callback& done);

    // ---- Touch and button guards ----
    // The node takes every touch that reaches it (swallowing, scene-graph priority); nodes drawn
    // above it still get theirs first, nothing beneath gets any.
    static void touchEnableThisOnly(engine::Node* node);
    static void touchEnableThisOnlyRelease(engine::Node* node);
    // The same listener, neither swallowing nor registered.
    static engine::EventListenerTouchOneByOne* getSimpleTouchListener(engine::Node* node);
    static engine::MenuItem* getSwfConvBtn(engine::Node* parent, int tag);
    static void chgSwfConvBtn(engine::Node* parent, int tag);
    static void disableSwfConvBtn(engine::Node* parent, int tag);
    static void enableSwfConvBtn(engine::Node* parent, int tag);
    // Locks keep the normal look: the disabled picture takes the normal one's frame. A lock of a
    // locked (disabled) item and a free of a free item change nothing, so a second lock never
    // shows the old disabled picture.
    static void buttonLock(engine::MenuItem* item);
    static void buttonFree(engine::MenuItem* item);
    // The double-tap guard of every button callback: lock now, free after the delay (> 0).
    static void buttonLockFree(engine::Ref* sender, float delay);

    // ---- Sprites, labels, small layout pieces ----
    static constexpr const char* kFont = "MTLmr3m";
    // From the sprite-frame cache, else from the file; null when neither exists.
    static engine::Sprite* getSprite(const std::string& name);
    static engine::Label* setWindowTitleLabel(engine::Node* node, const std::string& text, bool isKey);
    static void makeLayoutTitle(engine::Node* titleSprite, engine::Label* label);
    // Null when rarity < 1 or above the maximum.
    static engine::Node* makeLayoutRare(int rarity, int maximum);
    static void makeLayoutIsRentalWindow(engine::Node* heroPicture);
    static void addLayoutBuyItemStock(engine::Node* parent, const std::string& key, int before, int after);
    static engine::Sprite* makeRoomRunner();

    // ---- Text lookups: the localized prefix + n, empty for n <= 0 ----
    static std::string getStrHeroClass(int n);
    static std::string getStrHeroType(int n);
    static std::string getStrEnemyCategory(int n);
    static std::string getStrWeaponType(int n);
    static std::string getStrArmorType(int n);

    // Experience a hero of this kind needs at this level for the next one; 0 at its last level,
    // for a level outside 1 to 998 and when the hero or its level-up table is missing.
    static int getHeroNextLevelExp(int heroNo, int level);
    // The same for the player, from the settings' user rows; 0 outside 1 to 99 or past the rows.
    static int getUserNextLevelExp(int level);
    // Total experience that reaching this level corresponds to; 0 below 1 or past the rows.
    static int getUserTotalExp(int level);
    // Gems that cover a missing gold amount (rounded up) and the gold they buy; false, with the
    // outputs untouched, for an amount of 0 or less or without a usable rate.
    static bool getExchangeChargeToGold(int gold, int& gems, int& goldOut);
    // The synthesis gold is the record's; rarity, level and recipe step do not change it.
    static int getItemSynthCost(int gold, int rarity, int level, int step);
    // The store's gem products, smallest first: the prefix followed by the gem count.
    static constexpr const char* kPurchaseItemPrefix = "com.example.velorin.gem.";
    static std::vector<std::string> getPurchaseItemName();
    // The rank letter a quest's gold reaches: "s" down to "f" by the quest's thresholds, or "F"
    // below them all.
    static std::string getSnsRankLetter(const std::array<int32_t, 8>& thresholds, int gold);
    // The text of a post after a quest: the quest's name, the gold and a guide comment for the
    // rank the gold reaches (one of the settings' comment variants at random). The service does
    // not change the text. Empty when the quest has no record.
    static std::string getStrSnsMessage(pif::ESnsKind kind, int questNo, int gold);
    // A helper for the tutorial quests: dummy numbers 1 to 4 are fixed heroes, any other number
    // is hero 49 with its record's level and default equipment.
    static SPlaydataFriend makeDummyFriendTutorial(int no);

    // ---- Message dialog ----
    // A message box of the key's text (numbers for its tags) with one "commn_button_yes" button
    // (2800013) calling the callback; tag 2800008, opening. The caller adds it and closes it.
    static Dialog* makeSimpleYesDialog(const std::string& textKey, const std::function<void(engine::Ref*)>& callback,
                                       const std::vector<int32_t>* numbers = nullptr);

    // ---- Common windows ----
    // Each builder adds its window to the parent (found again by its tag) and returns it, or
    // null when the parent is missing. Button callbacks get the pressed item; the caller closes
    // and removes the window.
    using ButtonCallback = std::function<void(engine::Ref*)>;
    // UI buttons' callbacks get the sender and the touch event.
    using TouchCallback = std::function<void(engine::Ref*, engine::Widget::TouchEventType)>;

    static engine::Node* makeCmWindowL(engine::Node* parent, int tag, const ButtonCallback& back, float z);
    static engine::Node* makeCmWindowM(engine::Node* parent, int tag, const ButtonCallback& back, float z);
    static engine::Node* makeQuestDetailWindow(engine::Node* parent, int tag, const ButtonCallback& unused, float z);
    static engine::Node* makeMissionDetailWindow(engine::Node* parent, int tag, const ButtonCallback& back, float z);
    // Opens at once and takes every touch.
    static engine::Node* makeYesOrNoWindow(engine::Node* parent, int tag, const ButtonCallback& yes,
                                           const ButtonCallback& no, float z);
    // One UI button per sort kind (the button's tag), all calling the callback with the touch
    // event; opens and takes every touch.
    static engine::Node* makeSortSelectWindow(engine::Node* parent, ESortTargetType target,
                                              const TouchCallback& callback, float z);
    // Opens over the grey-out on the parent's child 700006 (kind 1), 700009 (kind 2) or 700001
    // (kinds 3 and 4); not modal by itself.
    static engine::Node* makeBuyDetailWindow(engine::Node* parent, int tag, SBuyInfo info, float z);
    // Nothing for a hero number below 1 or without a record.
    static engine::Node* commnBaseHeroDetailWindow(engine::Node* parent, int heroNo, int tag, int grayoutTag,
                                                   const ButtonCallback& back, float z);
    static engine::Node* enemyBookDetailWindow(engine::Node* parent, int enemyNo, const ButtonCallback& back, float z);
    static engine::Node* bossBookDetailWindow(engine::Node* parent, int enemyNo, const ButtonCallback& back, float z);
    static engine::Node* materialDetailWindow(engine::Node* parent, int materialNo, int tag, int grayoutTag,
                                              const ButtonCallback& back, float z);

    // ---- List blocks and mission lists ----
    // Their buttons are UI buttons (TouchCallback).
    // A mission row: its picture and the icon of its target.
    static engine::Sprite* makeMissionBlock(const velorinengine::SMissionData& mission, bool isMain);
    // The objective text of a mission, marked up with its enemy or item and count.
    static CustomText* makeMissionDetailLabel(const velorinengine::SMissionData& mission);
    // The main and sub missions of the quest in progress, added to the scroll view below the
    // header, rows tagged from 1000; the sub missions only when asked for.
    static void makeMissionMainSubList(float start, engine::ScrollView* view, engine::Node* header,
                                       const SPlaydataQuest* quest, bool showRewards, bool withSubs = true);
    // The quest's missions in a scroll view over the window (its upper 110 points left free),
    // under the tag; null without the row picture.
    static engine::ScrollView* addMissionList(engine::Node* window, int tag, const SPlaydataQuest* quest,
                                              bool showRewards);
    // A helper row for entry n of the API client's helper candidates, its two buttons added to
    // the scroll view itself; null for an n outside the list.
    static engine::Sprite* makeFriendBlock(int n, int tag, const TouchCallback& choose, const TouchCallback& detail,
                                           engine::ScrollView* view);
    // The same row for a given friend, its buttons inside the row (1300005 choose, 1300006 detail).
    static engine::Sprite* makeFriendBlock(const SPlaydataFriend& helper, int tag, const TouchCallback& choose,
                                           const TouchCallback& detail);
    // A row choosing hero record n + 1 at level 1; null without the record.
    static engine::Button* makeSelectHeroBlock(int n, int tag, const TouchCallback& callback,
                                               const TouchCallback& detail);
    // Cells of decks and picture books, added to the container; the first argument is not read.
    static engine::Button* makeHeroBlockButton(engine::Node* owner, engine::Node* container,
                                               const engine::Vec2& position, int heroIndex, int tag,
                                               const TouchCallback& callback);
    static engine::Button* makeHeroBookBlockButton(engine::Node* owner, engine::Node* container,
                                                   const engine::Vec2& position, int heroNo, int tag,
                                                   const TouchCallback& callback);
    static engine::Button* makeEnemyBookBlockButton(engine::Node* owner, engine::Node* container,
                                                    const engine::Vec2& position, int enemyNo, int tag,
                                                    const TouchCallback& callback);
    static engine::Button* makeBossBookBlockButton(engine::Node* owner, engine::Node* container,
                                                   const engine::Vec2& position, int enemyNo, int tag,
                                                   const TouchCallback& callback);
};
