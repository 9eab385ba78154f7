#pragma once

// The screen after a cleared quest. Six sequences walk the player through the missions and their
// rewards, the heroes' experience, the materials, the score's gold, the points for the user and
// the helper (with a friend request to the helper), and the totals with the exits; the gains are
// applied to the player state as they are shown, and the quest is reported to the server last.
//
// Requests of one clear, in order: the user's points (when the quest gives any), the helper's
// points, the two friend lists, the friend request (when asked and accepted), the quest result
// and the tutorial steps (when a tutorial ran). A failed request shows the network error and the
// screen stays; what was applied before stays applied and nothing is applied twice.
//
// Exits: home; a retry while the quest's main missions are not all met (the quest start is sent
// first, so the retried quest's result has a log to belong to; stamina short: the refill, which
// the server is told of); and, when the material box overflows, the blacksmith, which comes back
// here with scene start index 4 to resume at the score.
//
// Sources: HbdSceneGameResult (life cycle, sequences), HbdSceneGameResultLayout (windows).

#include "Scene/SceneResultBase.h"
#include "System/HbdResultRules.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
class Scene;
} // namespace engine

namespace velorin {

class SceneGameResult : public SceneResultBase {
public:
    enum ESequence { SeqMission = 1, SeqLevelUp = 2, SeqMaterial = 3, SeqScore = 4, SeqFriendReqest = 5, SeqTotal = 6 };
    enum ETag {
        TagMissionWindow = 91,
        TagRewardWindow = 93,
        TagLevelUpWindow = 94,
        TagMaterialWindow = 95,
        TagScoreWindow = 97,
        TagThankYouWindow = 98,
        TagFriendReqWindow = 99,
        TagPointsWindow = 100,
        TagNextButton = 102,
        TagRetryButton = kRetryButtonTag,
        TagHomeButton = kHomeButtonTag,
        TagTouchSkip = 108,
        TagTotalLabel = 3000086,
        TagExpCounter = 3000020,
        TagHeroLevel = 3000046,  // + slot
        TagHeroNeeded = 3000021, // + slot
    };

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneGameResult* create();

    bool init() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneGameResult"; }

    // ---- Reads for tests ----
    int32_t getGold() const { return m_Gold; }
    const SMissionCheck& getMissionCheck() const { return m_Check; }
    const SHeroGrowth& getGrowth(int slot) const { return m_Growth[static_cast<size_t>(slot)]; }

private:
    void seqMission();
    void seqLevelUp();
    void seqMaterial();
    void seqScore();
    void seqFriendReqest();
    void seqTotal();

    // ---- Windows (HbdSceneGameResultLayout) ----
    engine::Node* makeWindow(int tag, const std::string& title);
    void removeWindow(int tag);
    engine::Node* addNextButton(engine::Node* window, const std::function<void()>& onTap);
    void addTouchSkip(const std::function<void()>& onTap);
    void removeTouchSkip();
    void showMissionWindow();
    void showRewardWindow();
    void showLevelupWindow();
    void showExpGrowUpWindow();
    void showMaterialWindow();
    void showScoreWindow();
    // A message with one button (on the overlay layer, taking every touch).
    void showPointsWindow(const std::string& text, const std::function<void()>& onYes);
    void goBlacksmith();
    void showFriendReqest();
    void showTotalWindow();
    void setTotalLabel(int32_t gold);

    void applyExperience();
    void creditScoreGold();
    void materialNext();

    SMissionCheck m_Check;
    int32_t m_ScoreCount = 0;
    int32_t m_MaterialNum = 0;
    int32_t m_Gold = 0;
    int32_t m_UserPoint = 20;
    size_t m_RewardIndex = 0;
    std::array<double, 3> m_ExpOwed{};
    std::array<SHeroGrowth, 3> m_Growth{};
    std::array<uint32_t, 3> m_ExpGain{};
    double m_ExpMax = 0;
    double m_ExpShown = 0;
    bool m_PopupClosing = false;

    // The team's own: each gain is applied once, whatever the player taps and the network does.
    bool m_GoldCredited = false;
    bool m_ExperienceApplied = false;
    bool m_MaterialsApplied = false;
    bool m_ReportPrepared = false;
};

} // namespace velorin
