// Blacksmith: the hero grid, its sort, the synthesis popup and the synthesis request.

#include "Scene/HbdSceneBlacksmith.h"

#include "Layer/HbdLayerSynthesis.h"
#include "Scene/HbdSceneBlacksmithWindows.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/SynthesisCost.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Button.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

} // namespace

// Step 0 builds the hero grid, 1 opens the popup for the selected hero, 2 opens the sort window
// and 3 runs the request. As with the materials, -1 rests until a callback moves the step on.
void SceneBlacksmith::seqSynthesis()
{
    switch (m_SeqStep) {
    case 0: {
        m_ListKind = ListHero;
        showTalk("comment_custom_navi_synth");
        engine::Node* window = openListWindow(kHeroWindow, "title_synthesis");
        if (window == nullptr) {
            m_SeqStep = -1;
            return;
        }
        SSwfLayout sort{"commn_button_sort00", 465, 808, 0, 1, 1, kHeroSortButton, [this](engine::Ref* s) {
                            // Refused while a hero is selected, because m_SelectIndex is a
                            // position in the hero list and a sort would make it point at another
                            // hero.
                            if (m_SortTarget != 0 || m_SelectIndex >= 0)
                                return;
                            playSe(SoundSeDecide);
                            CmUtil::buttonLockFree(s, 0.5f);
                            openSortWindow(kHeroWindow, SortTargetHero);
                        }};
        FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&sort, 1, window, 3, true);
        addItem(kHeroWindow);
        m_SeqStep = -1;
        break;
    }
    case 1:
        if (m_SelectIndex < 0)
            return;
        // The popup may still be open, as runSynthesisStep returns to step 1 when there is nothing
        // to send. It is then kept, and the step only comes to rest again.
        if (getChildByTag(kSynthesisPopup) == nullptr) {
            LayerSynthesis* popup = LayerSynthesis::create(
                m_SelectIndex,
                [this](ESynthItemKind kind) {
                    m_SynthKind = kind;
                    m_Net.reset();
                    m_SeqStep = 3;
                    m_SeqFrame = 0;
                },
                [this] {
                    m_SelectIndex = -1;
                    m_SeqStep = 1;
                },
                getOverlayLayer(), kSynthesisPopup);
            if (popup == nullptr) {
                m_SelectIndex = -1;
                return;
            }
            addChild(popup, 3, kSynthesisPopup);
        }
        m_SeqStep = -1;
        break;
    case 2:
        if (getChildByTag(kHeroWindow) != nullptr)
            openSortWindow(kHeroWindow, SortTargetHero);
        m_SeqStep = -1;
        break;
    case 3: runSynthesisStep(); break;
    default: break;
    }
}

// Called on every pass of step 3 until the outcome is Ok. Hero and cost are read anew each time,
// and a missing hero gives a default cost and an empty id.
void SceneBlacksmith::runSynthesisStep()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataHero* hero = pd->getDataHero(m_SelectIndex);
    const SSynthesisCost cost = hero != nullptr ? synthesisCostOf(*hero, m_SynthKind) : SSynthesisCost{};
    // Asked only before sending. Once the request is out, the step has to go on to its outcome,
    // whatever the cost would come to by then.
    if (!m_Net.isSent() && !cost.sendable()) {
        // Nothing to send is no success: the popup stays as it was, nothing is written.
        KPLOG("no synthesis to send for hero %d kind %d", m_SelectIndex, static_cast<int>(m_SynthKind));
        m_SeqStep = 1;
        return;
    }
    const std::string trnHeroId = hero != nullptr ? hero->trnHeroId : std::string();
    const NetOutcome outcome = runNetStep(m_Net, 3.0f, [&] {
        return NetCom::getInstance()->doMaterialSynthesis(trnHeroId, cost.gold, m_SynthKind, cost.nextItemNo,
                                                          cost.materialMap());
    });
    if (outcome != NetOutcome::Ok)
        return;
    // The popup takes over from here. This step writes neither gold nor materials itself, it only
    // starts the popup's synthesis and rests.
    if (auto* popup = dynamic_cast<LayerSynthesis*>(getChildByTag(kSynthesisPopup)))
        popup->startSynthesis();
    m_SeqStep = -1;
}

