#pragma once

// The screen of a quest: it makes the quest run, the scrolling field and the four battle heroes
// from the quest record, plays the run once a frame under its cockpit, and hands over to the
// game-over popup or, once the run reports the clear, to the clear result. The quest record must
// have been prepared (Playdata::initDataQuest). While the cockpit's pause popup is open the run
// and every figure on the field stand still.
//
// Game over: the popup offers a continue (every hero revived, the battle resumed) and a paid
// revival whose gem purchase is reported to the server here (LayerGameOver); should the popup
// not be made, a wiped-out party goes to the retire result.

#include "Scene/HbdSceneBase.h"
#include "System/HbdChargeLog.h"
#include "System/HbdPaymentInfo.h"
#include "System/HbdQuestHost.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
} // namespace engine

class BattleField;

namespace velorin {

class SceneGameBasic : public SceneBase, public QuestHost {
public:
    enum { SeqStart = 0, SeqPlay = 1, SeqGameOver = 2, SeqClear = 3 };
    // Steps of the game over.
    enum {
        GameOverDone = -1,
        GameOverPopup = 0,
        GameOverPurchased = 99,
        GameOverReport = 100,
        GameOverReportWait = 101
    };
    static constexpr int kClearWaitFrames = 101;
    static constexpr int kGameOverPopupTag = 2300007;
    static constexpr int kGameOverPopupZ = 6000;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static engine::Scene* createScene() { return createScene(CmMenuQuest, false); }
    static SceneGameBasic* create();

    SceneGameBasic();
    ~SceneGameBasic() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onClickSpAtkButton() override;
    void onQuestPause(bool paused) override;
    std::string getScreenName() const override { return "SceneGameBasic"; }
    static constexpr int kItemHelpKind = 14;
    static constexpr int kItemHelpTag = 3000002;

    // QuestHost: the cockpit's parts of the run.
    void setQuotaCounter(int count) override { SceneBase::setQuotaCounter(count); }
    void flashScreen(const engine::Color3B& color, int times, float seconds, float fadeSeconds) override;
    void disablePauseButton() override;
    void showItemTutorial(const std::function<void()>& touched) override;
    void closeItemTutorial(const std::function<void()>& closed) override;
    bool isSpAtkArmed() override { return getGaugeEffect(); }
    void spAtkButtonCb() override { SceneBase::spAtkButtonCb(nullptr); }
    using SceneBase::spAtkButtonCb;

    // ---- Game over (the popup calls these) ----
    // The popup's continue: every hero back to full hit points, the battle resumed.
    void continueQuest();
    // A completed gem purchase in the popup: kept for its charge log, reported once the API
    // client is free.
    void onGameOverPurchase(const SPaymentInfo& payment);
    int getGameOverStep() const { return m_GameOverStep; }
    int getGameOverPopupCount() const { return m_GameOverPopupCount; }
    const std::string& getPaymentText() const { return m_PaymentText; }
    const std::string& getChargeText() const { return m_ChargeText; }

    int getPlayedFrames() const { return m_PlayedFrames; }
    bool isQuestPaused() const { return m_Paused; }

private:
    void seqGamePlay();
    void seqResultClear();
    void seqGameOver();
    // The cockpit faces, leader marks and HP bars of the four heroes.
    void heroUpdate();
    // The game-over popup on the cockpit layer; false when there is none to show.
    bool showGameOverPopup();
    void leaveForRetireResult();

    std::unique_ptr<BattleField> m_BattleField;
    int m_GameOverStep = GameOverPopup;
    int m_GameOverPopupCount = 0;
    std::string m_PaymentText;
    std::string m_ChargeText;
    ChargeLogSender m_ChargeLog;
    int m_PlayedFrames = 0;
    bool m_Leaving = false;
    bool m_Paused = false;
    std::vector<engine::Node*> m_HeldNodes; // retained while the pause holds them
};

} // namespace velorin
