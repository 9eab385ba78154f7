/*
 * Shows one item in a popup with its picture, count, price and, where the creator passed a sell
 * callback, a sell button. init looks up the master record, builds the window and starts the
 * navigator's talk. That talk lives in m_NaviLayer, outside this layer, so each way of closing has
 * to remove it as well. The popup does not sell anything itself: after a yes it calls the creator,
 * who later takes it away with removeLayer.
 */
#include "Layer/HbdLayerItemDetail.h"

#include "Layer/HbdLayerYesNo.h"
#include "Layer/PopupLabel.h"
#include "Layer/PopupRemoval.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdConsum.h"
#include "System/HbdMaterial.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Vector.h"

#include <vector>

namespace velorin {

namespace {

// Values of SItemDetailInfo's kind; they decide which master table the id is looked up in.
constexpr int kKindMaterial = 1;
constexpr int kKindConsum = 2;

} // namespace

LayerItemDetail* LayerItemDetail::create(const SItemDetailInfo& info, const Callback& closeCallback,
                                         const Callback& sellCallback, engine::Node* naviLayer, int tag)
{
    auto* layer = new LayerItemDetail();
    if (!layer->init(info, closeCallback, sellCallback, naviLayer, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The record is looked up before anything is built, so an unknown kind or number fails without
// leaving a half-made window. create then deletes the layer and returns null.
bool LayerItemDetail::init(const SItemDetailInfo& info, const Callback& closeCallback, const Callback& sellCallback,
                           engine::Node* naviLayer, int tag)
{
    auto* master = velorinengine::VleIF::getInstance();
    const velorinengine::SMaterialInfo* material =
        info.kind == kKindMaterial ? master->getMaterialInfo(info.id) : nullptr;
    const velorinengine::SConsumInfo* consum = info.kind == kKindConsum ? master->getConsumInfo(info.id) : nullptr;
    // The cache answers a number without a document with an empty record.
    if (material != nullptr && material->no < 1)
        material = nullptr;
    if (consum != nullptr && consum->no < 1)
        consum = nullptr;
    if (material == nullptr && consum == nullptr) {
        KPLOG("no item detail for kind %d number %d", info.kind, info.id);
        return false;
    }
    if (!initWithColor(CmUtil::getLayerGrayoutColor()))
        return false;
    m_Info = info;
    m_CloseCallback = closeCallback;
    m_SellCallback = sellCallback;
    m_NaviLayer = naviLayer;
    setTag(tag);

    auto* flash = FlashConvert::getInstance();
    const SSwfLayout windowRecord{"commn_window_07", 20, 245, 0, 1, 1, kWindowTag};
    flash->addSwfLayout(&windowRecord, 1, this);
    engine::Node* window = getChildByTag(kWindowTag);
    if (window == nullptr)
        return false;
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);

    SSwfLayout back{"commn_button_back", 445, 260, 0, 1, 1, kBackTag, [this](engine::Ref* s) { backButtonCb(s); }};
    flash->addSwfLayoutMenuSwitchPut(&back, 1, window, 0, false);
    // Without a sell callback the button is not made at all, and the popup is for viewing only.
    if (m_SellCallback) {
        SSwfLayout sell{"custom_button_sell", 245, 730, 0, 1, 1, kSellTag, [this](engine::Ref* s) { sellButtonCb(s); }};
        flash->addSwfLayoutMenuSwitchPut(&sell, 1, window, 0, false);
    }
    SSwfLayout pieces[] = {
        {"commn_green_bg_00", 280, 335, 0, 1, 1, kFrameTag},
        {"commn_subscr_titlebg_00", 35, 262, 0, 1, 1, kTitleBarTag},
    };
    flash->addSwfLayoutPut(pieces, 2, window);

    engine::Node* picture = nullptr;
    std::string name, description, hint;
    int held = 0;
    if (material != nullptr) {
        picture = Material::create(*material);
        name = popupText(material->name);
        description = popupText(material->summary);
        m_SellPrice = material->sellPrice;
        // Material 7 gets the key "material_hint_no7". The hint rows further down are added only
        // when this key is set.
        hint = "material_hint_no" + std::to_string(info.id);
        held = Playdata::getInstance()->getValItemMaterial(info.id);
    } else {
        picture = Consum::create(*consum);
    }
    // The picture takes the frame's position but is added to the window, one z above the frame, so
    // that the frame does not cover it.
    if (engine::Node* frame = window->getChildByTag(kFrameTag); frame != nullptr && picture != nullptr) {
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(frame->getPosition());
        window->addChild(picture, frame->getLocalZOrder() + 1);
    }
    // With none held there is nothing to sell, so the button is switched off.
    if (held < 1)
        CmUtil::disableSwfConvBtn(window, kSellTag);

    const float w = window->getContentSize().width;
    if (engine::Node* bar = window->getChildByTag(kTitleBarTag)) {
        engine::Label* title = addPopupLabel(bar, popupText(info.title), 25, engine::Vec2(0.0f, 0.5f),
                                             engine::Vec2(20, bar->getContentSize().height / 2 + 5));
        title->setTextColor(engine::Color4B::BLACK);
    }
    addPopupLabel(window, name, 25, engine::Vec2(0.5f, 0.5f), engine::Vec2(w / 2, 380));
    // The count and the price both start 85 left of the centre, so in a window 600 wide the two
    // rows line up at x 215.
    addPopupLabel(window, popupText("word_have_num") + " : " + std::to_string(held), 25, engine::Vec2(0.0f, 0.5f),
                  engine::Vec2(w / 2 - 85, 342.5f));
    addPopupLabel(window,
                  popupText("word_purchase_price") + " : " + std::to_string(m_SellPrice) + popupText("word_gold"), 25,
                  engine::Vec2(0.0f, 0.5f), engine::Vec2(w / 2 - 85, 305));
    // Anchored at its top edge, so a longer description grows downwards from 280 and leaves the
    // rows above alone.
    engine::Label* text = addPopupLabel(window, description, 25, engine::Vec2(0.5f, 1.0f), engine::Vec2(w / 2, 280));
    text->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    if (!hint.empty()) {
        addPopupLabel(window, popupText("word_material_hint"), 25, engine::Vec2(0.5f, 0.5f), engine::Vec2(w / 2, 150));
        // One line of 25 and a half-line gap below the heading: 150 - 37.5 puts the hint at 112.5.
        addPopupLabel(window, popupText(hint), 25, engine::Vec2(0.5f, 0.5f),
                      engine::Vec2(w / 2, 150 - (25 * 1 + 12.5f)));
    }
    // Relies on m_Info and m_NaviLayer, which are set above.
    showNaviDetail();
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerItemDetail::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerItemDetail::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

// Does nothing without a navigator layer, a character number of at least 1 and a key, so a creator
// can leave the talk out by omitting any of them. The values are numbers for the text and may be
// null.
void LayerItemDetail::showTalk(const std::string& key, const std::vector<int32_t>* values)
{
    if (m_NaviLayer == nullptr || m_Info.naviChara < 1 || key.empty())
        return;
    // One talk at a time: the old one goes first, since both would carry kTalkTag.
    removeTalk();
    SDialogInfo info;
    DialogBuilder::getInstance()->makeNavigator(info, nullptr, key, true, m_Info.naviChara, values, CharKindPeople);
    if (Dialog* talk = Dialog::create(info, dialogtag::kDialog))
        m_NaviLayer->addChild(talk, 1, kTalkTag);
}

// The talk is a child of m_NaviLayer, so removing this popup alone would leave it on the screen.
void LayerItemDetail::removeTalk()
{
    if (m_NaviLayer != nullptr)
        m_NaviLayer->removeChildByTag(kTalkTag);
}

void LayerItemDetail::showNaviDetail()
{
    showTalk(m_Info.naviDetail, nullptr);
}

// The order is fixed, id first and then price: material 7 at 120 passes 7, 120.
void LayerItemDetail::showNaviSell()
{
    const std::vector<int32_t> values{m_Info.id, m_SellPrice};
    showTalk(m_Info.naviSell, &values);
}

void LayerItemDetail::backButtonCb(engine::Ref* sender)
{
    if (m_Closing)
        return;
    // Set before the animation starts, so another press while the window is closing is ignored.
    m_Closing = true;
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    const Callback closed = m_CloseCallback;
    CmUtil::runClosePopupWindowAction(getChildByTag(kWindowTag), [this, closed] {
        // The close callback may remove this popup. The extra reference keeps the layer alive
        // until the lambda ends, so the two calls after it still have a valid object.
        engine::RefPtr<LayerItemDetail> keep(this);
        if (closed)
            closed();
        removeTalk();
        removeFromParentAndCleanup(true);
    });
}

// The talk changes to the sale while the question is open, and a no brings the item's own talk
// back.
void LayerItemDetail::sellButtonCb(engine::Ref* sender)
{
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeDecide);
    showNaviSell();
    // The yes handler holds its own copy of the callback and does not capture this, so it does not
    // depend on the popup while the sale runs.
    const Callback sell = m_SellCallback;
    if (LayerYesNo* question = LayerYesNo::create(
            [sell] {
                if (sell)
                    sell(); // the popup stays; the creator removes it once the sale is done
            },
            [this] { showNaviDetail(); }, kYesNoTag))
        addChild(question, 1, kYesNoTag);
}

// For the creator to close the popup from outside. The talk is removed at once, even when the
// window is animated away, and m_Closing is passed along because the back button may already have
// started a close.
void LayerItemDetail::removeLayer(bool animated)
{
    removeTalk();
    removePopupLayer(this, getChildByTag(kWindowTag), animated, m_Closing);
}

} // namespace velorin
