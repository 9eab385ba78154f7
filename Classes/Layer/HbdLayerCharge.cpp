/*
 * Runs the gem shop popup as a view over a ChargeShop that it owns and polls. init creates the
 * shop, the window and the guide's talk; update then advances the shop each frame and builds the
 * product list once it is complete, or shows an error that closes the popup. A tap on a buy button
 * goes to the shop, whose credit callback comes back through onCredited to the player and the
 * opener. The flags m_Closing and m_LawOpen, together with the shop's own busy state, keep
 * closing, buying and the law page from getting in each other's way.
 */
#include "Layer/HbdLayerCharge.h"

#include "Layer/PopupLabel.h"
#include "Platform/WebViewEx.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/ScrollBar.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Vector.h"

namespace velorin {

namespace {

constexpr float kBlockGap = 5;

struct SNaviTalk {
    const char* key;
    int people;
};

SNaviTalk naviTalkOf(EScreenKind kind)
{
    // Party edit and the shop have their own line and speaker number; a popup opened from another
    // screen falls back to the common line with speaker 1.
    switch (kind) {
    case ScreenKindPartyEdit: return {"comment_edit_navi_charge", 2};
    case ScreenKindShop: return {"comment_shop_navi_charge", 4};
    default: return {"comment_cm_navi_charge", 1};
    }
}

// The shop's buttons grow a little while held; true once the finger lifts on the button.
bool isTouchEnded(engine::Button* button, int type)
{
    switch (static_cast<engine::Widget::TouchEventType>(type)) {
    case engine::Widget::TouchEventType::BEGAN: button->setScale(1.05f); return false;
    case engine::Widget::TouchEventType::CANCELED: button->setScale(1.0f); return false;
    case engine::Widget::TouchEventType::MOVED: return false;
    case engine::Widget::TouchEventType::ENDED: break;
    }
    // Reached when the finger lifts on the button. The scale goes back to 1.0 before the caller
    // acts, so the button does not stay enlarged under a dialog or page that opens next.
    button->setScale(1.0f);
    return true;
}

} // namespace

LayerCharge* LayerCharge::create(EScreenKind kind, const CloseCallback& close, const PaymentCallback& payment,
                                 const BusyCallback& busy, int chargeKind)
{
    auto* layer = new LayerCharge();
    if (!layer->init(kind, close, payment, busy, chargeKind)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerCharge::~LayerCharge()
{
    // Covers a popup deleted while the law page is still up. callbackFromJS clears the pointer
    // when it destroys the view, so the view is not destroyed twice.
    if (m_WebView != nullptr)
        m_WebView->destroy();
}

bool LayerCharge::init(EScreenKind kind, const CloseCallback& close, const PaymentCallback& payment,
                       const BusyCallback& busy, int chargeKind)
{
    if (!engine::LayerColor::init())
        return false;
    m_CloseCallback = close;
    m_PaymentCallback = payment;
    m_BusyCallback = busy;
    // The shop reports through lambdas that hold a bare this. That works because the layer owns
    // the shop, and onExit calls leave so that no answer arrives once the popup is off the screen.
    m_Shop = std::make_unique<ChargeShop>([this](const SPaymentInfo& info) { onCredited(info); },
                                          [this](bool on) { setBusy(on); }, ChargeShop::kStoreAnswerFrames, chargeKind);
    velorinengine::VleManager::getInstance()->loadTexture("ui_shop");

    if (engine::Node* window = CmUtil::makeCmWindowL(
            this, kWindowTag, [this](engine::Ref* sender) { backButtonCb(sender); }, 0)) {
        CmUtil::touchEnableThisOnly(window);
        if (auto* bar = dynamic_cast<engine::Sprite*>(window->getChildByTag(kTitleBarTag))) {
            bar->setSpriteFrame("shop_titlebg_00.png");
            CmUtil::setWindowTitleLabel(bar, "title_charge", true);
        }
        CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    }
    const SNaviTalk talk = naviTalkOf(kind);
    SDialogInfo info;
    DialogBuilder::getInstance()->makeNavigator(info, nullptr, talk.key, true, talk.people, nullptr, CharKindPeople);
    if (Dialog* navigator = Dialog::create(info, kDialogTag))
        addChild(navigator, 1, kTalkTag);
    return true;
}

void LayerCharge::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerCharge::onExit()
{
    unscheduleUpdate();
    // A store answer after this reaches nobody; one that already came is credited first.
    m_Shop->leave();
    engine::LayerColor::onExit();
}

void LayerCharge::setBusy(bool busy)
{
    if (m_BusyCallback)
        m_BusyCallback(busy);
}

void LayerCharge::update(float dt)
{
    engine::LayerColor::update(dt);
    // The shop advances first, so a list that completes or fails in this call is handled in the
    // same frame. Both outcomes have a flag of their own, because the shop's state can stay the
    // same for many frames and the list or the message must appear once.
    m_Shop->update();
    if (!m_ListBuilt && m_Shop->isListComplete())
        buildList();
    if (m_Shop->getState() == ChargeShop::State::ListFailed && !m_ListFailShown) {
        m_ListFailShown = true;
        showMessage("shop_err_message_getitemlist", nullptr, 1, SoundSeDecide, [this] { closePopup(); });
    }
}

void LayerCharge::buildList()
{
    // Set before the window check, so update does not come back here on each frame when there is
    // no window.
    m_ListBuilt = true;
    engine::Node* window = getChildByTag(kWindowTag);
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    // This sprite is not added to the window; it serves to measure one block. With blocks 180
    // high, three products need 3 * (180 + 5) = 555 of inner height, one gap for each block
    // including the last.
    engine::Sprite* probe = CmUtil::getSprite("commn_window_11.png");
    const float blockHeight = probe != nullptr ? probe->getContentSize().height : 0;
    const size_t count = m_Shop->getProducts().size();
    const float innerHeight = static_cast<float>(count) * (blockHeight + kBlockGap);

    auto* view = engine::ScrollView::create();
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setTouchEnabled(true);
    view->setBounceEnabled(true);
    // The list leaves 185 of the window's height free, part above it and part below for the law
    // button. In a window 800 high the view is 615 high and reaches from 83 to 698.
    view->setContentSize(engine::Size(size.width, size.height - 125 - 60));
    view->setPosition(engine::Vec2(0, 83));
    view->setInnerContainerSize(engine::Size(size.width, innerHeight));
    window->addChild(view, 0, kScrollViewTag);
    for (size_t i = 0; i < count; ++i)
        addItemBlock(view, i, innerHeight);

    auto* law = engine::Button::create("shop_button_kakunin_off.png", "shop_button_kakunin_on.png",
                                       "shop_button_kakunin_off.png", engine::TextureResType::PLIST);
    law->setPressedActionEnabled(true);
    law->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    law->setPosition(engine::Vec2(462, 40));
    law->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type) {
        makeWebViewCb(sender, static_cast<int>(type));
    });
    window->addChild(law, 200, kLawButtonTag);
    // The caption is anchored at its right edge and ends at x 445, the button starts at 462. A
    // longer translation therefore grows to the left and does not run into the button.
    addPopupLabel(window, popupText("comment_shop_charge_kakunin_title"), 25, engine::Vec2(1.0f, 0.5f),
                  engine::Vec2(445, law->getPositionY()));

    const float viewHeight = view->getContentSize().height;
    // A list that fits gets no bar. With a view of 615 and blocks of 185 including the gap, three
    // products (555) fit and four (740) need one. The listener holds bare pointers to the view and
    // the bar, which are children of the same window and should be removed together.
    if (innerHeight > viewHeight) {
        ScrollBar* bar = ScrollBar::create(viewHeight, innerHeight, engine::Vec2(size.width - 23, 83), -1);
        window->addChild(bar, 1, kScrollBarTag);
        view->addEventListener([view, bar](engine::Ref*, engine::ScrollView::EventType) {
            bar->updateBarWidget(view->getInnerContainerPosition().y);
        });
    }
}

void LayerCharge::addItemBlock(engine::Node* view, size_t i, float innerHeight)
{
    const pif::SPurchaseItemInfo& product = m_Shop->getProducts()[i];
    engine::Sprite* block = CmUtil::getSprite("commn_window_11.png");
    if (block == nullptr)
        return;
    const engine::Size b = block->getContentSize();
    const float index = static_cast<float>(i);
    // Blocks are counted from the top while y grows upwards. With three blocks 180 high and an
    // inner height of 555 the centres lie at 465, 280 and 95, which leaves the last gap of 5 under
    // the bottom block.
    block->setPosition(engine::Vec2(view->getContentSize().width * 0.5f,
                                    innerHeight - b.height * 0.5f - (index * b.height + index * kBlockGap)));
    view->addChild(block);

    // The texts below are placed from the green box's centre and its unscaled height, although the
    // box is drawn at 1.2. For a block 180 high and a box 100 high, greenY is 70, the
    // description's top is at 145 and the price's bottom at 0. Without the box picture the height
    // stays 0 and both texts are anchored at greenY - 10.
    float greenY = b.height * 0.5f - 20;
    float greenHeight = 0;
    if (engine::Sprite* green = CmUtil::getSprite("commn_green_bg_00.png")) {
        const engine::Size g = green->getContentSize();
        greenHeight = g.height;
        green->setScale(1.2f);
        green->setPosition(engine::Vec2(g.width * 0.5f + 25, greenY));
        block->addChild(green);
        // A count above 0 selects the picture made for that number of gems, for example
        // commn_icon_gem_50.png for 50; otherwise the plain gem is used. The gem is a child of the
        // green box and so is enlarged with it.
        const int gems = ChargeShop::getGemCount(product.sku);
        engine::Sprite* gem =
            CmUtil::getSprite(gems > 0 ? "commn_icon_gem_" + std::to_string(gems) + ".png" : "commn_icon_gem.png");
        if (gem != nullptr) {
            gem->setPosition(engine::Vec2(g.width * 0.5f, g.height * 0.5f));
            green->addChild(gem);
        }
    }
    addPopupLabel(block, product.title, 25, engine::Vec2(0.0f, 0.5f), engine::Vec2(10, b.height - 20));
    addPopupLabel(block, product.description, 25, engine::Vec2(0.0f, 1.0f),
                  engine::Vec2(b.width * 0.5f - 150, greenY + greenHeight * 1.7f * 0.5f - 10));
    addPopupLabel(block, popupText("word_dear") + " : " + product.price, 25, engine::Vec2(0.0f, 0.0f),
                  engine::Vec2(b.width * 0.5f - 150, greenY - greenHeight * 1.2f * 0.5f - 10));

    auto* buy = engine::Button::create("shop_button_buy_off.png", "shop_button_buy_on.png", "shop_button_buy_off.png",
                                       engine::TextureResType::PLIST);
    buy->setPressedActionEnabled(true);
    // The button is a child of the view, not of the block, so its place is worked out from the
    // block's position in the view: 195 to the right of the centre and 50 below it.
    buy->setPosition(engine::Vec2(block->getPositionX() + 195, block->getPositionY() - 50));
    buy->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type) {
        buyItemButtonCb(sender, static_cast<int>(type));
    });
    // The tag carries the product's index back to buyItemButtonCb: the third button has 700014,
    // and 700014 - 700012 gives 2. From the sixth product on the numbers reach kScrollBarTag,
    // which does not clash because the bar hangs on the window and the buttons on the view.
    view->addChild(buy, 1, kBuyButtonTag + static_cast<int>(i));
}

