#pragma once

// The consumable shop: one block per consumable of shop record 1 with its price and the count
// held, a number window for the quantity (at most 99 held of each), the purchase confirmation,
// then the money spent and the items added at once and the purchase handed to the opener, which
// reports it to the server. Short of money it offers the exchange or the gem shop through a
// callback. Each block keeps its own place in the shop's list, so the block shown is the item
// bought.

#include "Layer/HbdLayerBuyItem.h"
#include "System/HbdPaymentInfo.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/LayerColor.h"
#include "engine/Widget.h"

#include <functional>
#include <map>
#include <vector>

namespace engine {
class Label;
}

namespace velorin {

class LayerShopItem : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    using BuyCallback = std::function<void(int gems, int gold, int itemId, int count)>;
    using ExchangeCallback = std::function<void(int moneyKind, int amount)>;

    static constexpr int kMainWindowTag = 1500003;
    static constexpr int kScrollViewTag = 1500005;
    static constexpr int kBlockButtonTag = 700012; // + block
    static constexpr int kScrollBarTag = 700017;
    static constexpr int kNumberWindowTag = 1500004;
    static constexpr int kDecideTag = 1500006;
    static constexpr int kNumberBackTag = 1500007;
    static constexpr int kMinusTag = 1500013;
    static constexpr int kPlusTag = 1500014;
    static constexpr int kQuantityTag = 1500015;
    static constexpr int kTotalTag = 1500016;
    static constexpr int kConfirmTag = NodeTagConfirmPopup;
    static constexpr int kMessageTag = NodeTagDialog;
    static constexpr int kBackTag = 2400001; // of the main window
    static constexpr int kMaxHeld = 99;
    static constexpr int kSkippedItem = 1003;

    static LayerShopItem* create(EScreenKind kind, const Callback& close, const BuyCallback& buy,
                                 const Callback& lockTabs, const Callback& unlockTabs, const ExchangeCallback& exchange,
                                 engine::Node* layer);
    using engine::LayerColor::init;
    bool init(EScreenKind kind, const Callback& close, const BuyCallback& buy, const Callback& lockTabs,
              const Callback& unlockTabs, const ExchangeCallback& exchange, engine::Node* layer);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // The shop's item ids the blocks show, in block order.
    const std::vector<int>& getBlockItems() const { return m_BlockItems; }
    int getQuantity() const { return m_Quantity; }
    int getItemId() const { return m_ItemId; }
    bool getIsLocked() const { return m_Locked; }

private:
    void addLayerWindow();
    void addItemBlock(engine::Node* view, int block, int itemId, float innerHeight);
    void buyItemNumCb(engine::Ref* sender, engine::Widget::TouchEventType type, int block);
    void makeBuyItemNumWindow();
    void plusMinusCb(engine::Widget::TouchEventType type, bool plus);
    void changeQuantity(int delta);
    void refreshNumberLabels();
    void backBuyItemNumCb(engine::Widget::TouchEventType type);
    void buyItemButtonCb(engine::Widget::TouchEventType type);
    void confirmBuy();
    void closeNumberWindow();
    void showMessage(const std::string& key, const std::vector<int32_t>* values, const Callback& closed);
    void backButtonCb(engine::Ref* sender);
    void buttonIsLock() { m_Locked = true; }
    void buttonIsUnLock();

    SBuyItemInfo m_Purchase;
    int m_ItemId = 0;
    int m_Block = -1;
    int m_Quantity = 1;
    int m_HoldFrames = 0;
    int m_Maximum = 0;
    int m_Total = 0;
    bool m_PlusHeld = false;
    bool m_MinusHeld = false;
    bool m_Locked = false;
    std::map<int, engine::Label*> m_HeldLabels; // by block; the node tree owns them
    std::vector<int> m_BlockItems;
    Callback m_Close;
    BuyCallback m_Buy;
    Callback m_LockTabs;
    Callback m_UnlockTabs;
    ExchangeCallback m_Exchange;
    EScreenKind m_Kind = ScreenKindShop;
    engine::Node* m_ChromeLayer = nullptr; // not owned
    bool m_Closing = false;
};

} // namespace velorin
