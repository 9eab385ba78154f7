/*
 * Shows the consumables of one shop as a scrolling list and takes a purchase through three stages.
 * A buy button stores the block and item and opens the number window; its decide button freezes
 * the choice in m_Purchase and opens the confirmation; a yes there checks the money, reports to
 * m_Buy and books the change in the player state. m_Locked blocks the list and the back button
 * while a stage is open, and the callbacks that close a stage release it through buttonIsUnLock().
 * update() runs the number window's limits and its key repeat as long as that window can be found
 * by its tag.
 */
#include "Layer/HbdLayerShopItem.h"

#include "Layer/PopupLabel.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdConsum.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kTitleBarTag = 1000;
constexpr int kMoneyGold = 2;
constexpr int kMoneyGems = 3;

// Treats a record whose number is 0 or less like a missing one, so callers need only a null test.
const velorinengine::SConsumInfo* consumOf(int id)
{
    const velorinengine::SConsumInfo* record = velorinengine::VleIF::getInstance()->getConsumInfo(id);
    return record != nullptr && record->no > 0 ? record : nullptr;
}

std::string moneyPicture(int kind)
{
    // Only gems have their own picture; any other kind of money shows the coin.
    return kind == kMoneyGems ? "commn_icon_gem.png" : "commn_ingitem_coin.png";
}

engine::Button* makeButton(const std::string& off, const std::string& on, const std::string& disabled)
{
    engine::Button* button = engine::Button::create(off, on, disabled, engine::TextureResType::PLIST);
    if (button != nullptr)
        button->setPressedActionEnabled(true);
    return button;
}

} // namespace

LayerShopItem* LayerShopItem::create(EScreenKind kind, const Callback& close, const BuyCallback& buy,
                                     const Callback& lockTabs, const Callback& unlockTabs,
                                     const ExchangeCallback& exchange, engine::Node* layer)
{
    auto* shop = new LayerShopItem();
    if (!shop->init(kind, close, buy, lockTabs, unlockTabs, exchange, layer)) {
        delete shop;
        return nullptr;
    }
    shop->autorelease();
    return shop;
}

bool LayerShopItem::init(EScreenKind kind, const Callback& close, const BuyCallback& buy, const Callback& lockTabs,
                         const Callback& unlockTabs, const ExchangeCallback& exchange, engine::Node* layer)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    // The callbacks are stored before the window is built, since the handlers installed below and
    // the unlock at the end of init() use them.
    m_Kind = kind;
    m_Close = close;
    m_Buy = buy;
    m_LockTabs = lockTabs;
    m_UnlockTabs = unlockTabs;
    m_Exchange = exchange;
    m_ChromeLayer = layer;
    // Loaded before the title bar asks for shop_titlebg_00.png and before the blocks ask for their
    // button pictures.
    velorinengine::VleManager::getInstance()->loadTexture("ui_shop");
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kMainWindowTag, [this](engine::Ref* s) { backButtonCb(s); }, 0);
    if (window == nullptr)
        return false;
    CmUtil::touchEnableThisOnly(window);
    if (auto* bar = dynamic_cast<engine::Sprite*>(window->getChildByTag(kTitleBarTag))) {
        bar->setSpriteFrame("shop_titlebg_00.png");
        CmUtil::setWindowTitleLabel(bar, "title_item", true);
    }
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    addLayerWindow();
    // This calls m_UnlockTabs while create() is still running, so that callback cannot count on
    // the creator already holding the pointer to this layer.
    buttonIsUnLock();
    return true;
}

void LayerShopItem::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerShopItem::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerShopItem::buttonIsUnLock()
{
    m_Locked = false;
    if (m_UnlockTabs)
        m_UnlockTabs();
}

// ---- List ----

