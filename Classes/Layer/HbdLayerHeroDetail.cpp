/*
 * Runs the hero popup from creation to closing. init checks the mode, keeps its table row in
 * m_Info and builds the window and hero content; the buttons follow in the first update. m_SeqStep
 * drives the rest: presses and answers only set it, and the next update acts on it. Calls to the
 * opener by way of callBack come last in their handlers, because the opener may remove the popup
 * inside them.
 */
#include "Layer/HbdLayerHeroDetail.h"

#include "Layer/HbdLayerYesNo.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"

using velorinengine::VleManager;

namespace velorin {

namespace {

constexpr float kButtonLockSeconds = 0.5f;

} // namespace

LayerHeroDetail* LayerHeroDetail::create(EHeroDetailKind kind, const SPlaydataHero& hero, const Callbacks& callbacks,
                                         const std::string& name, int tag, bool openAnimation, bool backButton)
{
    auto* layer = new LayerHeroDetail();
    if (!layer->init(kind, hero, callbacks, name, tag, openAnimation, backButton)) {
        // A failed init leaves the layer without an owner, so it is deleted here and not
        // autoreleased.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Mode and hero id are checked before anything is built, so a rejected popup loads no texture.
// m_Info points into a constant table, which lets later steps and button handlers use it without
// copying. m_SeqStep is left at SeqStepBuild, so the first update builds the buttons.
bool LayerHeroDetail::init(EHeroDetailKind kind, const SPlaydataHero& hero, const Callbacks& callbacks,
                           const std::string& name, int tag, bool openAnimation, bool backButton)
{
    m_Hero = hero;
    m_IsOpenAnimation = openAnimation;
    m_IsBackButton = backButton;
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    setTag(tag);
    m_Info = heroDetailKindInfo(kind);
    if (m_Info == nullptr || hero.heroId < 1) {
        KPLOG("hero detail: no kind %d or hero %d", static_cast<int>(kind), hero.heroId);
        return false;
    }
    VleManager::getInstance()->loadTexture(m_Info->sheet);
    VleManager::getInstance()->loadTexture("ui_quest");
    m_Kind = kind;
    m_Sequence = kind;
    m_Callbacks = callbacks;

    if (!buildWindow())
        return false;
    const velorinengine::SHeroInfo* info = MasterLookup::current().hero(hero.heroId);
    // Only logged: the null record is passed on, and the popup still opens.
    if (info == nullptr)
        KPLOG("hero detail: hero %d has no master record", hero.heroId);
    buildHero(info, name);
    if (m_Info->partyIcons)
        buildPartyIcons();
    buildStatus(info);

    engine::Node* window = getChildByTag(kWindowTag);
    if (m_IsOpenAnimation)
        CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
    if (m_Info->modal)
        CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerHeroDetail::onEnter()
{
    LayerColor::onEnter();
    scheduleUpdate();
}

void LayerHeroDetail::onExit()
{
    unscheduleUpdate();
    LayerColor::onExit();
}

// One step is handled per frame. SeqStepAsk ends in SeqStepIdle, not in SeqStepCountdown, so a
// mode that shows the remaining time would stop refreshing it after a question opened that way;
// the table has no row combining the two.
void LayerHeroDetail::update(float /*dt*/)
{
    switch (m_SeqStep) {
    case SeqStepBuild:
        buildButtons();
        if (m_Info->ask == EHeroDetailAsk::AtOnce)
            openQuestion();
        m_FrameCount = 0;
        m_SeqStep = m_Info->content == EHeroDetailContent::RemainingTime ? SeqStepCountdown : SeqStepIdle;
        break;
    case SeqStepAsk:
        openQuestion();
        m_SeqStep = SeqStepIdle;
        break;
    case SeqStepCountdown:
        // About once a second: every 61 frames.
        if (++m_FrameCount > 60) {
            m_FrameCount = 0;
            refreshRemainingTime();
        }
        break;
    default: break;
    }
}

void LayerHeroDetail::buildButtons()
{
    buildBackButton();
    buildActionButtons();
    switch (m_Info->content) {
    case EHeroDetailContent::RemainingTime: buildRemainingTime(); break;
    case EHeroDetailContent::SalePrice: buildSalePrice(); break;
    case EHeroDetailContent::None: break;
    }
}

// Plain backs share one handler and differ only in whether the button is built or disabled; the
// standard back also closes the window. PlainWithBackFlag builds nothing when the opener passed
// backButton as false.
void LayerHeroDetail::buildBackButton()
{
    engine::Node* window = getChildByTag(kWindowTag);
    const EHeroDetailBack back = m_Info->back;
    if (window == nullptr || back == EHeroDetailBack::None ||
        (back == EHeroDetailBack::PlainWithBackFlag && !m_IsBackButton))
        return;
    std::function<void(engine::Ref*)> press = [this](engine::Ref* sender) { onPlainBack(sender); };
    if (back == EHeroDetailBack::Standard)
        press = [this](engine::Ref* sender) { onStandardBack(sender); };
    SSwfLayout record{"commn_button_back", 455, 210, 0, 1, 1, kBackTag, press};
    engine::Menu* menu = FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&record, 1, window, 0, true);
    if (menu == nullptr)
        return;
    // Tagged first, because the disable call below is given only the window and this tag.
    menu->setTag(kBackTag);
    if (back == EHeroDetailBack::PlainDisabled)
        CmUtil::disableSwfConvBtn(window, kBackTag);
}

// Widget buttons are added to the window one by one, while the others are collected and become
// items of a single menu. That menu takes its z from the last collected button, so two menu
// buttons of one mode should have the same z.
void LayerHeroDetail::buildActionButtons()
{
    engine::Node* window = getChildByTag(kWindowTag);
    if (window == nullptr)
        return;
    std::vector<SSwfLayout> records;
    int z = 0;
    for (size_t i = 0; i < 2; ++i) {
        const SHeroDetailButton& button = m_Info->buttons[i];
        if (button.picture == nullptr)
            continue;
        const int tag = i == 0 ? kActionTag : kSecondActionTag;
        if (button.widget) {
            // The three state pictures come from one base name, such as
            // edit_button_frienddel_off.png, _on.png and _disable.png.
            const std::string base = button.picture;
            engine::Button* widget = engine::Button::create(base + "_off.png", base + "_on.png", base + "_disable.png",
                                                            engine::TextureResType::PLIST);
            if (widget == nullptr)
                continue;
            widget->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            widget->setPosition(window->getContentSize().width / 2, button.y);
            widget->setPressedActionEnabled(true);
            // Capturing the button by reference is sound because it lives in the constant mode
            // table, not in this popup. This handler goes straight to callBack, so the asks and
            // tutorialMarker flags have no effect on a widget button.
            widget->addTouchEventListener([this, &button](engine::Ref*, engine::Widget::TouchEventType type) {
                if (type != engine::Widget::TouchEventType::ENDED)
                    return;
                playSe(SoundSeDecide);
                callBack(button.callback);
            });
            window->addChild(widget, button.z, tag);
            continue;
        }
        z = button.z;
        records.push_back(SSwfLayout{button.picture, button.x, button.y, 0, 1, 1, tag,
                                     [this, &button](engine::Ref* sender) { onAction(sender, button); }});
    }
    if (records.empty())
        return;
    engine::Menu* menu = FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(
        records.data(), static_cast<int>(records.size()), window, z, true);
    if (menu != nullptr)
        menu->setTag(kActionTag);
}

void LayerHeroDetail::onAction(engine::Ref* sender, const SHeroDetailButton& button)
{
    CmUtil::buttonLockFree(sender, kButtonLockSeconds);
    playSe(SoundSeDecide);
    if (button.tutorialMarker) {
        if (auto* item = dynamic_cast<engine::Node*>(sender))
            item->removeChildByTag(kTutorialMarkerTag);
    }
    // Set before the callback, since the popup may be destroyed once callBack returns. The
    // question itself opens in the next update.
    if (button.asks)
        m_SeqStep = SeqStepAsk;
    callBack(button.callback);
}

// m_IsClosing makes a second press during the closing animation do nothing, so the popup is
// removed and callback 0 called only once.
void LayerHeroDetail::onStandardBack(engine::Ref* sender)
{
    engine::Node* window = getChildByTag(kWindowTag);
    if (window == nullptr || m_IsClosing)
        return;
    m_IsClosing = true;
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    CmUtil::runClosePopupWindowAction(window, [this] {
        // Removal from the parent can drop the last reference, so keep holds the popup until this
        // function ends. The opener's callback runs after the removal and finds the popup already
        // detached.
        engine::RefPtr<LayerHeroDetail> keep(this);
        const Callback back = hasCallback(0) ? m_Callbacks[0] : Callback();
        removeFromParentAndCleanup(true);
        if (back)
            back();
    });
}

void LayerHeroDetail::onPlainBack(engine::Ref* sender)
{
    CmUtil::buttonLockFree(sender, kButtonLockSeconds);
    playSe(SoundSeCancel);
    callBack(0);
}

// At most one question is open at a time; a further request while one is a child of the popup is
// dropped.
void LayerHeroDetail::openQuestion()
{
    if (getChildByTag(kYesNoTag) != nullptr)
        return;
    LayerYesNo* question = LayerYesNo::create([this] { onAnswer(true); }, [this] { onAnswer(false); }, kYesNoTag);
    if (question != nullptr)
        addChild(question, m_Info->questionZ, kYesNoTag);
}

void LayerHeroDetail::onAnswer(bool yes)
{
    if (yes) {
        callBack(m_Info->yesCallback);
        return;
    }
    // Asking again depends on the opener's list: in the tutorial rental the no callback is 2, so a
    // list of only two entries gets no second question. The step is set first because callBack may
    // end the popup's life.
    if (m_Info->askAgainOnNo && hasCallback(m_Info->noCallback))
        m_SeqStep = SeqStepAsk;
    callBack(m_Info->noCallback);
}

// False for -1, for a position past the end and for an empty function at a valid position; a list
// of two with index 2 is false.
bool LayerHeroDetail::hasCallback(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Callbacks.size() && m_Callbacks[index];
}

void LayerHeroDetail::callBack(int index)
{
    if (!hasCallback(index))
        return;
    engine::RefPtr<LayerHeroDetail> keep(this);
    // A local copy is called, so the running function does not depend on the entry in m_Callbacks.
    const Callback callback = m_Callbacks[static_cast<size_t>(index)];
    callback();
}

} // namespace velorin
