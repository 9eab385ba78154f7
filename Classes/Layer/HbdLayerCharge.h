#pragma once

// The gem shop popup: the store's gem products with their titles, descriptions and prices, a
// buy button each, the commerce-law page, and the confirmation of a purchase. The money path
// (store queries, purchase, credit) is ChargeShop's; the popup draws it and reports through the
// callbacks it was given (copies). The opener keeps each purchase for its charge log from the
// payment callback (ChargeLogSender::keep with its charge kind) and sends it with a
// ChargeLogSender at its next step.

#include "System/HbdChargeShop.h"
#include "System/HbdPaymentInfo.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/HbdSound.h"

#include "engine/LayerColor.h"
#include "engine/WebView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class Ref;
} // namespace engine

namespace velorin {

class LayerCharge : public engine::LayerColor, public engine::WebViewDelegate {
public:
    using CloseCallback = std::function<void()>;
    using PaymentCallback = std::function<void(const SPaymentInfo&)>;
    using BusyCallback = std::function<void(bool)>;

    static constexpr int kWindowTag = 1100002;
    static constexpr int kLawWindowTag = 1100003;
    static constexpr int kLawButtonTag = 1100004;
    static constexpr int kScrollViewTag = 700002;
    static constexpr int kBuyButtonTag = 700012; // + the product's block
    static constexpr int kScrollBarTag = 700017;
    static constexpr int kTalkTag = NodeTagTalkDialog;
    static constexpr int kDialogTag = NodeTagDialog;
    static constexpr int kDialogButtonTag = NodeTagDialogButton;
    static constexpr int kBackButtonTag = 2400001; // the common window's back button (menu and item)
    static constexpr int kTitleBarTag = 1000;

    // chargeKind: the EGetChargeKind the opener logs the purchase with.
    static LayerCharge* create(EScreenKind kind, const CloseCallback& close, const PaymentCallback& payment,
                               const BusyCallback& busy, int chargeKind = 0);
    using engine::LayerColor::init;
    bool init(EScreenKind kind, const CloseCallback& close, const PaymentCallback& payment, const BusyCallback& busy,
              int chargeKind);
    ~LayerCharge() override;

    const ChargeShop& getShop() const { return *m_Shop; }
    engine::WebView* getWebView() const { return m_WebView; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void callbackFromJS(engine::WebView* view, const std::string& message) override;

private:
    void buildList();
    void addItemBlock(engine::Node* view, size_t i, float innerHeight);
    void buyItemButtonCb(engine::Ref* sender, int type);
    void backButtonCb(engine::Ref* sender);
    void makeWebViewCb(engine::Ref* sender, int type);
    void backDecideCb(engine::Ref* sender);
    void onCredited(const SPaymentInfo& info);
    void closePopup();
    // A one-button message; the button closes it, then `closed` runs.
    void showMessage(const std::string& key, const std::vector<int32_t>* values, int z, ESoundSe sound,
                     const std::function<void()>& closed);
    void setBusy(bool busy);

    std::unique_ptr<ChargeShop> m_Shop;
    CloseCallback m_CloseCallback;
    PaymentCallback m_PaymentCallback;
    BusyCallback m_BusyCallback;
    bool m_ListBuilt = false;
    bool m_ListFailShown = false;
    bool m_Closing = false;
    bool m_LawOpen = false;
    engine::WebView* m_WebView = nullptr;
};

} // namespace velorin