void LayerShopItem::addLayerWindow()
{
    // The position of an item in m_BlockItems is its block number, used for the place in the list,
    // the button tag and the key in m_HeldLabels. The vector is filled once and has to keep its
    // order while the list is shown.
    engine::Node* window = getChildByTag(kMainWindowTag);
    const velorinengine::SShopInfo* shop = velorinengine::VleIF::getInstance()->getShopInfo(1);
    if (window == nullptr || shop == nullptr)
        return;
    for (const velorinengine::SItemDrop& entry : shop->items.consums)
        if (entry.no != kSkippedItem)
            m_BlockItems.push_back(entry.no);
    engine::Sprite* block = CmUtil::getSprite("commn_window_11.png");
    const float b = block != nullptr ? block->getContentSize().height : 150;
    const engine::Size size = window->getContentSize();
    const int n = static_cast<int>(m_BlockItems.size());
    // Blocks are b high with gaps of 5 between them: four blocks of 150 need 4 * 150 + 3 * 5 =
    // 615. The max() keeps an empty list from counting a gap of -1.
    const float inner = static_cast<float>(n) * b + static_cast<float>(std::max(0, n - 1)) * 5;
    engine::ScrollView* view = engine::ScrollView::create();
    view->setTouchEnabled(true);
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setContentSize(engine::Size(size.width, size.height - 125));
    view->setPosition(engine::Vec2(0, 23));
    view->setInnerContainerSize(engine::Size(size.width, inner));
    // The bar is looked up on each event because it is added after the view, and only when the
    // list is taller than the view.
    view->addEventListener([window](engine::Ref* sender, engine::ScrollView::EventType) {
        if (auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(kScrollBarTag)))
            bar->updateBar(dynamic_cast<engine::ScrollView*>(sender));
    });
    window->addChild(view, 1, kScrollViewTag);
    // The scroll view's inner container is at least as high as the view itself. Passing the larger
    // of the two heights keeps a short list at the top.
    for (int i = 0; i < n; ++i)
        addItemBlock(view, i, m_BlockItems[static_cast<size_t>(i)], std::max(inner, view->getContentSize().height));
    if (inner > view->getContentSize().height)
        window->addChild(ScrollBar::create(view->getContentSize().height, inner, engine::Vec2(size.width - 23, 23), -1),
                         2, kScrollBarTag);
}

void LayerShopItem::addItemBlock(engine::Node* view, int block, int itemId, float innerHeight)
{
    const velorinengine::SConsumInfo* record = consumOf(itemId);
    engine::Sprite* frame = CmUtil::getSprite("commn_window_11.png");
    // An item without a record draws nothing but its slot stays empty, because the other blocks
    // are placed by their own numbers.
    if (record == nullptr || frame == nullptr)
        return;
    const engine::Size blockSize = frame->getContentSize();
    const float b = blockSize.height;
    // The y axis points up, so blocks are counted down from the top. With an inner height of 615
    // and blocks of 150, block 0 is centred at 540, block 1 at 385 and block 3 at 75, its lower
    // edge exactly at 0.
    const float blockY = innerHeight - b * 0.5f - (static_cast<float>(block) * b + static_cast<float>(block) * 5);
    frame->setPosition(view->getContentSize().width * 0.5f, blockY);
    view->addChild(frame, block + 52);
    engine::Sprite* green = CmUtil::getSprite("commn_green_bg_00.png");
    float greenY = b * 0.5f - 20;
    // Stands in for the size of the green background when its picture is missing, as the summary
    // and price are placed relative to it.
    engine::Size g(80, 80);
    if (green != nullptr) {
        g = green->getContentSize();
        green->setPosition(g.width * 0.5f + 25, greenY);
        green->setScale(1.2f);
        frame->addChild(green);
        if (Consum* picture = Consum::create(*record)) {
            picture->setPosition(g.width * 0.5f, g.height * 0.5f);
            green->addChild(picture);
        }
    }
    addPopupLabel(frame, popupText(record->name), 25, engine::Vec2(0, 0.5f), engine::Vec2(20, b - 20));
    // Kept by block number so that confirmBuy() can rewrite the count without rebuilding the list.
    m_HeldLabels[block] = addPopupLabel(
        frame, popupText("word_have_num") + " : " + std::to_string(Playdata::getInstance()->getValItemConsum(itemId)),
        25, engine::Vec2(1, 0.5f), engine::Vec2(blockSize.width - 20, b - 20));
    engine::Label* summary = addPopupLabel(frame, popupText(record->summary), 24, engine::Vec2(0, 1),
                                           engine::Vec2(120, greenY + g.height * 1.2f * 0.5f + 10));
    // Width 290 makes the text wrap; height 0 leaves the number of lines open.
    summary->setDimensions(290, 0);
    if (engine::Sprite* money = CmUtil::getSprite(moneyPicture(record->priceKind))) {
        money->setAnchorPoint(engine::Vec2(0, 0.5f));
        money->setPosition(390, greenY + g.height * 0.5f - 10);
        frame->addChild(money, block + 500);
        addPopupLabel(frame, std::to_string(record->buyPrice), 25, engine::Vec2(0, 0.5f),
                      engine::Vec2(390 + money->getContentSize().width, money->getPositionY()));
    }
    engine::Button* button = makeButton("shop_button_buy_off.png", "shop_button_buy_on.png", "shop_button_buy_off.png");
    if (button == nullptr)
        return;
    button->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The button is a child of the view and not of the frame, so its position is computed from the
    // frame's place in the view.
    button->setPosition(engine::Vec2(frame->getPositionX() + 120, blockY - 50));
    button->addTouchEventListener(
        [this, block](engine::Ref* s, engine::Widget::TouchEventType type) { buyItemNumCb(s, type, block); });
    view->addChild(button, block + 700, kBlockButtonTag + block);
}

