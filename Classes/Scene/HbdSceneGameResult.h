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
// Exits: home; a retry while the quest's main missions are not all met (no quest start is sent:
// the retried run reports with the log id the last result emptied; short of stamina, the refill,
// which the server is told of); and, when the material box overflows, the blacksmith, which
// comes back here with scene start index 4 to resume at the score.
//
// Sources: HbdSceneGameResult (life cycle, sequences, rules applied), HbdSceneGameResultLayout
// (mission, reward, material and score windows), HbdSceneGameResultTotal (points, helper, friend
// request, totals and exits); the windows themselves are ResultWindows and ResultGrowth
// (HbdSceneGameResultWindows, HbdSceneGameResultLevelUp), which the tutorial's result shares.

#include "Scene/HbdSceneGameResultWindows.h"
#include "Scene/SceneResultBase.h"
#include "System/HbdResultRules.h"
#include "System/HbdSceneBaseTypes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Dialog;

namespace engine {
class Label;
class Node;
class Ref;
class Scene;
} // namespace engine

namespace velorin {

class SceneGameResult : public SceneResultBase, public ResultTags {
public:
    enum ESequence { SeqMission = 1, SeqLevelUp = 2, SeqMaterial = 3, SeqScore = 4, SeqFriendReqest = 5, SeqTotal = 6 };
    enum EResultLevelupStep {
        LevelupStart = 0,
        LevelupWindow = 1,
        LevelupGrow = 2,
        LevelupEffect = 3,
        LevelupEffectWait = 4,
        LevelupSkip = 5,
        LevelupSkipResult = 6,
        LevelupApply = 7,
    };
    enum EResultMaterialStep {
        MaterialClearSell = 0,
        MaterialWindow = 1,
        MaterialReveal = 2,
        MaterialIdle = 3,
        MaterialDetail = 4,
        MaterialNext = 5,
    };
    enum EResultScoreStep {
        ScoreTalk = 0,
        ScoreWindow = 1,
        ScoreReveal = 2,
        ScoreCountUp = 3,
        ScoreSkip = 5,
        ScoreUserPoints = 6,
        ScorePointsClosed = 7,
        ScoreNext = 8,
    };
    enum EResultFriendReqStep {
        FriendPoints = 0,
        FriendThankYou = 1,
        FriendList = 2,
        FriendRequested = 3,
        FriendAsk = 4,
        FriendSend = 5,
        FriendNext = 6,
    };
    enum ETotalStep {
        TotalReport = 0,
        TotalTutorial = 1,
        TotalWindow = 2,
        TotalRefill = 3,
        TotalIdle = 4,
        TotalLeft = 5
    };
    // The exits in the totals window; the windows' own tags are ResultTags'.
    enum EExitTag {
        TagRetryButton = kRetryButtonTag,
        TagHomeButton = kHomeButtonTag,
    };

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneGameResult* create();

    bool init() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneGameResult"; }

    // ---- Reads for tests ----
    int32_t getGold() const { return m_Gold; }
    int32_t getMaterialNum() const { return m_MaterialNum; }
    const SMissionCheck& getMissionCheck() const { return m_Check; }
    const SHeroGrowth& getGrowth(int slot) const { return m_GrowthShow.growth(slot); }
    int getLevelShown(int slot) const { return m_GrowthShow.levelShown(slot); }
    double getExpMax() const { return m_GrowthShow.max(); }

private:
    void setStep(int step);

    void seqMission();
    void seqLevelUp();
    void seqMaterial();
    void seqScore();
    void seqFriendReqest();
    void seqTotal();

    // ---- Windows (HbdSceneGameResultLayout) ----
    void questFinishConfShow();
    void showRewardWindow();
    void rewardGetCb();
    void showMaterialWindow();
    void revealMaterials();
    void materialCb();
    void materialDetailCb(int id, int row);
    void showScoreWindow();
    void showScoreResult();

    // ---- The heroes' growth ----
    void showLevelupWindow();
    void finishEffectCb();
    void levelSkipCb();

    // ---- Points, helper, totals and exits (HbdSceneGameResultTotal) ----
    void showPunitivePoint();
    void showThankYou();
    void showFriendReqest();
    void showTotalWindow();
    void yesNoCb();
    void retryOrNextQuestCb();
    void makeLifeRecovery();
    void homeCb();
    void twitterCb();
    void materialSellCb();

    void applyExperience();
    void creditScoreGold();
    void prepareReport();
    // The report's requests in sending order: a request failing before the server accepted the
    // last keeps the first not accepted and those after it.
    enum EReportPart { ReportUserPoints, ReportHelperPoints, ReportSave };
    void onRequestFailed() override;
    void keepReportFrom(EReportPart first);

    SMissionCheck m_Check;
    int32_t m_ScoreCount = 0;
    bool m_PopupClosing = false;
    int32_t m_NextStep = 0;
    int32_t m_MaterialNum = 0;
    int32_t m_Gold = 0;
    int32_t m_UserPoint = 20;
    int32_t m_HelperPoint = 0;
    ResultRewards m_Rewards;
    ResultGrowth m_GrowthShow;
    int32_t m_SelectMaterial = -1;
    bool m_PerfectShown = false;
    bool m_Perfect = false;

    // The team's own: each gain is applied once, whatever the player taps and the network does.
    bool m_GoldCredited = false;
    bool m_ExperienceApplied = false;
    bool m_MaterialsApplied = false;
    bool m_ReportPrepared = false;
    EReportPart m_ReportFrom = ReportUserPoints;
    bool m_ReportAccepted = false;
    bool m_ConsumablesRestored = false;
};

} // namespace velorin