void SceneBlacksmith::addPowerupHeros(engine::ScrollView* view, float top)
{
    BlacksmithWindows::addHeroCells(
        this, view, top,
        [this](engine::Ref* s, engine::Widget::TouchEventType type) { touchPowerupTableToIndexCb(s, type); });
}

// Only stores the hero's index for step 1. The size is restored on ENDED and CANCELED, while other
// events leave it as it is.
void SceneBlacksmith::touchPowerupTableToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (cell == nullptr)
        return;
    switch (type) {
    case engine::Widget::TouchEventType::BEGAN: cell->setScale(1.05f); break;
    case engine::Widget::TouchEventType::ENDED:
        cell->setScale(1.0f);
        if (m_SelectIndex < 0 && m_SortTarget == 0) {
            playSe(SoundSeDecide);
            m_SelectIndex = cell->getTag();
        }
        break;
    case engine::Widget::TouchEventType::CANCELED: cell->setScale(1.0f); break;
    default: break;
    }
}

// Opens at most one sort window per list window. A target other than 0 in m_SortTarget blocks the
// grid touches and the sort buttons until sortChoice sets it back.
void SceneBlacksmith::openSortWindow(int windowTag, int target)
{
    engine::Node* window = getChildByTag(windowTag);
    if (window == nullptr || window->getChildByTag(kSortWindow) != nullptr)
        return;
    m_SortTarget = target;
    const bool heroes = target == SortTargetHero;
    engine::Node* sortWindow = CmUtil::makeSortSelectWindow(
        window, static_cast<ESortTargetType>(target),
        [this, heroes](engine::Ref* s, engine::Widget::TouchEventType type) {
            // The list is fixed when the window opens, so its buttons do not depend on the later
            // value of m_SortTarget.
            if (heroes)
                heroSortBtnTouchCb(s, type);
            else
                materialSortBtnTouchCb(s, type);
        },
        10);
    if (sortWindow != nullptr)
        sortWindow->setTag(kSortWindow);
}

// Shared by both lists: gives the tag of the released button as the sort kind, or -1 when the
// event chooses nothing. A valid choice also starts closing the window, so callers need only sort
// and rebuild.
int SceneBlacksmith::sortChoice(engine::Ref* sender, engine::Widget::TouchEventType type, int windowTag)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr)
        return -1;
    if (type == engine::Widget::TouchEventType::BEGAN) {
        button->setScale(1.05f);
        return -1;
    }
    button->setScale(1.0f);
    // The first choice sets m_SortTarget to 0, so a second touch during the closing animation
    // yields -1 and cannot sort twice.
    if (type != engine::Widget::TouchEventType::ENDED || m_SortTarget == 0)
        return -1;
    playSe(SoundSeSort);
    if (engine::Node* window = getChildByTag(windowTag)) {
        if (engine::Node* sortWindow = window->getChildByTag(kSortWindow)) {
            // Without its tag the closing window is no longer found, so openSortWindow can open a
            // new one before the animation has ended. The node itself is captured for the deletion
            // afterwards.
            sortWindow->setTag(-1);
            CmUtil::runClosePopupWindowAction(sortWindow, [this, sortWindow] { windowDeleteCb(nullptr, sortWindow); });
        }
    }
    m_SortTarget = 0;
    return button->getTag();
}

void SceneBlacksmith::heroSortBtnTouchCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    const int kind = sortChoice(sender, type, kHeroWindow);
    if (kind < 0)
        return;
    // Kinds 1, 2, 4, 5 and 6 sort. Another one, such as 3, closes the window and rebuilds the grid
    // in its old order.
    if (kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 6)
        Playdata::getInstance()->sortHero(kind);
    if (engine::Node* window = getChildByTag(kHeroWindow)) {
        // Unlike the material grid, the whole view is replaced. The old one goes first, so that
        // kScrollView does not name two children.
        window->removeChildByTag(kScrollView);
        addItem(kHeroWindow);
    }
}

} // namespace velorin