void LayerShopItem::buyItemNumCb(engine::Ref*, engine::Widget::TouchEventType type, int block)
{
    // Only a completed touch counts. While m_Locked is set, a second block cannot replace the item
    // that an open number window is working on.
    if (m_Locked || type != engine::Widget::TouchEventType::ENDED || block < 0 ||
        block >= static_cast<int>(m_BlockItems.size()))
        return;
    playSe(SoundSeDecide);
    // Block and item are stored before the window is made, because the window, its labels and
    // update() read them from the members.
    m_Block = block;
    m_ItemId = m_BlockItems[static_cast<size_t>(block)];
    buttonIsLock();
    makeBuyItemNumWindow();
}

// ---- Number window ----

void LayerShopItem::makeBuyItemNumWindow()
{
    // Builds the window as a child of the main window under kNumberWindowTag, the tag by which the
    // other methods find it. Positions are measured down from its height hn.
    engine::Node* main = getChildByTag(kMainWindowTag);
    const velorinengine::SConsumInfo* record = consumOf(m_ItemId);
    if (main == nullptr || record == nullptr)
        return;
    SSwfLayout layout{"commn_window_12", 20, 360, 4000, 1, 1, kNumberWindowTag};
    FlashConvert::getInstance()->addSwfLayoutPut(&layout, 1, main);
    engine::Node* window = main->getChildByTag(kNumberWindowTag);
    if (window == nullptr)
        return;
    CmUtil::runOpenPopupWindowAction(window, nullptr, main);
    CmUtil::touchEnableThisOnly(window);
    const float hn = window->getContentSize().height;
    if (engine::Sprite* bar = CmUtil::getSprite("commn_subscr_titlebg_00.png")) {
        bar->setAnchorPoint(engine::Vec2(0, 1));
        bar->setPosition(20, hn - 15);
        window->addChild(bar);
        addPopupLabel(bar, popupText("title_input_num"), 25, engine::Vec2(0, 0.5f),
                      engine::Vec2(20, bar->getContentSize().height * 0.5f + 3))
            ->setTextColor(engine::Color4B::BLACK);
    }
    if (engine::Sprite* money = CmUtil::getSprite(moneyPicture(record->priceKind))) {
        money->setPosition(375, hn - 120);
        window->addChild(money);
    }
    struct ButtonSpec {
        const char* name;
        float x;
        float y;
        int tag;
        bool enabled;
    };
    // Plus and minus start disabled; update() enables them once it has worked out how many more
    // units the player can hold.
    const ButtonSpec specs[] = {
        {"commn_button_back", 340, hn - 245, kNumberBackTag, true},
        {"commn_button_decide", 120, hn - 245, kDecideTag, true},
        {"shop_minus", 20, hn - 123, kMinusTag, false},
        {"shop_plus", 255, hn - 123, kPlusTag, false},
    };
    for (const ButtonSpec& spec : specs) {
        const std::string name = spec.name;
        engine::Button* button = makeButton(name + "_off.png", name + "_on.png", name + "_disable.png");
        if (button == nullptr)
            continue;
        button->setAnchorPoint(engine::Vec2(0, 1));
        button->setPosition(engine::Vec2(spec.x, spec.y));
        button->setEnabled(spec.enabled);
        // The tag is copied out because the handler outlives this loop and must not refer to spec.
        const int tag = spec.tag;
        button->addTouchEventListener([this, tag](engine::Ref*, engine::Widget::TouchEventType type) {
            switch (tag) {
            case kNumberBackTag: backBuyItemNumCb(type); break;
            case kDecideTag: buyItemButtonCb(type); break;
            default: plusMinusCb(type, tag == kPlusTag); break;
            }
        });
        window->addChild(button, 1, tag);
    }
    // The members survive from one window to the next, so quantity and hold state are reset each
    // time.
    m_Quantity = 1;
    m_HoldFrames = 0;
    m_PlusHeld = m_MinusHeld = false;
    // Both labels are created empty and only tagged here; refreshNumberLabels() finds them by tag
    // and writes the text.
    addPopupLabel(window, "", 35, engine::Vec2(1, 1), engine::Vec2(230, hn - 130))->setTag(kQuantityTag);
    addPopupLabel(window, "", 25, engine::Vec2(0, 1), engine::Vec2(445, hn - 140))->setTag(kTotalTag);
    refreshNumberLabels();
}

