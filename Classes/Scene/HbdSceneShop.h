#pragma once

// The shop: gems (the gem shop and its charge log), a stamina refill, consumables through the
// item shop (with the gem-to-gold exchange), and the hero and material box extensions. Every
// purchase paid with gold or gems is confirmed, sent, and applied once the server took it; the
// consumables are the exception the item shop makes (applied at its confirmation, before the
// request: a failed request leads to the title, whose reload restores them).
//
// A paid stamina refill fills the stamina at payment; only the bar then rises, so closing the
// message early loses nothing.

#include "Scene/HbdSceneBase.h"
#include "System/HbdChargeLog.h"
#include "System/HbdPaymentInfo.h"
#include "System/HbdSceneBaseTypes.h"

#include <string>

namespace velorin {

class SceneShop : public SceneBase {
public:
    enum ESequence {
        SeqInit = 0,
        SeqCharge = 1,
        SeqStamina = 2,
        SeqItem = 3,
        SeqItemBuy = 4,
        SeqStockHero = 5,
        SeqStockMaterial = 6,
        SeqSceneNext = 7,
    };
    static constexpr int kWindow = 700001;
    static constexpr int kMenuButton = 700101; // the team's own: + the button's sequence - 1
    static constexpr int kGemShop = NodeTagGemShop;
    static constexpr int kPopup = NodeTagConfirmPopup;
    static constexpr int kMessage = NodeTagDialog;
    static constexpr int kHomeButton = 3;
    static constexpr int kBoxMax = 200;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneShop* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneShop"; }

    void clickTabHome() override;
    void clickTabBar() override;
    void clickTabBlacksmith() override;
    void clickTabMission() override;
    void clickTabShop() override;
    void clickTabOther() override;

    // The stamina the chrome's bar shows while it rises after a refill.
    int getBarStamina() const { return m_BarStamina; }

private:
    void goToScene(int next);
    void talk(const std::string& key, const std::vector<int32_t>* values = nullptr);
    void message(const std::string& key, const std::function<void()>& then,
                 const std::vector<int32_t>* values = nullptr);
    void openConfirm(const std::string& icon, const std::string& title, int price, int yesStep, int noSequence);
    void seqInit();
    void seqCharge();
    void seqStamina();
    void seqItem();
    void seqItemBuy();
    void seqStock(bool hero);
    void riseStaminaBar();
    void onExchange(int moneyKind, int amount);
    void removeItemShop();

    int m_ItemId = 0;
    int m_ItemCount = 0;
    int m_GemsSpent = 0;
    int m_GoldSpent = 0;
    SPaymentInfo m_Payment;
    int m_ExchangeAmount = 0;

    // The team's own.
    NetStep m_Net;
    ChargeLogSender m_ChargeLogs;
    int m_BarStamina = 0;
};

} // namespace velorin
