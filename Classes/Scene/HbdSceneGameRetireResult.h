#pragma once

// The screen after a quest that was given up: it reports the quest record to the server as it
// stands (and the tutorial steps when a tutorial ran), puts back the consumables picked up in the
// run, shows what the run gathered and what a retire loses, and offers home, an SNS post and a
// retry of the same quest (the quest start first; short of stamina, the refill, where missing
// gold is bought with gems and missing gems in the gem shop). Nothing is credited here.
//
// Every request is framed by the wait layer, which is closed before the next window that takes
// an answer opens.

#include "Scene/GemToGoldExchange.h"
#include "Scene/SceneResultBase.h"
#include "System/HbdChargeLog.h"
#include "System/HbdPaymentInfo.h"
#include "System/HbdSceneBaseTypes.h"

#include <string>

namespace engine {
class Scene;
}

namespace velorin {

class SceneGameRetireResult : public SceneResultBase {
public:
    enum { SeqRetire = 1 };
    enum { TagEmptyWindow = 91, TagResultWindow = 101, TagExpValue = 102, TagSnsButton = 105 };
    enum {
        TagLostLineBase = 110,
        TagExchange = NodeTagConfirmPopup,
        TagGemShop = NodeTagGemShop,
        TagMessage = NodeTagDialog
    };
    enum {
        StepTalk = 0,
        StepReport = 1,
        StepTutorial = 2,
        StepShow = 3,
        StepIdle = 4,
        StepRetry = 5,
        StepExchangeCheck = 7,
        StepExchange = 8,
        StepChargeLog = 9
    };
    static constexpr float kButtonsDelay = 3.0f;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneGameRetireResult* create();

    bool init() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneGameRetireResult"; }

    double getExpMax() const { return m_ExpMax; }

private:
    void onRequestFailed() override;
    void seqRetire();
    void showRetireResult();
    void retryCb();
    void selectYesButtonCb();
    void startRefill();
    // A message with one button; the button closes it, then `closed` runs.
    void showMessage(const std::string& key, const std::function<void()>& closed);
    void shortOfMoney(int payKind);
    GemToGoldExchange::Hooks exchangeHooks();
    void openGemShop(const std::function<void()>& closed);

    double m_ExpMax = 0;
    SPaymentInfo m_Payment;
    ChargeLogSender m_ChargeLog;
    GemToGoldExchange m_Exchange{*this, 1, 1, exchangeHooks()};
    bool m_ReportAccepted = false;
};

} // namespace velorin