void LayerCharge::buyItemButtonCb(engine::Ref* sender, int type)
{
    auto* button = dynamic_cast<engine::Button*>(sender);
    // Nothing is bought while an earlier purchase is pending or the popup is closing, so repeated
    // taps do not start a second order.
    if (button == nullptr || m_Shop->isPurchasePending() || m_Closing)
        return;
    if (!isTouchEnded(button, type))
        return;
    playSe(SoundSeDecide);
    // Of the results buy can return, the limit is the one reported here. A successful purchase is
    // announced later by onCredited, once the shop has credited it.
    if (m_Shop->buy(button->getTag() - kBuyButtonTag) == ChargeShop::BuyResult::OverLimit)
        showMessage("comment_shop_charge_max", nullptr, 1, SoundSeDecide, nullptr);
}

void LayerCharge::onCredited(const SPaymentInfo& info)
{
    // The credited amount arrives as text and must be a number, because it is put into the message
    // as an integer. The message goes to z 20, above the others, which use 1.
    const std::vector<int32_t> values{std::stoi(info.charge)};
    showMessage("comment_shop_buy_charge", &values, 20, SoundSeStart, nullptr);
    playSe(SoundSePurchase);
    if (m_PaymentCallback) {
        // The opener may remove this popup from inside the callback. Calling a copy keeps the
        // function object alive until it returns, even if the member is destroyed.
        const PaymentCallback payment = m_PaymentCallback;
        payment(info);
    }
}

