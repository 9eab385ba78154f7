/*
 * Leads the player through the tavern lesson: an introduction ends with the agree button, the
 * player then keeps rental heroes, and the finished step is saved before the tutorial home opens.
 * update() calls the handler of the current sequence each frame, and m_SeqStep with m_SeqFrame
 * tells that handler what to do and whether it has been done. Buttons, dialogs and animations
 * mostly just set the next step, which a later update carries out. m_SelectedHeroIndex,
 * m_OwnHeroIndex and m_ContractedHeroes all hold positions in the play data's hero list and decide
 * which answers are open to the player.
 */
#include "Tutorial/Scene/HbdSceneTutorialBar.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerYesNo.h"
#include "Layer/HeroGrid.h"
#include "Scene/ContractEffect.h"
#include "Scene/SceneFactory.h"
#include "Scene/TavernMenuWindow.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kContractsToMake = 2;
constexpr int kTalkOnTop = 6000;
constexpr int kGuide = 2;
constexpr int kTavernStep = 8;
constexpr int kDetailCreateTag = 1400001;

// A missing menu, a missing tag or a node that is no menu item is passed over, so callers need no
// checks.
void disableItem(engine::Node* menu, int tag)
{
    auto* item = menu != nullptr ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    if (item != nullptr)
        item->setEnabled(false);
}

// Hangs the arrow on the parent, in the parent's coordinates, so it moves and disappears with it.
// Nothing happens without a parent or without the picture.
void addArrow(engine::Node* parent, const engine::Vec2& position, float rotation)
{
    engine::Sprite* arrow = parent != nullptr ? CmUtil::getSprite("commn_icon_tutorialarrow.png") : nullptr;
    if (arrow == nullptr)
        return;
    arrow->setPosition(position);
    arrow->setRotation(rotation);
    parent->addChild(arrow, 1, SceneTutorialBar::kArrow);
    CmUtil::runFatAction(arrow);
}

} // namespace

engine::Scene* SceneTutorialBar::createScene(ECmMenu menu, bool fade)
{
    SceneTutorialBar* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

engine::Scene* SceneTutorialBar::createScene()
{
    return createScene(CmMenuNone, false);
}

SceneTutorialBar* SceneTutorialBar::create()
{
    auto* screen = new SceneTutorialBar();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneTutorialBar::init()
{
    if (!SceneBase::init())
        return false;
    m_SaveType = SaveTypeBar;
    m_SaveMode = SaveModeTutorial;
    m_Sequence = SeqStart;
    initBar();
    return true;
}

void SceneTutorialBar::initBar()
{
    velorinengine::VleManager::getInstance()->loadTexture("ui_edit");
    if (engine::Sprite* background = CmUtil::getSprite("edit_bg.png")) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        setBackground(background);
    }
    STavernMenuLook look;
    look.title = "酒場メニュー";
    look.titleIsKey = false;
    look.rightColumnX = 325;
    look.buttonZ = {9, 11, 15, 17, 19, 21};
    look.cutZ = 7;
    look.menuZ = 100;
    // The home callback is empty and the button callback acts on the agree button alone; the
    // others are also disabled below.
    engine::Node* window = TavernMenuWindow::build(
        this, kTavernWindow, look, [](engine::Ref*) {},
        [this](engine::Ref*, int button) {
            if (button == TavernMenuWindow::kAgreeButton)
                agreeButtonCb();
        });
    if (window == nullptr)
        return;
    disableItem(window->getChildByTag(TavernMenuWindow::kHomeMenuTag), TavernMenuWindow::kHomeMenuTag);
    engine::Node* menu = window->getChildByTag(TavernMenuWindow::kMenuTag);
    for (int tag : {TavernMenuWindow::kDeckButton, TavernMenuWindow::kSearchButton, TavernMenuWindow::kHeroListButton,
                    TavernMenuWindow::kRequestsButton, TavernMenuWindow::kFriendsButton})
        disableItem(menu, tag);
}

void SceneTutorialBar::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    selectDisableTabTogglebutton({0, 1, 3, 4, 5}, true);
}

