#pragma once

// The windows of a cleared quest's result, built the same for the clear result and for the
// tutorial's result (each gives its own titles): the large and popup windows and their "next"
// button, the skip layer, the reward window, the heroes' growth in the level-up window, the
// material window with its reveal of new materials, the score window with its reveal, the
// helper's windows and the message boxes. What a window shows comes from the rules
// (ResultRules); what happens after a tap is the screen's.

#include "System/HbdPlaydataQuest.h"
#include "System/HbdResultRules.h"
#include "VelorinEngine/VleQuestInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Dialog;

namespace engine {
class Node;
}

namespace velorin {

class SceneBase;

// The windows' tags, on the screen unless stated.
struct ResultTags {
    enum ETag {
        TagMissionWindow = 91,
        TagScrollBar = 92,
        TagRewardWindow = 93,
        TagLevelUpWindow = 94,
        TagMaterialWindow = 95,
        TagScoreWindow = 97,
        TagThankYouWindow = 98,
        TagFriendReqWindow = 99,
        TagNextButton = 102,
        TagRankingButton = 105,
        TagSnsButton = 106,
        TagTouchSkip = 108,
        TagMaterialDetail = 1700001,
        TagYesNo = 2800001,
        TagTalk = 2800007,
        TagMessage = 2800008,
        TagMessageButton = 2800013,
        TagExpCounter = 3000020,
        TagHeroNeeded = 3000021,    // + slot
        TagHeroNextTitle = 3000024, // + slot
        TagHeroBarFrame = 3000028,  // + slot
        TagHeroBar = 3000031,       // + slot, in the frame
        TagHeroArrow = 3000034,     // + slot, then 37, 40, 43
        TagHeroLevel = 3000046,     // + slot
        TagHeroHp = 3000049,        // + slot
        TagHeroAt = 3000052,        // + slot
        TagHeroDf = 3000055,        // + slot
        TagHeroNewValue = 3000058,  // + slot, then 61, 64, 67
        TagHeroStamp = 3000070,     // + slot
        TagMaterialList = 3000073,
        TagScoreGold = 3000078, // + line (4)
        TagPerfectStamp = 3000083,
        TagTotalTitle = 3000085,
        TagTotalLabel = 3000086,
        TagMaterialRow = 3001074,     // + row
        TagMaterialNew = 3001577,     // + row, in the row
        TagMaterialBack = 3002075,    // + row, in the row
        TagMaterialPicture = 3003071, // + row, in the background
        TagMaterialButton = 3004076,  // + row
        TagMaterialName = 3005072,    // + row, in the row
    };
};

class ResultWindows : public ResultTags {
public:
    ResultWindows() = delete;

    // A large common window with the title text, sliding in from the right (one of the tag before
    // it is replaced).
    static engine::Node* makeLargeWindow(engine::Node* host, int tag, const std::string& title);
    // The small window of the rewards and the helper, taking the touches on it.
    static engine::Node* makePopupWindow(engine::Node* host, int tag);
    static void slideOutAndRemove(engine::Node* host, int tag);
    static engine::Node* addNextButton(engine::Node* parent, float x, float y, const std::string& disabled,
                                       const std::function<void()>& onTap);
    static void showNextButton(engine::Node* window);
    static void disableNextButton(engine::Node* window);
    // A clear layer on the overlay (once) whose tap removes it and calls onTap.
    static void addTouchSkip(SceneBase* host, const std::function<void()>& onTap);
    static void removeTouchSkip(SceneBase* host);

    // ---- Rewards ----
    // The window of one reward (its picture, amount and whether it is a main mission's), opening
    // (the first) or sliding in (the later ones).
    static engine::Node* showRewardWindow(engine::Node* host, const velorinengine::SMissionReward& reward, bool main,
                                          bool first, const std::function<void()>& onNext);
    // Slides (more to come) or closes the reward window; done after it has gone.
    static bool closeRewardWindow(engine::Node* host, bool more, const std::function<void()>& done);

    // ---- Materials ----
    // The material window: the headline with the count, one row per material got (unknown ones
    // as unknown), each with a hidden detail button, and a hidden "next".
    static engine::Node* makeMaterialWindow(engine::Node* host, const std::string& title, const SPlaydataQuest& quest,
                                            const std::function<void(int id, int row)>& onDetail,
                                            const std::function<void()>& onNext);
    static void showMaterialButtons(engine::Node* host, size_t rows);
    // Every material got joins the materials held; the new ones are revealed one a second.
    // The number of new ones.
    static int revealMaterials(engine::Node* host, const SPlaydataQuest& quest);
    static void hideNewMark(engine::Node* host, int row);

