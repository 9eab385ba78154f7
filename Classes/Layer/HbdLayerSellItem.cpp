/*
 * Builds the whole popup in init(): the window, one cell per unit whose record is found, the price
 * line, the yes/no question and the guide's talk. The loop over the units produces m_Shown and
 * m_Total, which the price line and the talk then use, so it has to run before them. The talk
 * hangs on the foreign m_NaviLayer instead of this layer, and each way of closing found here
 * therefore takes it down through removeTalk(). m_Closing tells removeLayer() that a close started
 * by "no" is already running.
 */
#include "Layer/HbdLayerSellItem.h"

#include "Layer/HbdLayerYesNo.h"
#include "Layer/PopupLabel.h"
#include "Layer/PopupRemoval.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdMaterial.h"
#include "Utility/kputil/FlashConvert.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Label.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kKindMaterial = 1;
constexpr int kColumns = 5;

} // namespace

LayerSellItem* LayerSellItem::create(const SSellItemInfo& info, const Callback& yes, const Callback& no,
                                     engine::Node* naviLayer, int tag)
{
    auto* layer = new LayerSellItem();
    if (!layer->init(info, yes, no, naviLayer, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerSellItem::init(const SSellItemInfo& info, const Callback& yes, const Callback& no, engine::Node* naviLayer,
                         int tag)
{
    // An empty list is refused before anything is built, and create() then deletes the layer and
    // returns null.
    if (info.items.empty() || !initWithColor(CmUtil::getLayerGrayoutColor()))
        return false;
    m_Info = info;
    m_YesCallback = yes;
    m_NoCallback = no;
    m_NaviLayer = naviLayer;
    setTag(tag);

    auto* flash = FlashConvert::getInstance();
    const SSwfLayout windowRecord{"commn_window_12", 20, 365, 0, 1, 1, kWindowTag};
    flash->addSwfLayout(&windowRecord, 1, this);
    engine::Node* window = getChildByTag(kWindowTag);
    if (window == nullptr)
        return false;
    SSwfLayout bar{"commn_subscr_titlebg_00", 35, 382, 0, 1, 1, kTitleBarTag};
    flash->addSwfLayoutPut(&bar, 1, window);

    int column = 0;
    int row = 0;
    for (const SSellItemInfo::Unit& unit : m_Info.items) {
        const velorinengine::SMaterialInfo* record =
            unit.kind == kKindMaterial ? velorinengine::VleIF::getInstance()->getMaterialInfo(unit.id) : nullptr;
        // A unit that is skipped here, or for want of a picture below, moves neither the column
        // nor the counters. The grid has no gaps and the total covers just the units shown.
        if (record == nullptr || record->no < 1)
            continue;
        Material* picture = Material::create(*record);
        engine::Sprite* cell = CmUtil::getSprite("commn_green_bg_00.png");
        if (picture == nullptr || cell == nullptr)
            continue;
        const engine::Size size = cell->getContentSize();
        // For a cell of 100 by 100 the first row has x = 100, 215, 330, 445 and 560 at y 200; the
        // sixth unit wraps to x 100, y 90.
        cell->setPosition(100 + column * (size.width + 15), 200 - row * (size.height + 10));
        window->addChild(cell, 0, kCellTag + m_Shown);
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(size.width / 2, size.height / 2);
        cell->addChild(picture);
        m_Total += record->sellPrice;
        ++m_Shown;
        if (++column == kColumns) {
            column = 0;
            ++row;
        }
    }

    const float w = window->getContentSize().width;
    if (engine::Node* titleBar = window->getChildByTag(kTitleBarTag)) {
        engine::Label* title = addPopupLabel(titleBar, popupText(m_Info.title), 25, engine::Vec2(0.0f, 0.5f),
                                             engine::Vec2(20, titleBar->getContentSize().height / 2 + 5));
        title->setTextColor(engine::Color4B::BLACK);
    }
    addPopupLabel(window, popupText("word_purchase_price") + " : " + std::to_string(m_Total) + popupText("word_gold"),
                  25, engine::Vec2(0.5f, 0.5f), engine::Vec2(w / 2, 40));

    // The lambda holds its own copy of the callback and does not use the layer, which the creator
    // may remove during the call.
    const Callback yesCallback = m_YesCallback;
    if (LayerYesNo* question = LayerYesNo::create(
            [yesCallback] {
                if (yesCallback)
                    yesCallback(); // the popup stays until the creator removes it
            },
            [this] {
                // Set before the closing animation starts, so that a removeLayer() arriving
                // meanwhile passes the running close on to removePopupLayer().
                m_Closing = true;
                const Callback noCallback = m_NoCallback;
                CmUtil::runClosePopupWindowAction(getChildByTag(kWindowTag), [this, noCallback] {
                    // The callback may release the layer; this reference keeps it alive for the
                    // two calls that follow.
                    engine::RefPtr<LayerSellItem> keep(this);
                    if (noCallback)
                        noCallback();
                    removeTalk();
                    removeFromParentAndCleanup(true);
                });
            },
            kYesNoTag))
        addChild(question, 1, kYesNoTag);
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);

    if (m_NaviLayer != nullptr && !m_Info.naviText.empty()) {
        // The order matters to the text, which receives the count first and the sum second: three
        // units at 100 give {3, 300}.
        const std::vector<int32_t> values{m_Shown, m_Total};
        SDialogInfo talk;
        DialogBuilder::getInstance()->makeNavigator(talk, nullptr, m_Info.naviText, false, m_Info.naviChara, &values,
                                                    CharKindPeople);
        if (Dialog* dialog = Dialog::create(talk, dialogtag::kDialog))
            m_NaviLayer->addChild(dialog, 1, kTalkTag);
    }
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerSellItem::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerSellItem::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerSellItem::removeTalk()
{
    // The layer is a plain pointer that is not owned, so it has to outlive this popup or be null.
    if (m_NaviLayer != nullptr)
        m_NaviLayer->removeChildByTag(kTalkTag);
}

void LayerSellItem::removeLayer(bool animated)
{
    // The talk goes at once even when the window closes with an animation. Neither the yes nor the
    // no callback is called here.
    removeTalk();
    removePopupLayer(this, getChildByTag(kWindowTag), animated, m_Closing);
}

} // namespace velorin
