#pragma once

// The gem-to-gold exchange a stamina refill offers when the gold is short (quest selection and the
// retire result): the exchange popup for the missing gold, the too-few-gems question that leads to
// the gem shop, and the exchange request, after which gold and gems change by what the server
// exchanged. The screen runs the two steps (check, exchange) in its own sequence and says where
// each outcome goes.

#include <functional>

namespace velorin {

class SceneBase;

class GemToGoldExchange {
public:
    struct Hooks {
        std::function<void()> toCheckStep;    // the popup's yes: the screen's check step
        std::function<void()> toExchangeStep; // enough gems: the screen's exchange step
        std::function<void()> offerGold;      // nothing missing any more, or exchanged: the gold offer
        std::function<void()> offerGems;      // the popup's no: the gem offer
        // The gem shop; `closed` runs when it closes.
        std::function<void(const std::function<void()>& closed)> openGemShop;
    };

    GemToGoldExchange(SceneBase& screen, int popupZ, int messageZ, Hooks hooks);

    // The exchange popup for the gold the gold price lacks (once).
    void offer();
    // The check step: enough gems go on to the exchange, too few ask and lead to the gem shop.
    void check();
    // The exchange request of the exchange step, and what the server's yes changes.
    std::function<bool()> request() const;
    void apply();

private:
    bool missing();

    SceneBase& m_Screen;
    int m_PopupZ;
    int m_MessageZ;
    Hooks m_Hooks;
    int m_Gems = 0;
    int m_Gold = 0;
};

} // namespace velorin
