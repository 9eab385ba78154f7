/*
 * Runs the power-up lesson as a state machine that moves on a frame at a time. The starting
 * sequence and the hero are picked in init, then update calls the function of the current
 * m_Sequence, where m_SeqStep is the place in the script and m_SeqFrame is a latch that keeps a
 * step from repeating its talk. Steps advance through taps on talks, the menu and cell callbacks,
 * the end of the list's slide-in, or the popup's m_TutoState, which is polled here. Once the popup
 * is gone, seqSceneNext marks the step, saves and changes the scene, in that order.
 */
#include "Tutorial/Scene/HbdSceneTutorialBlacksmith.h"

#include "Layer/HbdLayerSynthesis.h"
#include "Scene/HbdSceneBlacksmithWindows.h"
#include "Scene/SceneFactory.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Tutorial/Layer/HbdLayerTutoSynthesis.h"
#include "Tutorial/Scene/TutorialTalk.h"
#include "Tutorial/System/TutorialProgress.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"

#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kSmith = 3;
constexpr int kRentalPosition = 3;
constexpr int kPopupZ = 100;
// Talks from step 11 on pass this z, larger than kPopupZ, because the check window is open by
// then; earlier talks keep the default 0.
constexpr int kCheckTalkZ = 6001;
constexpr int kStartIndexPowerup = 1;

// The hero the lesson powers up: the player's own, whom the save sends; without one, the last
// owned hero that is not rented.
int designatedHero(Playdata& pd)
{
    // The index may be negative when the player has no hero of their own, so it is tested before
    // the lookup. A rented own hero is passed over as well.
    const int own = pd.getUserHeroIndex();
    const SPlaydataHero* ownHero = own >= 0 ? pd.getDataHero(own) : nullptr;
    if (ownHero != nullptr && ownHero->position != kRentalPosition)
        return own;
    int last = -1;
    // No break on a match: later heroes overwrite earlier ones. With positions 1, 3, 0, 3 the
    // result is index 2, and with rented heroes only, or none, it stays -1, which init takes as no
    // lesson.
    for (int i = 0; i < pd.getHeroNum(); ++i) {
        const SPlaydataHero* hero = pd.getDataHero(i);
        if (hero != nullptr && hero->position != kRentalPosition)
            last = i;
    }
    return last;
}

// Builds a sprite only to measure it, so callers can place an arrow relative to its image; without
// the image they get a default Size and still place by the remaining terms.
engine::Size arrowSize()
{
    engine::Sprite* arrow = CmUtil::getSprite("commn_icon_tutorialarrow.png");
    return arrow != nullptr ? arrow->getContentSize() : engine::Size();
}

// Passes a null window through as null, so a getChildByTag result can be handed in directly and
// only the final button needs a check.
engine::Node* menuItemIn(engine::Node* window, int tag)
{
    return window != nullptr ? CmUtil::getSwfConvBtn(window, tag) : nullptr;
}

} // namespace