void SceneTutorialBar::onExit()
{
    SceneBase::onExit();
    unscheduleUpdate();
}

void SceneTutorialBar::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    case SeqStart: setSequence(SeqIntro); break;
    case SeqIntro: seqIntro(); break;
    case SeqAgreement: seqAgreement(); break;
    case SeqSceneNext: seqSceneNext(); break;
    default: break;
    }
}

engine::Node* SceneTutorialBar::getAgreeButton() const
{
    engine::Node* window = getChildByTag(kTavernWindow);
    engine::Node* menu = window != nullptr ? window->getChildByTag(TavernMenuWindow::kMenuTag) : nullptr;
    return menu != nullptr ? menu->getChildByTag(TavernMenuWindow::kAgreeButton) : nullptr;
}

engine::Node* SceneTutorialBar::getHeroBlock(int heroIndex) const
{
    engine::Node* window = getChildByTag(kContractWindow);
    auto* view = window != nullptr ? dynamic_cast<engine::ScrollView*>(window->getChildByTag(kListView)) : nullptr;
    // A block's tag is the hero's position in the play data's list, the number heroBlockCb reads
    // back.
    return view != nullptr ? view->getChildByTag(heroIndex) : nullptr;
}

void SceneTutorialBar::talk(const std::string& key, int nextStep, bool showNextIcon, bool openAnimation, int z,
                            const std::vector<int32_t>* numbers)
{
    DialogTouchCallback next;
    // With -1 the callback stays empty, so the talk leads nowhere by itself and something else has
    // to move the step on: a button, a pick or an answer.
    if (nextStep >= 0)
        next = [this, nextStep](engine::Touch* touch, engine::Event* event) { nextCb4(touch, event, nextStep); };
    addTalkDailog(key, next, showNextIcon, kGuide, numbers, openAnimation, CharKindPeople, z);
}

// ---- Sequence 1: the introduction ----

void SceneTutorialBar::seqIntro()
{
    // The talk of a step is opened once; the frame must be back at 0 before the next step can
    // speak.
    if (m_SeqFrame != 0)
        return;
    m_SeqFrame = 1;
    switch (m_SeqStep) {
    case 0: talk("comment_tutorial_edit_1_msg1", 1, true, true); break;
    case 1: talk("comment_tutorial_edit_1_msg2", 2, true, false); break;
    // The last talk has no next step: the arrow marks the agree button, whose press ends the
    // introduction.
    case 2: {
        talk("comment_tutorial_edit_1_msg3", -1, false, false);
        engine::Node* button = getAgreeButton();
        if (button != nullptr) {
            const engine::Size size = button->getContentSize();
            addArrow(button, engine::Vec2(size.width / 2, size.height + 40), 0);
        }
        break;
    }
    default: break;
    }
}

void SceneTutorialBar::agreeButtonCb()
{
    // Any step of the introduction will do, so the player can press before the talks are through.
    // Once the sequence has changed, further presses are dropped.
    if (m_Sequence != SeqIntro)
        return;
    playSe(SoundSeDecide);
    setSequence(SeqAgreement);
}

// ---- Sequence 2: the contracts ----