void LayerShopItem::refreshNumberLabels()
{
    engine::Node* main = getChildByTag(kMainWindowTag);
    engine::Node* window = main != nullptr ? main->getChildByTag(kNumberWindowTag) : nullptr;
    const velorinengine::SConsumInfo* record = consumOf(m_ItemId);
    if (window == nullptr || record == nullptr)
        return;
    if (auto* quantity = dynamic_cast<engine::Label*>(window->getChildByTag(kQuantityTag)))
        quantity->setString(std::to_string(m_Quantity) + " " + popupText("unit_item"));
    // The product is formed in long long, since price times quantity can pass the range of int:
    // 50,000,000 times 50 is 2,500,000,000.
    if (auto* total = dynamic_cast<engine::Label*>(window->getChildByTag(kTotalTag)))
        total->setString(std::to_string(static_cast<long long>(record->buyPrice) * m_Quantity));
}

void LayerShopItem::changeQuantity(int delta)
{
    const int before = m_Quantity;
    // The quantity stays between 1 and m_Maximum. The inner max() matters when nothing more can be
    // held: with a maximum of 0 the upper bound is still 1, so the result is 1 and never 0.
    m_Quantity = std::max(1, std::min(m_Quantity + delta, std::max(1, m_Maximum)));
    // The sound is tied to a real change, so a step against either limit is silent.
    if (m_Quantity != before)
        playSe(SoundSeDecide);
    refreshNumberLabels();
}

void LayerShopItem::update(float)
{
    engine::Node* main = getChildByTag(kMainWindowTag);
    engine::Node* window = main != nullptr ? main->getChildByTag(kNumberWindowTag) : nullptr;
    if (window == nullptr)
        return;
    // Recomputed on each update from the current holding, so the limit follows a change of the
    // stock while the window is open.
    m_Maximum = kMaxHeld - Playdata::getInstance()->getValItemConsum(m_ItemId);
    // Repeats start after a delay: the counter rises once per update while a button is held, so
    // the first step comes at 15 and further ones at 20, 25 and so on. If both buttons are held,
    // plus wins until the maximum is reached.
    if (m_HoldFrames > 10 && m_HoldFrames % 5 == 0) {
        if (m_PlusHeld && m_Quantity < m_Maximum)
            changeQuantity(1);
        else if (m_MinusHeld && m_Quantity > 1)
            changeQuantity(-1);
    }
    auto* plus = dynamic_cast<engine::Button*>(window->getChildByTag(kPlusTag));
    auto* minus = dynamic_cast<engine::Button*>(window->getChildByTag(kMinusTag));
    // At the limit the quantity is pulled back to the maximum, but not below 1, and plus is
    // released and disabled. With a maximum of 3 this happens as soon as the quantity is 3.
    if (m_Maximum - m_Quantity > 0) {
        if (plus != nullptr)
            plus->setEnabled(true);
    } else {
        m_Quantity = std::max(1, m_Maximum);
        m_PlusHeld = false;
        if (plus != nullptr)
            plus->setEnabled(false);
    }
    if (m_Quantity > 1) {
        if (minus != nullptr)
            minus->setEnabled(true);
    } else {
        m_Quantity = 1;
        if (minus != nullptr)
            minus->setEnabled(false);
    }
    // Counted at the end, so the repeat test above sees the number of updates already completed
    // with the button down.
    if (m_PlusHeld || m_MinusHeld)
        ++m_HoldFrames;
}

