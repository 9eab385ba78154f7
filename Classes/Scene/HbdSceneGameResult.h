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
// (mission, reward, material and score windows), HbdSceneGameResultLevelUp (the heroes' growth),
// HbdSceneGameResultTotal (points, helper, friend request, totals and exits).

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

class SceneGameResult : public SceneResultBase {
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
        TagRetryButton = kRetryButtonTag,
        TagHomeButton = kHomeButtonTag,
        TagRankingButton = 105,
        TagSnsButton = 106,
        TagTouchSkip = 108,
        TagMaterialDetail = 1700001,
        TagYesNo = NodeTagYesNoWindow,
        TagTalk = NodeTagTalkDialog,
        TagMessage = NodeTagDialog,
        TagMessageButton = NodeTagDialogButton,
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

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneGameResult* create();

    bool init() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneGameResult"; }

    // ---- Reads for tests ----
    int32_t getGold() const { return m_Gold; }
    int32_t getMaterialNum() const { return m_MaterialNum; }
    const SMissionCheck& getMissionCheck() const { return m_Check; }
    const SHeroGrowth& getGrowth(int slot) const { return m_Growth[static_cast<size_t>(slot)]; }
    int getLevelShown(int slot) const { return m_LevelShown[static_cast<size_t>(slot)]; }
    double getExpMax() const { return m_ExpMax; }

private:
    void setStep(int step);

    void seqMission();
    void seqLevelUp();
    void seqMaterial();
    void seqScore();
    void seqFriendReqest();
    void seqTotal();

    // ---- Windows (HbdSceneGameResultLayout) ----
    engine::Node* makeLargeWindow(int tag, const std::string& title);
    engine::Node* makePopupWindow(int tag);
    void slideOutAndRemove(int tag);
    engine::Node* addNextButton(engine::Node* parent, float x, float y, const std::string& disabled,
                                const std::function<void()>& onTap);
    void showNextButton(engine::Node* window);
    void addTouchSkip(const std::function<void()>& onTap);
    void removeTouchSkip();
    void questFinishConfShow();
    void showRewardWindow();
    void rewardGetCb();
    void showMaterialWindow();
    void revealMaterials();
    void updateMaterialCb(int row, int id);
    void materialCb();
    void materialDetailCb(int id, int row);
    void showScoreWindow();
    void updateScoreWindow();
    void showScoreResult();
    void showTotalLabels();
    void setTotalLabel(int32_t gold);

    // ---- The heroes' growth (HbdSceneGameResultLevelUp) ----
    void prepareGrowth();
    void showLevelupWindow();
    void showExpGrowUpWindow();
    void checkLevelUpResult();
    void showSkipResult();
    void showLevelUpEffect();
    void finishEffectCb();
    void removeLevelEffect(int slot);
    void levelSkipCb();
    void refreshHeroStatus(int slot);
    void refreshHeroGrowth(int slot);
    void setGrowthVisible(int slot, bool visible);

    // ---- Points, helper, totals and exits (HbdSceneGameResultTotal) ----
    // A message box of the key on the parent, its one button calling onYes.
    Dialog* showMessage(engine::Node* parent, const std::string& key, const std::vector<int32_t>& numbers,
                        const std::function<void()>& onYes);
    void closeMessage(engine::Node* parent, const std::function<void()>& then);
    void showPunitivePoint();
    void showThankYou();
    void showFriendReqest();
    void closeFriendWindow(const std::function<void()>& then);
    void closeYesNo();
    engine::Node* addHelperFigure(engine::Node* window, const std::string& text);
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
    int32_t m_RewardMaterialNum = 0;
    int32_t m_Gold = 0;
    int32_t m_UserPoint = 20;
    int32_t m_HelperPoint = 0;
    size_t m_RewardIndex = 0;
    std::array<int, 3> m_LevelShown{};
    std::array<bool, 3> m_LevelUp{};
    std::array<SHeroGrowth, 3> m_Growth{};
    std::array<bool, 3> m_HasHero{};
    std::array<double, 3> m_ExpOwed{};
    std::array<uint32_t, 3> m_ExpGain{};
    double m_ExpMax = 0;
    double m_ExpShown = 0;
    bool m_SkipLevelUp = false;
    int32_t m_SelectMaterial = -1;
    bool m_PerfectShown = false;
    bool m_Perfect = false;
    int32_t m_RewardGold = 0;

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