void SceneTutorialBar::seqAgreement()
{
    switch (m_SeqStep) {
    case AgreeOpen:
        m_WindowKind = WindowContract;
        // Set before the window is built, because the end of its slide sets AgreePick. AgreeSlide
        // has no case here, so updates do nothing in between.
        m_SeqStep = AgreeSlide;
        openContractWindow();
        break;
    case AgreePick:
        // The step is entered again after a detail closes, but this talk belongs to the first time
        // only.
        if (!m_PickTalkShown) {
            m_PickTalkShown = true;
            talk("comment_tutorial_edit_2_msg1", -1, false, false);
        }
        break;
    case AgreeDetail:
        openHeroDetail();
        m_SeqStep = AgreeCheck;
        m_SeqFrame = 0;
        break;
    case AgreeCheck: {
        // The player's own hero, position 0 and a hero already kept are only looked at: the lines
        // below, which disable the back button and lead to the question, are not reached.
        if (m_SelectedHeroIndex == m_OwnHeroIndex || m_SelectedHeroIndex == 0 || isContracted(m_SelectedHeroIndex))
            return;
        if (m_SeqFrame != 0)
            return;
        m_SeqFrame = 1;
        engine::Node* detail = getChildByTag(kHeroDetail);
        disableItem(detail != nullptr ? detail->getChildByTag(LayerHeroDetail::kBackTag) : nullptr,
                    LayerHeroDetail::kBackTag);
        // Once a hero has been kept, the two explaining talks are skipped and the question comes
        // with the next update.
        if (!m_ContractedHeroes.empty()) {
            m_SeqStep = AgreeAsk;
            m_SeqFrame = 0;
            return;
        }
        talk("comment_tutorial_edit_3_msg1", AgreeFirstTalk, true, false, kTalkOnTop);
        break;
    }
    case AgreeFirstTalk:
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            talk("comment_tutorial_edit_3_msg2", AgreeAsk, true, false, kTalkOnTop);
        }
        break;
    case AgreeAsk:
        if (m_SeqFrame == 0) {
            m_SeqFrame = 1;
            talk("comment_tutorial_edit_3_msg3", -1, false, false);
            if (m_SelectedHeroIndex != m_OwnHeroIndex)
                askContract();
        }
        break;
    case AgreeContract: applyContract(); break;
    case AgreeEffect:
        // The frame is raised before the call, so the effect counts from 1. The step stays here
        // until step() returns true.
        if (!ContractEffect::step(getChildByTag(kEffectLayer), ++m_SeqFrame))
            return;
        {
            m_SeqStep = AgreeMessage;
            const std::vector<int32_t> number = {m_ContractHeroNo};
            showYesMessage(
                "comment_cm_get_hero", kDialog, kTalkOnTop, [this] { messageClosed(); }, &number);
        }
        break;
    default: break;
    }
}

void SceneTutorialBar::openContractWindow()
{
    engine::Node* window = CmUtil::makeCmWindowL(
        this, kContractWindow, [](engine::Ref*) {}, 0);
    if (window == nullptr) {
        KPLOG("the contract-change window cannot be made");
        return;
    }
    if (engine::Node* title = window->getChildByTag(1000)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(title))
            sprite->setSpriteFrame("edit_titlebg_00.png");
        CmUtil::setWindowTitleLabel(title, "契約変更", false);
    }
    // The window cannot be left by its back button; the sequence ends in messageClosed().
    disableItem(window->getChildByTag(kContractWindowBack), kContractWindowBack);
    SSwfLayout sort{"commn_button_sort00", 465, 808, 59, 1, 1, kSortButton, [](engine::Ref*) {}};
    engine::Menu* sortMenu = FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&sort, 1, window, 59, true);
    disableItem(sortMenu, kSortButton);
    buildHeroList(window);
    if (engine::Node* tavern = getChildByTag(kTavernWindow))
        CmUtil::runSideOutWindowAction(tavern, {});
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutWindowAction(deck, {});
    CmUtil::runSideInWindowAction(
        window,
        [this] {
            // Picks count only from here on, when the slide is over, since heroBlockCb tests for
            // this step.
            m_SeqStep = AgreePick;
            m_SeqFrame = 0;
        },
        640);
}

void SceneTutorialBar::buildHeroList(engine::Node* window)
{
    // The list is built again after each contract, and an old view left under the same tag could
    // be found in place of the new one.
    window->removeChildByTag(kListView);
    window->removeChildByTag(kScrollBar);
    HeroGrid::SPlace place;
    place.viewTag = kListView;
    place.barTag = kScrollBar;
    place.bottom = 80;
    place.margin = 160;
    engine::ScrollView* view = HeroGrid::makeScroll(
        window, [this](engine::Ref* sender, engine::Widget::TouchEventType type) { heroBlockCb(sender, type); }, place);
    if (view == nullptr)
        return;
    Playdata* pd = Playdata::getInstance();
    for (int i = 0; i < pd->getHeroNum(); ++i) {
        const SPlaydataHero* hero = pd->getDataHero(i);
        engine::Node* block = view->getChildByTag(i);
        if (hero == nullptr || block == nullptr)
            continue;
        if (hero->position == HeroPositionRental) {
            const engine::Size cell = block->getContentSize();
            // An arrow under each rental hero still to be kept: for a cell 100 high it sits at y
            // -50, turned by 180 degrees.
            if (!isContracted(i))
                addArrow(block, engine::Vec2(cell.width / 2, -cell.height / 2), 180);
        } else if (!isContracted(i)) {
            // A hero kept in this visit is no rental hero any more, but never the player's own.
            m_OwnHeroIndex = i;
        }
    }
}

