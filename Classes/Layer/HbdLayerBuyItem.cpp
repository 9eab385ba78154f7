/*
 * Puts a purchase before the player as a yes/no question and hands the choice back to the opener.
 * create runs init, which draws the window from layout records, fills it with labels and lays the
 * common yes/no layer over it. Both buttons lead into answer, which plays the closing action and
 * then calls the chosen callback. The layer shows the amount held beside the amount needed but
 * does not compare them, so that check is not made here.
 */
#include "Layer/HbdLayerBuyItem.h"

#include "Layer/HbdLayerYesNo.h"
#include "Layer/PopupLabel.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleEnums.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Vector.h"

namespace velorin {

LayerBuyItem* LayerBuyItem::create(const SBuyItemInfo& info, const Callback& yes, const Callback& no, int tag)
{
    auto* layer = new LayerBuyItem();
    if (!layer->init(info, yes, no, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

long long LayerBuyItem::getNeededAmount(const SBuyItemInfo& info)
{
    // The cast comes before the multiplication, so the product is computed in 64 bits: price
    // 300000 and count 10000 give 3000000000, more than a 32-bit int holds. A count of 0 or less
    // gives the price of one unit.
    return info.count > 0 ? static_cast<long long>(info.price) * info.count : info.price;
}

bool LayerBuyItem::init(const SBuyItemInfo& info, const Callback& yes, const Callback& no, int tag)
{
    // Other money kinds are turned away before anything is built, because the code below treats a
    // kind that is not gold as gems.
    if (info.itemKind != velorinengine::MoneyGold && info.itemKind != velorinengine::MoneyCharge) {
        KPLOG("###ERR###現在、未対応の種別で指定された.[info.itemKind:%d]", info.itemKind);
        return false;
    }
    if (!initWithColor(CmUtil::getLayerGrayoutColor()))
        return false;
    m_Info = info;
    m_YesCallback = yes;
    m_NoCallback = no;
    setTag(tag);

    auto* flash = FlashConvert::getInstance();
    const SSwfLayout windowRecord{"commn_window_08", 30, 460, 0, 1, 1, kWindowTag};
    flash->addSwfLayout(&windowRecord, 1, this);
    // The inner pictures hang on this window and the closing action runs on it, so without it init
    // fails and create deletes the layer.
    engine::Node* window = getChildByTag(kWindowTag);
    if (window == nullptr) {
        KPLOG("no purchase confirmation window picture");
        return false;
    }
    SSwfLayout inner[] = {
        {"commn_green_bg_00", 105, tag == kHomeTag ? 563.0f : 545.0f, 0, 1, 1, kGreenBoxTag},
        {"commn_subscr_titlebg_00", 40, 470, 0, 1, 1, kTitleBarTag},
    };
    flash->addSwfLayoutPut(inner, 2, window);
    engine::Node* greenBox = window->getChildByTag(kGreenBoxTag);
    engine::Node* titleBar = window->getChildByTag(kTitleBarTag);

    if (greenBox != nullptr) {
        if (engine::Sprite* icon = info.icon.empty() ? nullptr : CmUtil::getSprite(info.icon)) {
            icon->setPosition(greenBox->getContentSize().width * 0.5f, greenBox->getContentSize().height * 0.5f);
            greenBox->addChild(icon);
        }
        if (info.count > 0)
            addPopupLabel(greenBox, std::to_string(info.count) + popupText("unit_item"), 25, engine::Vec2(0.5f, 0.5f),
                          engine::Vec2(greenBox->getContentSize().width * 0.5f, -20));
    }

    const bool gold = info.itemKind == velorinengine::MoneyGold;
    const std::string currency = gold ? "commn_ingitem_coin.png" : "commn_icon_gem";
    SSwfLayout currencies[] = {{currency, 240, 534, 0, 1, 1, 0}, {currency, 240, 596, 0, 1, 1, 0}};
    flash->addSwfLayoutPut(currencies, 2, window);
    const unsigned held = gold ? Playdata::getInstance()->getValGold() : Playdata::getInstance()->getValCharge();

    if (titleBar != nullptr) {
        engine::Label* title = addPopupLabel(titleBar, popupText(info.title), 25, engine::Vec2(0.0f, 0.5f),
                                             engine::Vec2(20, titleBar->getContentSize().height * 0.5f + 5));
        title->setTextColor(engine::Color4B::BLACK);
    }
    addPopupLabel(window, popupText("word_have_num") + " : " + std::to_string(held), 28, engine::Vec2(0.0f, 1.0f),
                  engine::Vec2(290, 140));
    addPopupLabel(window, popupText("word_need_num") + " : " + std::to_string(getNeededAmount(info)), 28,
                  engine::Vec2(0.0f, 1.0f), engine::Vec2(290, 80));

    if (LayerYesNo* yesNo =
            LayerYesNo::create([this] { answer(m_YesCallback); }, [this] { answer(m_NoCallback); }, kYesNoTag))
        addChild(yesNo, 1, kYesNoTag);
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    m_State = 1;
    return true;
}

void LayerBuyItem::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerBuyItem::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerBuyItem::answer(const Callback& callback)
{
    // The closing action takes time, and a second tap may arrive meanwhile. The first answer wins,
    // so the two callbacks can never both run.
    if (m_Answered)
        return;
    m_Answered = true;
    Callback then = callback;
    CmUtil::runClosePopupWindowAction(getChildByTag(kWindowTag), [this, then] {
        // The callback may itself take this layer off its parent; the reference keeps the object
        // alive until the removal below is done.
        engine::RefPtr<LayerBuyItem> keep(this);
        if (then)
            then();
        removeFromParentAndCleanup(true);
    });
}

} // namespace velorin
