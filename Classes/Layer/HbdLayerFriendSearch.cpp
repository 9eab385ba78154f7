/*
 * Builds a popup window around a numeric edit box and passes the typed code to a callback. init
 * stores both callbacks, then builds the window, the panel, its labels, the box and the search
 * button; the layer is also the box's delegate. The text travels through m_TypedCode, which
 * editBoxReturn fills and searchCb reads. No method here calls removeLayer, so closing is up to
 * the owner of the callbacks.
 */
#include "Layer/HbdLayerFriendSearch.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Localization.h"

#include "engine/CallFunc.h"
#include "engine/EaseBackIn.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

const engine::Rect kPanelInsets(25, 25, 50, 50);

} // namespace

// A failed init deletes the layer and gives null. On success the layer is autoreleased, so the
// caller must add it to a parent or retain it to keep it.
LayerFriendSearch* LayerFriendSearch::create(const SearchCallback& onSearch, const Callback& onBack, int tag)
{
    auto* layer = new LayerFriendSearch();
    if (!layer->init(onSearch, onBack, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerFriendSearch::init(const SearchCallback& onSearch, const Callback& onBack, int tag)
{
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    m_OnSearch = onSearch;
    m_OnBack = onBack;
    setTag(tag);
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kWindowTag,
        [this](engine::Ref* sender) {
            playSe(SoundSeCancel);
            CmUtil::buttonLockFree(sender, 0.5f);
            if (m_OnBack)
                m_OnBack();
        },
        0);
    if (window == nullptr)
        return false;
    if (engine::Node* title = window->getChildByTag(1000)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(title))
            sprite->setSpriteFrame("edit_titlebg_00.png");
        CmUtil::setWindowTitleLabel(title, "title_friend_search", true);
    }
    const engine::Size size = window->getContentSize();
    engine::Scale9Sprite* panel =
        engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", kPanelInsets);
    if (panel == nullptr)
        return false;
    panel->setContentSize(engine::Size(size.width - 60, size.height - 350));
    panel->setPosition(size.width / 2, size.height / 2);
    window->addChild(panel, 0, kPanelTag);
    const engine::Size inner = panel->getContentSize();
    Localization* text = Localization::getInstance();
    engine::Label* own = engine::Label::createWithSystemFont(
        text->getString("word_your_id") + " : " + Playdata::getInstance()->getUserCode(), CmUtil::kFont, 25);
    // Both labels are children of the panel but take their height from the panel's position, which
    // is half the window's height. In a window 900 high the panel is 550 high and sits at 450, so
    // this label lands at 400, the hint at 350 and the box at 275.
    own->setPosition(inner.width / 2, panel->getPositionY() - 50);
    panel->addChild(own, 0, kOwnCodeTag);
    engine::Label* hint =
        engine::Label::createWithSystemFont(text->getString("word_please_id_input"), CmUtil::kFont, 25);
    hint->setPosition(inner.width / 2, panel->getPositionY() - 100);
    panel->addChild(hint);
    engine::Scale9Sprite* field =
        engine::Scale9Sprite::createWithSpriteFrameName("commn_window_base.png", kPanelInsets);
    m_EditBox = engine::EditBox::create(engine::Size(500, 80), field);
    // Without a box the popup still opens; m_TypedCode then stays empty and searchCb stops early.
    if (m_EditBox != nullptr) {
        m_EditBox->setPosition(engine::Vec2(inner.width / 2, inner.height / 2));
        m_EditBox->setInputMode(engine::EditBox::InputMode::NUMERIC);
        m_EditBox->setDelegate(this);
        panel->addChild(m_EditBox, 0, kEditBoxTag);
    }
    SSwfLayout search{
        "edit_button_search", 230, 870, 0, 1, 1, kSearchMenuTag, [this](engine::Ref* sender) { searchCb(sender); }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&search, 1, panel, 0, true);
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerFriendSearch::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerFriendSearch::onExit()
{
    unscheduleUpdate();
    // The box outlives no popup: a late report finds no delegate.
    if (m_EditBox != nullptr)
        m_EditBox->setDelegate(nullptr);
    engine::LayerColor::onExit();
}

void LayerFriendSearch::editBoxReturn(engine::EditBox* box)
{
    // m_TypedCode changes nowhere else, so text the box has not yet returned is not searched for.
    if (box != nullptr && box == m_EditBox)
        m_TypedCode = box->getText();
}

void LayerFriendSearch::searchCb(engine::Ref* sender)
{
    playSe(SoundSeDecide);
    if (m_TypedCode.empty())
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    if (m_OnSearch) {
        // The callback may remove this popup and destroy m_TypedCode with it, so it gets a
        // reference to a local copy.
        const std::string code = m_TypedCode;
        m_OnSearch(code);
    }
}

void LayerFriendSearch::removeLayer(bool animated)
{
    engine::Node* window = getChildByTag(kWindowTag);
    // Without animation, or without a window to animate, the layer goes at once. Otherwise it
    // stays on its parent for the 0.3 s in which the window shrinks.
    if (!animated || window == nullptr) {
        removeFromParent();
        return;
    }
    window->runAction(engine::Sequence::create(engine::EaseBackIn::create(engine::ScaleTo::create(0.3f, 0.001f)),
                                               engine::CallFunc::create([this] { removeFromParent(); }), nullptr));
}

} // namespace velorin