void LayerCharge::showMessage(const std::string& key, const std::vector<int32_t>* values, int z, ESoundSe sound,
                              const std::function<void()>& closed)
{
    SDialogInfo info;
    DialogBuilder::getInstance()->makeButtonSimple(info,
                                                   {{kDialogButtonTag,
                                                     [this, sound, closed](engine::Ref* sender) {
                                                         CmUtil::buttonLockFree(sender, 0.5f);
                                                         playSe(sound);
                                                         // The button sits in the dialog it closes: find the dialog through the tree.
                                                         engine::Node* node = dynamic_cast<engine::Node*>(sender);
                                                         while (node != nullptr &&
                                                                dynamic_cast<Dialog*>(node) == nullptr)
                                                             node = node->getParent();
                                                         if (auto* shown = dynamic_cast<Dialog*>(node))
                                                             shown->popupClose(closed);
                                                     },
                                                     "commn_button_yes"}},
                                                   key, values);
    // The closed function belongs to the button's tap, so it does not run when no dialog can be
    // made.
    Dialog* dialog = Dialog::create(info, kDialogTag);
    if (dialog == nullptr)
        return;
    addChild(dialog, z, kDialogTag);
    dialog->popupOpen();
}

void LayerCharge::backButtonCb(engine::Ref* sender)
{
    // Leaving is refused while the law page is open or the shop is busy, so the player cannot walk
    // away from a running store request with this button.
    if (m_Closing || m_LawOpen || m_Shop->getIsBusy())
        return;
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    closePopup();
}

