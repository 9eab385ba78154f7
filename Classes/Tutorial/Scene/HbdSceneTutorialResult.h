#pragma once

// The result after each of the two scripted tutorial quests. It walks through the windows of the
// clear result (shared with it: ResultWindows, ResultGrowth) with the guide explaining each of
// them at the first result and silent at the second: the missions and their rewards, the heroes'
// experience, the materials, the score's gold and the user points, the helper's thanks and a
// friend request that only yes answers (nothing is sent for it), and the totals with the one
// exit, home. Its tap marks the tutorial step done, writes the clear count and the rewards into
// the quest record, refills the stamina through the server at the second result, and saves
// (the step list, the user points, the quest result) before the tutorial home follows.
//
// Which result it is comes from the tutorial's progress: the first while quest 2 is the next
// step, the second while quest 3 is. Every material got joins the materials held, as on the
// clear result.
//
// Sources: HbdSceneTutorialResult (life cycle, missions, helper, totals), ...LevelUp (the heroes'
// experience), ...Score (the materials and the score).

#include "Scene/HbdSceneBase.h"
#include "Scene/HbdSceneGameResultWindows.h"
#include "System/HbdResultRules.h"

#include <string>

namespace velorin {

class SceneTutorialResult : public SceneBase, public ResultTags {
public:
    enum ESequence { SeqMission = 1, SeqLevelUp = 2, SeqMaterial = 3, SeqScore = 4, SeqFriendReqest = 5, SeqTotal = 6 };
    static constexpr int kHomeButtonTag = 104; // in the score window
    static constexpr int kStaminaRefillGold = 1000;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static engine::Scene* createScene() { return createScene(CmMenuNone, false); }
    static SceneTutorialResult* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneTutorialResult"; }

    // ---- Reads for tests and tools ----
    // 1 the first tutorial result, 2 the second, 0 neither (the tutorial is elsewhere).
    int getStage() const { return m_Stage; }
    const SMissionCheck& getMissionCheck() const { return m_Check; }
    int32_t getTotalMilePoint() const { return m_totalMilePoint; }
    int32_t getMaterialNum() const { return m_MaterialNum; }

private:
    void setStep(int step);
    void talk(const std::string& key, int next, bool animated = false, int z = 0);
    bool firstResult() const { return m_Stage <= 1; }

    void seqMission();
    void seqLevelUp();
    void seqMaterial();
    void seqScore();
    void seqFriendReqest();
    void seqTotal();

    // Missions, helper, totals (HbdSceneTutorialResult).
    void questFinishConfShow();
    void showRewardWindow();
    void rewardGetCb();
    void showThankYou();
    void showFriendReqest();
    void askFriend();
    void showTotalWindow();
    void homeCb();

    // The heroes' experience (HbdSceneTutorialResultLevelUp).
    void showLevelupWindow();
    void finishEffectCb();
    void applyExperience();

    // Materials and score (HbdSceneTutorialResultScore).
    void showMaterialWindow();
    void revealMaterials();
    void materialCb();
    void materialDetailCb(int id, int row);
    void showScoreWindow();
    void showScoreResult();
    void creditScoreGold();
    void showPunitivePoint();

    int32_t m_ScoreCount = 0;
    SMissionCheck m_Check;
    bool m_PopupClosing = false;
    int32_t m_NextStep = 0;
    SPlaydataFriend m_Friend;
    int32_t m_MaterialNum = 0;
    int32_t m_totalMilePoint = 0;
    int32_t m_UserPoint = 20;
    ResultRewards m_Rewards;
    ResultGrowth m_GrowthShow;
    int32_t m_SelectMaterial = -1;
    bool m_PerfectShown = false;

    // The team's own.
    int m_Stage = 0;
    bool m_Perfect = false;
    bool m_GoldCredited = false;
    bool m_ExperienceApplied = false;
    bool m_MaterialsApplied = false;
    bool m_Marked = false;
    NetStep m_Net;
};

} // namespace velorin