void SceneTutorialBar::heroBlockCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* block = dynamic_cast<engine::Node*>(sender);
    if (!HeroGrid::pressed(sender, type) || block == nullptr)
        return;
    playSe(SoundSeDecide);
    // The sound plays for any press, but the pick is taken only in AgreePick, so a press while the
    // question is open or a contract runs changes nothing.
    if (m_Sequence != SeqAgreement || m_SeqStep != AgreePick)
        return;
    m_SelectedHeroIndex = block->getTag();
    m_SeqStep = AgreeDetail;
    m_SeqFrame = 0;
}

void SceneTutorialBar::openHeroDetail()
{
    const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(m_SelectedHeroIndex);
    LayerHeroDetail* detail =
        hero != nullptr ? LayerHeroDetail::create(HeroDetailKindRentalUse, *hero, {[this] { detailBackCb(); }}, "",
                                                  kDetailCreateTag, true, true)
                        : nullptr;
    if (detail == nullptr) {
        // A hero the popup cannot show leaves the list as it was.
        m_SeqStep = AgreePick;
        return;
    }
    addChild(detail, 1, kHeroDetail);
    // Numbers 1 to 4 are tested first, so such a hero gets this talk even when it has been
    // contracted. Any other rental hero gets no talk here; the check step speaks for it.
    if (hero->heroId >= 1 && hero->heroId <= 4)
        talk("comment_tutorial_edit_4_msg1", -1, false, false);
    else if (isContracted(m_SelectedHeroIndex))
        talk("comment_tutorial_edit_5_msg1", -1, false, false);
}

void SceneTutorialBar::detailBackCb()
{
    if (m_SelectedHeroIndex == m_OwnHeroIndex) {
        declineCb();
        return;
    }
    // While the question is open, back counts as a no for a rental hero: the talk changes and the
    // question is asked again.
    if (m_SeqStep == AgreeAsk) {
        if (isContracted(m_SelectedHeroIndex)) {
            declineCb();
            return;
        }
        talk("comment_tutorial_edit_3_msg4", -1, false, false);
        askContract();
        return;
    }
    closeDetail(true);
}

void SceneTutorialBar::askContract()
{
    if (LayerYesNo* question = LayerYesNo::create([this] { yesCb(); }, [this] { declineCb(); }, kYesNo))
        addChild(question, kTalkOnTop);
}

void SceneTutorialBar::yesCb()
{
    // A yes is taken once: the first moves the step to AgreeContract, so a second finds another
    // step and is dropped. The contract itself is made by the next update.
    if (m_Sequence != SeqAgreement || m_SeqStep != AgreeAsk)
        return;
    m_SeqStep = AgreeContract;
    m_SeqFrame = 0;
}

void SceneTutorialBar::declineCb()
{
    // A no closes the detail only where nothing is left to contract. For a rental hero the
    // question returns until it is answered with yes.
    if (m_SelectedHeroIndex == m_OwnHeroIndex || isContracted(m_SelectedHeroIndex)) {
        closeDetail(true);
        return;
    }
    askContract();
    talk("comment_tutorial_edit_3_msg4", -1, false, false);
}