engine::Scene* SceneTutorialBlacksmith::createScene(ECmMenu menu, bool fade)
{
    SceneTutorialBlacksmith* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneTutorialBlacksmith* SceneTutorialBlacksmith::create()
{
    auto* screen = new SceneTutorialBlacksmith();
    if (!screen->init()) {
        // Deleting by hand is right only here, before autorelease; after that call the pool owns a
        // reference and a delete would free the object twice.
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneTutorialBlacksmith::init()
{
    if (!SceneBase::init())
        return false;
    m_SaveType = SaveTypeBlacksmith;
    m_SaveMode = SaveModeTutorial;
    m_Sequence = SeqStart;
    engine::Node* window = BlacksmithWindows::makeMenuWindow(
        this, nullptr,
        [this](engine::Ref* s) {
            // Tests the sequence but not the step, so a press during the first two talks also
            // starts the hero part. Once SeqHero has begun, further presses do nothing.
            if (m_Sequence != SeqOpening)
                return;
            CmUtil::buttonLockFree(s, 0.5f);
            playSe(SoundSeDecide);
            setSequence(SeqHero);
        },
        nullptr);
    if (window == nullptr)
        return false;
    CmUtil::disableSwfConvBtn(window, BlacksmithWindows::kHomeButton);
    CmUtil::disableSwfConvBtn(window, BlacksmithWindows::kMenuMaterialButton);

    Playdata* pd = Playdata::getInstance();
    m_DesignatedHero = designatedHero(*pd);
    // The lesson is due only while the progress stands at HomeThird; any other place counts as
    // done, and seqSceneNext then leaves the step unmarked.
    m_LessonDone = tutorialProgress(*pd).place != ETutorialPlace::HomeThird;
    if (m_LessonDone || m_DesignatedHero < 0) {
        // Not the lesson's turn, or no hero to power up: on to where the progress leads.
        KPLOG("no blacksmith lesson to give: on to the tutorial home");
        // init still returns true, because the way out runs from update and needs a living scene.
        // With the lesson due but no hero to use, m_LessonDone is false, so the step is marked on
        // the way out.
        m_Sequence = SeqSceneNext;
        return true;
    }
    if (pd->getSceneStartIndex() == kStartIndexPowerup) {
        // The start index is used up here, so a later entry does not open the popup again by
        // itself.
        pd->setSceneStartIndex(0);
        // This must be set before showPowerup, which reads m_SelectIndex to choose the hero; a
        // negative index falls back to the designated one.
        m_SelectIndex = pd->getSceneTableIndex();
        m_Sequence = SeqHero;
        m_StartedOpen = true;
        showPowerup();
    }
    return true;
}

void SceneTutorialBlacksmith::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    initSelectTabTogglebutton(3);
    // Tab 3 is the one left out of the list, matching the tab selected just above.
    selectDisableTabTogglebutton({0, 1, 2, 4, 5}, true);
}

void SceneTutorialBlacksmith::onExit()
{
    SceneBase::onExit();
    unscheduleUpdate();
}

void SceneTutorialBlacksmith::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    // SeqStart lasts one update, so the first talk is added after the scene has begun running and
    // not from init.
    case SeqStart: setSequence(SeqOpening); break;
    case SeqOpening: seqOpening(); break;
    case SeqHero: seqHero(); break;
    case SeqSceneNext: seqSceneNext(); break;
    default: break;
    }
}

// ---- Talks and arrows ----

void SceneTutorialBlacksmith::talk(const std::string& key, int next, bool animated, int z)
{
    addTutorialTalk(*this, key, kSmith, next, animated, z);
}

void SceneTutorialBlacksmith::closeTalk()
{
    closeTutorialTalk(*this);
}

void SceneTutorialBlacksmith::addArrow(engine::Node* target, float x, float y, float rotation)
{
    if (target == nullptr)
        return;
    // Clearing the tag first keeps at most one arrow on a target. Position is in the target's own
    // coordinates; callers use rotation 0 above it, 180 below it and 270 to its left.
    target->removeChildByTag(kArrowTag);
    engine::Sprite* arrow = CmUtil::getSprite("commn_icon_tutorialarrow.png");
    if (arrow == nullptr)
        return;
    arrow->setRotation(rotation);
    arrow->setPosition(x, y);
    target->addChild(arrow, 1, kArrowTag);
    CmUtil::runFatAction(arrow);
}

// ---- Sequences ----

void SceneTutorialBlacksmith::seqOpening()
{
    // update comes here every frame, so without this latch the same talk would be added again and
    // again. A change of step has to bring m_SeqFrame back to 0 for the next talk to appear.
    if (m_SeqFrame != 0)
        return;
    switch (m_SeqStep) {
    case 0: talk("comment_tutorial_custom_1_msg1", 1, true); break;
    case 1: talk("comment_tutorial_custom_1_msg2", 2); break;
    case 2: {
        // A next step of -1 means no tap leads on: the script now waits for the menu button under
        // the arrow.
        talk("comment_tutorial_custom_1_msg3", -1);
        engine::Node* button =
            menuItemIn(getChildByTag(BlacksmithWindows::kMenuWindow), BlacksmithWindows::kMenuSynthButton);
        if (button != nullptr)
            addArrow(button, button->getContentSize().width / 2, arrowSize().height + 40, 0);
        break;
    }
    default: return;
    }
    ++m_SeqFrame;
}