    // ---- Score ----
    struct SScore {
        float distance = 0;
        uint32_t coin = 0;
        int32_t kills = 0;
        int32_t materials = 0;
        // The score's gold (a perfect run's half as much again).
        int32_t gold(bool perfect) const { return ResultRules::scoreGold(distance, coin, kills, materials, perfect); }
    };
    // The score of the quest in progress: the distance run, its coins, kills and materials.
    static SScore scoreOf(const SPlaydataQuest& quest);
    static engine::Node* makeScoreWindow(engine::Node* host, const std::string& title, const SScore& score);
    // The lines one a second, the perfect stamp, the totals; then done.
    static void revealScore(engine::Node* host, bool perfect, const std::function<void()>& perfectShown,
                            const std::function<void()>& done);
    // Everything at once (the reveal stopped); the stamp's sparkle unless it was shown.
    static void showScoreAtOnce(engine::Node* host, bool perfect, bool perfectShown, int32_t gold);
    static void setTotalLabel(engine::Node* host, int32_t gold);

    // ---- The helper ----
    // The popup window with the helper hero's face and figure and the text.
    static engine::Node* makeHelperWindow(engine::Node* host, int tag, int heroNo, const std::string& text);
    // The thank-you or friend-request window closed and removed; then.
    static void closeHelperWindow(engine::Node* host, const std::function<void()>& then);
    static void closeYesNo(engine::Node* host);

    // ---- Messages ----
    // A message box of the key on the parent, its one button calling onYes.
    static Dialog* showMessage(engine::Node* parent, const std::string& key, const std::vector<int32_t>& numbers,
                               const std::function<void()>& onYes);
    static void closeMessage(engine::Node* parent, const std::function<void()>& then);
};

// The reward windows of the met missions one after another: each reward credited as its window
// opens, its "next" sliding to the following one or closing after the last.
class ResultRewards {
public:
    // The next reward credited and its window shown (its "next" calls onNext); false when none is
    // left.
    bool showNext(engine::Node* host, const SMissionCheck& check, const std::function<void()>& onNext);
    // The open window's "next": nothing while the guard is set (a window closing); done(more) once
    // the window has gone.
    void next(engine::Node* host, const SMissionCheck& check, bool& closing,
              const std::function<void(bool more)>& done);

private:
    size_t m_Index = 0;
};

// The heroes' growth in the level-up window: the experience counted up a fiftieth of the largest
// gain a frame, a stop for each level-up's effect, and the skip that settles it all. A hero's
// last level is where its level-up table ends.
class ResultGrowth : public ResultTags {
public:
    static constexpr int kSlots = 3;

    // The party and the gains of the quest in progress.
    void prepare();
    // The level-up window with the title; its hidden "next" calls onNext.
    void showWindow(SceneBase* host, const std::string& title, bool doubleExpMark, const std::function<void()>& onNext);
    // One frame of the count: true when a hero reached a level (its effect is due). At the end
    // the "next" shows and the skip layer goes.
    bool grow();
    // The skip: every gain at once; true when a hero reached a level.
    bool settle();
    // The effect of every hero marked; onEnd once each effect is over. False when none is marked.
    bool showEffect(const std::function<void()>& onEnd);
    void removeEffects();
    // The end values with the "next".
    void showSettled();
    void refreshStatus();

    bool skipped() const { return m_Skipped; }
    // Every gain handed out.
    bool finished() const;
    uint32_t gain(int slot) const { return m_Gain[at(slot)]; }
    const SHeroGrowth& growth(int slot) const { return m_Growth[at(slot)]; }
    int levelShown(int slot) const { return m_LevelShown[at(slot)]; }
    double max() const { return m_Max; }

private:
    static size_t at(int slot) { return static_cast<size_t>(slot); }
    engine::Node* window() const;
    void refreshHeroStatus(int slot);
    void refreshHeroGrowth(int slot);
    void setGrowthVisible(int slot, bool visible);
    void removeEffect(int slot);

    SceneBase* m_Host = nullptr; // the screen that owns this
    std::array<int, kSlots> m_LevelShown{};
    std::array<bool, kSlots> m_LevelUp{};
    std::array<SHeroGrowth, kSlots> m_Growth{};
    std::array<bool, kSlots> m_HasHero{};
    std::array<double, kSlots> m_Owed{};
    std::array<uint32_t, kSlots> m_Gain{};
    double m_Max = 0;
    double m_Shown = 0;
    bool m_Skipped = false;
};

} // namespace velorin