void LayerShopItem::plusMinusCb(engine::Widget::TouchEventType type, bool plus)
{
    bool& held = plus ? m_PlusHeld : m_MinusHeld;
    switch (type) {
    case engine::Widget::TouchEventType::BEGAN: held = true; break;
    case engine::Widget::TouchEventType::CANCELED: held = false; break;
    case engine::Widget::TouchEventType::ENDED:
        held = false;
        // A release with the counter below 10 is a tap and makes one step here; longer presses are
        // served by the repeat in update().
        if (m_HoldFrames < 10)
            changeQuantity(plus ? 1 : -1);
        m_HoldFrames = 0;
        break;
    default: break;
    }
}

void LayerShopItem::closeNumberWindow()
{
    engine::Node* main = getChildByTag(kMainWindowTag);
    engine::Node* window = main != nullptr ? main->getChildByTag(kNumberWindowTag) : nullptr;
    if (window == nullptr)
        return;
    // The window lives on until its closing animation ends. Dropping the tag at once hides it from
    // the lookups, so update() stops working on it and a second call to this method finds nothing
    // to close.
    window->setTag(-1);
    CmUtil::touchEnableThisOnlyRelease(window);
    CmUtil::runClosePopupWindowAction(window, [main, window] {
        // The grey cover lies in the main window and not in the number window, so it has to be
        // removed separately.
        main->removeChildByTag(CmUtil::kGrayoutTag);
        window->removeFromParentAndCleanup(true);
    });
}

void LayerShopItem::backBuyItemNumCb(engine::Widget::TouchEventType type)
{
    if (type != engine::Widget::TouchEventType::ENDED)
        return;
    playSe(SoundSeDecide);
    // Nothing has been bought on this path: the quantity is simply abandoned and the list becomes
    // usable again.
    closeNumberWindow();
    buttonIsUnLock();
}

void LayerShopItem::showMessage(const std::string& key, const std::vector<int32_t>* values, const Callback& closed)
{
    // One message at a time: the button handler finds its dialog by this tag, so an older one must
    // be gone before the new one is added.
    removeChildByTag(kMessageTag);
    Dialog* dialog = CmUtil::makeSimpleYesDialog(
        key,
        [this, closed](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            playSe(SoundSeDecide);
            if (auto* shown = dynamic_cast<Dialog*>(getChildByTag(kMessageTag)))
                shown->popupClose([this, closed] {
                    // The dialog is taken out before the callback runs, so the callback may put up
                    // another message under the same tag.
                    removeChildByTag(kMessageTag);
                    if (closed)
                        closed();
                });
        },
        values);
    if (dialog != nullptr)
        addChild(dialog, 5000, kMessageTag);
}