void SceneTutorialBlacksmith::seqHero()
{
    updateDeckNo();
    switch (m_SeqStep) {
    case 0:
        m_ListKind = ListHero;
        showHeroWindow();
        // Set after showHeroWindow returns, so the slide-in's callback has to arrive later than
        // that call; a step change made during it would be overwritten here.
        m_SeqStep = 1;
        m_SeqFrame = 0;
        break;
    case 1: break; // the slide-in moves on
    case 2:
        if (m_SeqFrame != 0)
            break;
        ++m_SeqFrame;
        // The popup was already made in init, so steps 3 to 8, which talk the player to the hero
        // cell and open it, are skipped.
        if (m_StartedOpen) {
            // Entered with the popup open: the lesson goes on at its weapon button.
            m_SeqStep = 9;
            m_SeqFrame = 0;
            break;
        }
        if (engine::Node* menu = getChildByTag(BlacksmithWindows::kMenuWindow)) {
            if (engine::Node* button = menuItemIn(menu, BlacksmithWindows::kMenuSynthButton))
                button->removeChildByTag(kArrowTag);
        }
        talk("comment_tutorial_custom_2_msg1", 3);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        if (m_SeqFrame == 0) {
            static const char* const keys[] = {"comment_tutorial_custom_2_msg2", "comment_tutorial_custom_2_msg3",
                                               "comment_tutorial_custom_2_msg4", "comment_tutorial_custom_3_msg1"};
            // Step 3 shows keys[0] and leads to step 4; step 6 shows keys[3] and leads to step 7.
            // A talk added to the table needs a case label above and a shift of the later steps.
            talk(keys[m_SeqStep - 3], m_SeqStep + 1);
            ++m_SeqFrame;
        }
        break;
    case 7:
        if (m_SeqFrame == 0) {
            engine::Node* window = getChildByTag(kHeroWindow);
            auto* view = window != nullptr ? window->getChildByTag<engine::ScrollView*>(BlacksmithWindows::kScrollView)
                                           : nullptr;
            // Cells are found by tag, which has to equal the hero's index;
            // touchPowerupTableToIndexCb compares the same tag with m_DesignatedHero.
            engine::Node* cell = view != nullptr ? view->getChildByTag(m_DesignatedHero) : nullptr;
            if (cell != nullptr)
                addArrow(cell, cell->getContentSize().width / 2, -cell->getContentSize().height / 2, 180);
            // Only heroBlockCb leaves this step, when the designated hero's cell is released.
            talk("comment_tutorial_custom_3_msg2", -1);
            ++m_SeqFrame;
        }
        break;
    case 8:
        if (m_SeqFrame == 0) {
            showPowerup();
            talk("comment_tutorial_custom_4_msg1", 9);
            ++m_SeqFrame;
        }
        break;
    case 9: {
        if (m_SeqFrame != 0)
            break;
        engine::Node* layer = popup();
        engine::Node* button =
            menuItemIn(layer != nullptr ? layer->getChildByTag(LayerSynthesis::kMainWindowTag) : nullptr,
                       LayerSynthesis::kWeaponButtonTag);
        if (button != nullptr)
            addArrow(button, button->getContentSize().width / 2, button->getContentSize().height + 40, 0);
        // The list's arrow from step 7 is taken away once the script points at the weapon button
        // instead.
        if (engine::Node* window = getChildByTag(kHeroWindow)) {
            if (auto* view = window->getChildByTag<engine::ScrollView*>(BlacksmithWindows::kScrollView)) {
                if (engine::Node* cell = view->getChildByTag(m_DesignatedHero))
                    cell->removeChildByTag(kArrowTag);
            }
        }
        talk("comment_tutorial_custom_4_msg2", -1);
        // Moves on in the same frame, so the talk and arrow are added once, and step 10 starts
        // with a fresh latch to watch for the check window.
        m_SeqStep = 10;
        m_SeqFrame = 0;
        break;
    }
    case 10: {
        engine::Node* layer = popup();
        engine::Node* check = layer != nullptr ? layer->getChildByTag(LayerSynthesis::kCheckWindowTag) : nullptr;
        // The check window does not exist until the player presses the weapon button, so its
        // buttons can only be switched off when it is first seen. The latch makes that happen
        // once.
        if (m_SeqFrame == 0 && check != nullptr) {
            CmUtil::disableSwfConvBtn(check, LayerSynthesis::kBackTag);
            CmUtil::disableSwfConvBtn(check, LayerTutoSynthesis::kMaterialDetailTag);
            CmUtil::disableSwfConvBtn(check, LayerTutoSynthesis::kMaterialDetailTag + 1);
            ++m_SeqFrame;
        }
        // State 0 means nothing reported yet. The state is left uncleared, because step 11 reads
        // it to choose between the talks and the question.
        if (popupState() != 0) {
            m_SeqStep = 11;
            m_SeqFrame = 0;
        }
        break;
    }
    case 11:
        // The state stays at SynthProgressCheckOpened through steps 12 and 13 unless the popup
        // changes it, and step 14 tests it again before adding its arrow.
        if (m_SeqFrame == 0 && popupState() == SynthProgressCheckOpened) {
            talk("comment_tutorial_custom_5_msg1", 12, false, kCheckTalkZ);
            ++m_SeqFrame;
        } else if (m_SeqFrame == 0 && popupState() != 0) {
            // The player went on before the talk came: the script follows at the question.
            m_SeqStep = 14;
        }
        break;
    case 12:
    case 13:
        if (m_SeqFrame == 0) {
            talk(m_SeqStep == 12 ? "comment_tutorial_custom_5_msg2" : "comment_tutorial_custom_5_msg3", m_SeqStep + 1,
                 false, kCheckTalkZ);
            ++m_SeqFrame;
        }
        break;
    case 14: {
        engine::Node* layer = popup();
        // The popup is tested by its node, not by popupState, which gives 0 both for no popup and
        // for nothing new. Its absence ends the lesson, whatever the last answer was.
        if (layer == nullptr) {
            closeTalk();
            setSequence(SeqSceneNext);
            break;
        }
        engine::Node* check = layer->getChildByTag(LayerSynthesis::kCheckWindowTag);
        engine::Node* powerUp = menuItemIn(check, LayerSynthesis::kPowerUpButtonTag);
        if (m_SeqFrame == 0) {
            ++m_SeqFrame;
            if (powerUp != nullptr && popupState() == SynthProgressCheckOpened) {
                const engine::Size size = arrowSize();
                // Puts the arrow to the left of the button, in the button's coordinates. For a
                // button 200 wide and an arrow 60 by 80, x is -100 - 15 = -115 and y is 40.
                addArrow(powerUp, -powerUp->getContentSize().width / 2 - size.width / 4, size.height / 2, 270);
            }
            if (popupState() == SynthProgressCheckOpened)
                talk("comment_tutorial_custom_5_msg4", -1, false, kCheckTalkZ);
        }
        // Each answer is cleared once handled, otherwise its talk would be added every frame.
        // After a No the script stays in this step, so the player can be asked again; after a Yes
        // it waits for the popup to go.
        switch (popupState()) {
        case SynthProgressAsked:
            if (powerUp != nullptr)
                powerUp->removeChildByTag(kArrowTag);
            talk("comment_tutorial_custom_6_msg1", -1, false, kCheckTalkZ);
            resetPopupState();
            break;
        case SynthProgressNo:
            talk("comment_tutorial_custom_6_msg2", -1, false, kCheckTalkZ);
            resetPopupState();
            break;
        case SynthProgressYes:
            closeTalk();
            resetPopupState();
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

void SceneTutorialBlacksmith::seqSceneNext()
{
    switch (m_SeqStep) {
    case 0:
        // Marking comes before doSave so that the save sees the completed step.
        if (!m_LessonDone)
            Playdata::getInstance()->compTutorial(kLessonStep);
        doSave();
        m_SeqStep = 1;
        break;
    case 1: {
        // Step 1 is tried again every frame until the change is allowed; a home scene that could
        // not be made also leaves the step as it is, so the next frame makes another attempt.
        if (!getIsPossibleSceneNext())
            break;
        engine::Scene* home = SceneFactory::create(EScreen::TutorialHome, CmMenuMenu, false);
        if (home == nullptr) {
            KPLOG("the tutorial home could not be made");
            break;
        }
        // No case matches -1, so the scene is replaced once even if update runs again before this
        // screen is gone.
        m_SeqStep = -1;
        replaceWithScene(home);
        break;
    }
    default: break;
    }
}

// ---- The hero list and the popup ----

void SceneTutorialBlacksmith::showHeroWindow()
{
    // The empty callbacks here and on the sort button have nothing to do, as both buttons are
    // disabled at the end of this function.
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kHeroWindow, [](engine::Ref*) {}, 1);
    if (window == nullptr)
        return;
    if (auto* bar = dynamic_cast<engine::Sprite*>(window->getChildByTag(1000))) {
        bar->setSpriteFrame("custom_titlebg_00.png");
        CmUtil::setWindowTitleLabel(bar, "title_synthesis", true);
    }
    SSwfLayout sort{"commn_button_sort00", 465, 808, 0, 1, 1, kSortButton, [](engine::Ref*) {}};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&sort, 1, window, 59, true);
    float top = 0;
    engine::ScrollView* view =
        BlacksmithWindows::makeGridView(window, "commn_black_bg_00.png", 5, Playdata::getInstance()->getHeroNum(), top);
    BlacksmithWindows::addHeroCells(this, view, top, [this](engine::Ref* s, engine::Widget::TouchEventType type) {
        touchPowerupTableToIndexCb(s, type);
    });
    BlacksmithWindows::refreshScrollBar(window, view, 0);
    if (engine::Node* menu = getChildByTag(BlacksmithWindows::kMenuWindow))
        CmUtil::runSideOutWindowAction(menu, {});
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutWindowAction(deck, {});
    // The end of this slide is what takes seqHero out of step 1, so the talks start only when the
    // list is in place.
    CmUtil::runSideInWindowAction(
        window, [this] { nextSeqStep(); }, 640);
    CmUtil::disableSwfConvBtn(window, kBackButton);
    CmUtil::disableSwfConvBtn(window, kSortButton);
}

void SceneTutorialBlacksmith::touchPowerupTableToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (cell == nullptr)
        return;
    KPLOG("touchButton = %d   event = %d", cell->getTag(), static_cast<int>(type));
    switch (type) {
    case engine::Widget::TouchEventType::BEGAN: cell->setScale(1.05f); break;
    case engine::Widget::TouchEventType::CANCELED: cell->setScale(1.0f); break;
    case engine::Widget::TouchEventType::ENDED:
        cell->setScale(1.0f);
        // Any released cell is remembered, but only the designated hero's goes on, so the lesson
        // cannot power up another hero from the list.
        m_SelectIndex = cell->getTag();
        if (m_SelectIndex == m_DesignatedHero)
            heroBlockCb();
        break;
    default: break;
    }
}

void SceneTutorialBlacksmith::heroBlockCb()
{
    // A release during the earlier talks, or a second one after step 8 has begun, is ignored;
    // otherwise the popup would be rebuilt in the middle of the script.
    if (m_Sequence != SeqHero || m_SeqStep != 7)
        return;
    playSe(SoundSeDecide);
    m_SeqStep = 8;
    m_SeqFrame = 0;
}

void SceneTutorialBlacksmith::showPowerup()
{
    // popup() finds the layer by tag, so an older one has to go before the new one is added.
    removeChildByTag(kPopupTag);
    LayerTutoSynthesis* layer = LayerTutoSynthesis::create(m_SelectIndex >= 0 ? m_SelectIndex : m_DesignatedHero);
    if (layer == nullptr) {
        KPLOG("no tutorial power-up for hero %d", m_SelectIndex);
        return;
    }
    addChild(layer, kPopupZ, kPopupTag);
    engine::Node* main = layer->getChildByTag(LayerSynthesis::kMainWindowTag);
    // With back and armor off, the weapon button that step 9 points at is the way on.
    CmUtil::disableSwfConvBtn(main, LayerSynthesis::kBackTag);
    CmUtil::disableSwfConvBtn(main, LayerSynthesis::kArmorButtonTag);
}

engine::Node* SceneTutorialBlacksmith::popup() const
{
    return getChildByTag(kPopupTag);
}

int SceneTutorialBlacksmith::popupState() const
{
    // No popup, or a node of another type under the tag, reads as 0, the same as a popup with
    // nothing to report.
    auto* layer = dynamic_cast<LayerTutoSynthesis*>(popup());
    return layer != nullptr ? layer->m_TutoState : 0;
}

void SceneTutorialBlacksmith::resetPopupState()
{
    if (auto* layer = dynamic_cast<LayerTutoSynthesis*>(popup()))
        layer->m_TutoState = 0;
}

} // namespace velorin