void SceneTutorialBar::closeDetail(bool backToPick)
{
    engine::Node* detail = getChildByTag(kHeroDetail);
    engine::Node* window = detail != nullptr ? detail->getChildByTag(LayerHeroDetail::kWindowTag) : nullptr;
    // Shared by the path with an animation and the one without. With backToPick false the caller
    // chooses the next step, as messageClosed() does.
    auto done = [this, backToPick] {
        removeChildByTag(kHeroDetail);
        if (engine::Node* list = getChildByTag(kContractWindow))
            list->removeChildByTag(kDetailGrayout);
        if (!backToPick)
            return;
        talk("comment_edit_navi_edit_hero_select", -1, true, true);
        m_SeqStep = AgreePick;
        m_SeqFrame = 0;
    };
    if (window == nullptr) {
        done();
        return;
    }
    // The popup gives up its tag at once, so the next detail is never taken for it.
    detail->setTag(-1);
    CmUtil::runClosePopupWindowAction(window, [detail, done] {
        detail->removeFromParent();
        done();
    });
}

void SceneTutorialBar::applyContract()
{
    const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(m_SelectedHeroIndex);
    if (engine::Node* shown = m_OverlayLayer != nullptr ? m_OverlayLayer->getChildByTag(NodeTagTalkDialog) : nullptr)
        shown->removeFromParent();
    if (hero == nullptr) {
        m_SeqStep = AgreePick;
        return;
    }
    // Kept at once, as the tavern keeps a hero: the figure of the effect is only a picture.
    Playdata* pd = Playdata::getInstance();
    // A copy, because hero points into the play data that the next call changes; the gem count and
    // number are still needed after it.
    const SPlaydataHero kept = *hero;
    pd->chgDataHero(kept.trnHeroId, HeroPositionAgree);
    pd->addValCharge(-kept.gem);
    m_ContractHeroNo = kept.heroId;
    ContractEffect::add(this, kTalkOnTop, kEffectLayer, kept.heroId, false);
    m_SeqStep = AgreeEffect;
    m_SeqFrame = 0;
}

void SceneTutorialBar::messageClosed()
{
    removeChildByTag(kEffectLayer);
    closeDetail(false);
    // Must come before the rebuild: buildHeroList would otherwise take the hero just kept, whose
    // position is no longer rental, for the player's own.
    m_ContractedHeroes.push_back(m_SelectedHeroIndex);
    if (engine::Node* window = getChildByTag(kContractWindow))
        buildHeroList(window);
    // Two contracts end the lesson, and so does a list with no rental hero left to keep.
    if (static_cast<int>(m_ContractedHeroes.size()) >= kContractsToMake || !hasRentalLeft()) {
        setSequence(SeqSceneNext);
        return;
    }
    m_SeqStep = AgreePick;
    m_SeqFrame = 0;
}

bool SceneTutorialBar::isContracted(int heroIndex) const
{
    // Compares list positions, not hero numbers, so it holds only while the hero list keeps its
    // order during the visit.
    return std::find(m_ContractedHeroes.begin(), m_ContractedHeroes.end(), heroIndex) != m_ContractedHeroes.end();
}

bool SceneTutorialBar::hasRentalLeft() const
{
    Playdata* pd = Playdata::getInstance();
    for (int i = 0; i < pd->getHeroNum(); ++i) {
        const SPlaydataHero* hero = pd->getDataHero(i);
        // Position 0 is not counted, in line with the check step, which offers no contract for it.
        if (hero != nullptr && hero->position == HeroPositionRental && i != 0 && !isContracted(i))
            return true;
    }
    return false;
}

// ---- Sequence 3: the step marked, the save and the tutorial home ----

void SceneTutorialBar::seqSceneNext()
{
    switch (m_SeqStep) {
    case 0:
        // Marked before the save is started, so that the save can include the step.
        Playdata::getInstance()->compTutorial(kTavernStep);
        doSave();
        m_SeqStep = 1;
        break;
    case 1:
        if (!getIsPossibleSceneNext())
            return;
        // Set before the change, so a further update cannot replace the scene a second time.
        m_SeqStep = -1;
        replaceWithScene(SceneFactory::create(EScreen::TutorialHome, CmMenuMenu, false));
        break;
    default: break;
    }
}

} // namespace velorin