void LayerShopItem::buyItemButtonCb(engine::Widget::TouchEventType type)
{
    // The confirmation is found by its tag, so a second press cannot open another one on top.
    if (type != engine::Widget::TouchEventType::ENDED || getChildByTag(kConfirmTag) != nullptr)
        return;
    const velorinengine::SConsumInfo* record = consumOf(m_ItemId);
    if (record == nullptr)
        return;
    buttonIsLock();
    playSe(SoundSeDecide);
    if (m_LockTabs)
        m_LockTabs();
    // Refuses when the purchase would bring the holding to 100: 99 held plus 1 is refused, 97 plus
    // 2 passes. The number is written out here while update() and the message use kMaxHeld, so the
    // two have to be changed together. The number window stays open after a refusal.
    if (Playdata::getInstance()->getValItemConsum(m_ItemId) + m_Quantity >= 100) {
        playSe(SoundSeRefuse);
        const std::vector<int32_t> values{kMaxHeld};
        showMessage("comment_shop_stock_consum_max", &values, [this] { buttonIsUnLock(); });
        return;
    }
    Consum* picture = Consum::create(*record);
    // A copy of price and count as shown in the confirmation. confirmBuy() works from it and not
    // from m_Quantity, which update() may still adjust.
    m_Purchase = SBuyItemInfo{picture != nullptr ? picture->getFileName() : std::string(), record->name,
                              record->priceKind, record->buyPrice, m_Quantity};
    if (LayerBuyItem* confirm = LayerBuyItem::create(
            m_Purchase, [this] { confirmBuy(); }, [this] { buttonIsUnLock(); }, kConfirmTag))
        addChild(confirm, 6000, kConfirmTag);
}

void LayerShopItem::confirmBuy()
{
    Playdata* pd = Playdata::getInstance();
    m_Total = m_Purchase.price * m_Purchase.count;
    const int kind = m_Purchase.itemKind;
    // Only the two kinds with a balance to check go further; for any other nothing is charged or
    // reported.
    if (kind != kMoneyGold && kind != kMoneyGems)
        return;
    const unsigned held = kind == kMoneyGold ? pd->getValGold() : pd->getValCharge();
    // An exact balance is enough: 300 held against a total of 300 goes through.
    if (m_Total < 0 || held < static_cast<unsigned>(m_Total)) {
        playSe(SoundSeRefuse);
        // Kind and total are copied so that the exchange callback gets the figures of this attempt
        // when the message is closed later.
        const int total = m_Total;
        showMessage(kind == kMoneyGold ? "comment_shop_need_gold" : "comment_shop_need_charge", nullptr,
                    [this, kind, total] {
                        // The lock is released before the exchange callback runs, so that callback
                        // finds the shop usable. The number window is left open on this path.
                        buttonIsUnLock();
                        if (m_Exchange)
                            m_Exchange(kind, total);
                    });
        return;
    }
    showMessage("comment_shop_buy_consum", nullptr, [this] { buttonIsUnLock(); });
    // Gems come first and gold second, the unused one being 0: three units at 100 gold give (0,
    // 300, item, 3). The callback runs before the balances change below, so it still sees the old
    // values.
    if (m_Buy)
        m_Buy(kind == kMoneyGems ? m_Total : 0, kind == kMoneyGold ? m_Total : 0, m_ItemId, m_Purchase.count);
    if (kind == kMoneyGold)
        pd->addValGold(-m_Total);
    else
        pd->addValCharge(-m_Total);
    pd->addValItemConsum(m_ItemId, m_Purchase.count);
    // Looked up with find() because operator[] would add a null label for a block that has none.
    // The text is written after the holding was raised and so shows the new count.
    if (auto found = m_HeldLabels.find(m_Block); found != m_HeldLabels.end())
        found->second->setString(popupText("word_have_num") + " : " + std::to_string(pd->getValItemConsum(m_ItemId)));
    // The list stays locked beyond this point; closing the success message is what unlocks it.
    closeNumberWindow();
}

void LayerShopItem::backButtonCb(engine::Ref* sender)
{
    // While a purchase stage holds the lock the shop cannot be closed beneath it, and m_Closing
    // lets the close run only once.
    if (m_Closing || m_Locked)
        return;
    m_Closing = true;
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    // The callback is copied, and the reference taken inside the lambda keeps the layer alive if
    // the callback removes it.
    const Callback closed = m_Close;
    CmUtil::runClosePopupWindowAction(getChildByTag(kMainWindowTag), [this, closed] {
        engine::RefPtr<LayerShopItem> keep(this);
        if (closed)
            closed();
        removeFromParentAndCleanup(true);
    });
}

} // namespace velorin
