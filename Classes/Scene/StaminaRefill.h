#pragma once

// The stamina refill quest selection and both result screens offer when a quest lacks stamina:
// the gold offer, then (declined) the gem offer, each a purchase detail window with a yes/no
// layer; an offer the player cannot pay says so and comes back (or the screen leads to more
// money). A taken offer is sent to the server, and only once the server accepted it is the price
// taken from the gold or gems held (the same price that was sent). Then the header's bar fills to
// the maximum, a twentieth a frame, and the done callback runs. A failed request shows the
// network error; nothing is paid.

#include "System/HbdSceneBaseTypes.h"
#include "System/NetStep.h"

#include <functional>

namespace engine {
class Node;
}

namespace velorin {

class SceneBase;

class StaminaRefill {
public:
    static constexpr int kDetailTag = NodeTagBuyDetail;
    static constexpr int kOfferTag = NodeTagBuyYesNo;
    static constexpr int kMessageTag = NodeTagDialog;
    enum EPayKind { PayGold = 1, PayGems = 2 };

    // Where quest selection and the results differ, and why.
    struct Form {
        // The results ask on the overlay layer, over their retry question there; quest selection
        // asks on its own layer, beside the quest's detail and start question.
        bool onOverlay;
        // Quest selection's guide names each offer.
        bool guideTalk;
        // Quest selection keeps its home tab live while the gauge fills, so the stamina paid for
        // is full at once and only the gauge steps up; the results, which no tab leaves, step the
        // stamina itself.
        bool fullAtOnce;
    };
    static constexpr Form kResultForm{true, false, false};
    static constexpr Form kQuestSelectionForm{false, true, true};

    explicit StaminaRefill(Form form) : m_Form(form) {}

    // Opens the gold offer on the layer of the form. done: stamina is full; declined: both
    // offers were declined; paid: the server took the purchase and the price was paid (the fill
    // starts).
    void start(SceneBase* screen, std::function<void()> done, std::function<void()> declined,
               std::function<void()> paid = {});
    // Once a frame from the screen's update, while running.
    void update();
    bool isRunning() const { return m_Step != StepIdle; }
    // In place of the same offer after the short-of-money message: the screen then leads the
    // player to more money and opens an offer again with reopen.
    void setOnShort(std::function<void(int payKind)> onShort) { m_OnShort = std::move(onShort); }
    void reopen(int payKind) { offer(payKind); }
    int getPayKind() const { return m_PayKind; }
    int getPrice() const { return m_Price; }

private:
    enum EStep { StepIdle, StepOffer, StepRequest, StepFill };

    void offer(int payKind);
    void buyYesButtonCb();
    void buyNoButtonCb();
    void closeDetail();
    void engRecovery();
    engine::Node* layer() const;

    Form m_Form;
    SceneBase* m_Screen = nullptr;
    std::function<void()> m_Done;
    std::function<void()> m_Declined;
    std::function<void()> m_Paid;
    std::function<void(int)> m_OnShort;
    int m_Step = StepIdle;
    int m_PayKind = PayGold;
    int m_Price = 0;
    int m_GaugeShown = 0; // the stamina the gauge shows while it fills (fullAtOnce)
    NetStep m_Net;
};

} // namespace velorin