void LayerCharge::closePopup()
{
    // Both the back button and the list error end here. The flag lets the first call through and
    // also stops further purchases while the window shrinks, so the close callback runs at most
    // once.
    if (m_Closing)
        return;
    m_Closing = true;
    const CloseCallback close = m_CloseCallback;
    CmUtil::runClosePopupWindowAction(getChildByTag(kWindowTag), [this, close] {
        // The close callback may drop the last other reference to the popup; this one keeps it
        // valid for the removal that follows.
        engine::RefPtr<LayerCharge> keep(this);
        if (close)
            close();
        removeFromParentAndCleanup(true);
    });
}

void LayerCharge::makeWebViewCb(engine::Ref* sender, int type)
{
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (button == nullptr || m_Closing || m_LawOpen || m_Shop->getIsBusy())
        return;
    if (!isTouchEnded(button, type))
        return;
    // The button, the flag and the busy report are set before the page's window is built, so
    // another tap cannot open a second page. backDecideCb undoes the three.
    button->setEnabled(false);
    m_LawOpen = true;
    setBusy(true);
    playSe(SoundSeDecide);
    engine::Node* law = CmUtil::makeCmWindowL(
        this, kLawWindowTag, [this](engine::Ref* s) { backDecideCb(s); }, 0);
    if (law == nullptr)
        return;
    CmUtil::touchEnableThisOnly(law);
    if (engine::Node* bar = law->getChildByTag(kTitleBarTag)) {
        engine::Label* title =
            addPopupLabel(bar, popupText("comment_shop_charge_kakunin_title"), 25, engine::Vec2(0.0f, 0.5f),
                          engine::Vec2(20, bar->getContentSize().height * 0.5f + 4));
        title->setTextColor(engine::Color4B::BLACK);
    }
    CmUtil::runOpenPopupWindowAction(
        law,
        [this, law] {
            // The player may have closed the page again before this runs. Without the check a web
            // view would be created with no window behind it, and an existing one would be
            // overwritten and lost.
            if (!m_LawOpen || m_WebView != nullptr)
                return;
            m_WebView = engine::WebView::create();
            m_WebView->setDelegate(this);
            const engine::Size size = law->getContentSize();
            pif::WebViewEx::setRectEx(m_WebView, 30, 280, size.width - 40, size.height - 100);
            m_WebView->setVisible(true);
            m_WebView->loadURL(NetCom::getInstance()->getServerUrl() + "/public/commercial/");
        },
        nullptr);
}

void LayerCharge::backDecideCb(engine::Ref* sender)
{
    if (!m_LawOpen)
        return;
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    engine::Node* window = getChildByTag(kWindowTag);
    // The law button sits on the shop's main window, not on the page being closed, so it is looked
    // up there to be enabled again.
    if (auto* button =
            window != nullptr ? dynamic_cast<engine::Button*>(window->getChildByTag(kLawButtonTag)) : nullptr)
        button->setEnabled(true);
    if (engine::Node* law = getChildByTag(kLawWindowTag))
        CmUtil::runClosePopupWindowAction(law, [law] { law->removeFromParentAndCleanup(true); });
    // The view is not destroyed here: callbackFromJS does that when it is called for this view,
    // and m_WebView stays set until then.
    if (m_WebView != nullptr)
        m_WebView->deliverMessage("");
    m_LawOpen = false;
    setBusy(false);
}

void LayerCharge::callbackFromJS(engine::WebView* view, const std::string& /*message*/)
{
    // Calls from a view that is not the current one are ignored. The pointer is cleared before
    // destroy, so a repeated call finds nothing to destroy and the destructor does not touch the
    // view again.
    if (view == nullptr || view != m_WebView)
        return;
    m_WebView = nullptr;
    view->destroy();
}

} // namespace velorin
