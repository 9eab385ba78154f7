#pragma once

// The stamina refill both result screens offer when a retry lacks stamina: the gold offer, then
// (declined or unaffordable) the gem offer; a taken offer is sent to the server as the shop's
// refill is, and only once the server accepted it is the price taken from the gold or gems held
// (the same price that was sent). Then the header's bar fills to the maximum, a twentieth a
// frame, and the done callback runs. A failed request shows the network error; nothing is paid.

#include "Scene/NetStep.h"

#include <functional>

namespace velorin {

class SceneBase;

class ResultStaminaRefill {
public:
    static constexpr int kOfferTag = 400023;
    enum EPayKind { PayGold = 1, PayGems = 2 };

    // Opens the gold offer on the screen's overlay layer. done: stamina is full; declined: both
    // offers were declined or could not be paid.
    void start(SceneBase* screen, std::function<void()> done, std::function<void()> declined);
    // Once a frame from the screen's update, while running.
    void update();
    bool isRunning() const { return m_Step != StepIdle; }
    int getPayKind() const { return m_PayKind; }

private:
    enum EStep { StepIdle, StepOffer, StepRequest, StepFill };

    void offer(int payKind);
    void accept();
    void decline();

    SceneBase* m_Screen = nullptr;
    std::function<void()> m_Done;
    std::function<void()> m_Declined;
    int m_Step = StepIdle;
    int m_PayKind = PayGold;
    int m_Price = 0;
    NetStep m_Net;
};

} // namespace velorin
