// Tutorial home: life cycle, the phase choice, the footer tabs, the talk stepping, guide arrows,
// the present dialogs and the room of the later visits.

#include "Tutorial/Scene/HbdSceneTutorialHome.h"

#include "Scene/SceneFactory.h"
#include "System/Character/HbdNavigator.h"
#include "System/Character/HbdWarrior.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Tutorial/Scene/HbdSceneTutorialHomeRules.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"

namespace velorin {

namespace {

constexpr int kTalkZ = 6001;
// One more than kPresentDialogZ, where the talks of the other phases, at 6001, are far lower.
constexpr int kSecondPhaseTalkZ = 100000000;
constexpr int kPresentDialogZ = 99999999;
constexpr float kArrowGlobalZ = 100000.0f;
constexpr int kGuidePeople = 1;
constexpr int kMissionTab = 1;

} // namespace

engine::Scene* SceneTutorialHome::createScene(ECmMenu menu, bool fade)
{
    SceneTutorialHome* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneTutorialHome* SceneTutorialHome::create()
{
    auto* screen = new SceneTutorialHome();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

SceneTutorialHome::~SceneTutorialHome()
{
    // The edit box may be held elsewhere for longer than this screen, and would then call a
    // delegate that no longer exists.
    if (m_NameEditBox != nullptr)
        m_NameEditBox->setDelegate(nullptr);
}

bool SceneTutorialHome::init()
{
    if (!SceneBase::init())
        return false;
    m_SaveType = SaveTypeHome;
    m_SaveMode = SaveModeTutorial;
    Playdata* pd = Playdata::getInstance();
    // The phase is worked out once from the play data and kept in m_Sequence, which update, the
    // tab handlers and raiseTalk all go by.
    m_Sequence = tutorialHomePhase(*pd);
    KPLOG("tutorial home: phase %d", m_Sequence);
    switch (m_Sequence) {
    case PhaseSecond: pd->setUserExpPointCheck(5); break;
    case PhaseFourth:
        pd->setUserExpPointCheck(10);
        // The fourth visit starts with full stamina, whereas onEnter empties it for the second.
        pd->setValStamina(pd->getValStaminaMax());
        break;
    default: break;
    }
    velorinengine::VleManager::getInstance()->loadTexture("ui_home");
    m_SeqStep = 0;
    m_SeqFrame = 0;
    return true;
}

void SceneTutorialHome::initTutorialPhase()
{
    initNavigatorgTalkWindow();
    Sound::getInstance()->playBgm(SoundBgmMenu);
}

void SceneTutorialHome::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    initTutorialPhase();
    // All six tabs start disabled; enableExitTab later opens the one a phase ends with.
    selectDisableTabTogglebutton({0, 1, 2, 3, 4, 5}, false);
    // The quest selection that follows the second visit teaches the stamina purchase.
    if (m_Sequence == PhaseSecond)
        Playdata::getInstance()->setValStamina(0);
}

void SceneTutorialHome::onExit()
{
    SceneBase::onExit();
    unscheduleUpdate();
}

void SceneTutorialHome::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    case PhaseFirst: seqTutorialFirst(); break;
    case PhaseSecond: seqTutorialSecond(); break;
    case PhaseFourth: seqTutorialFourth(); break;
    case PhaseFifth: seqTutorialFifth(); break;
    case PhaseSixth: seqTutorialSixth(); break;
    default: break;
    }
}

// ---- Footer tabs: every tab is disabled but the one a phase ends with ----

void SceneTutorialHome::clickTabHome()
{
    SceneBase::clickTabHome();
}

void SceneTutorialHome::clickTabMission()
{
    m_NextScene = NextSceneMission;
    // The next scene is noted on every tap, but the script moves only at the step that waits for
    // this tab. A second tap finds step 34 or 21 and changes nothing.
    if (m_Sequence == PhaseFirst && m_SeqStep == 33) {
        playSe(SoundSeDecide);
        if (engine::MenuItemSprite* tab = getMenuChrome().getTab(kMissionTab)) {
            // The pressed picture becomes the disabled one before the tab is switched off, so the
            // tab keeps looking pressed when it stops taking taps.
            if (engine::Sprite* pressed = CmUtil::getSprite("commn_button_main_01_on.png"))
                tab->setDisabledImage(pressed);
            tab->setEnabled(false);
        }
        m_SeqStep = 34;
        m_SeqFrame = 0;
    } else if (m_Sequence == PhaseSecond && m_SeqStep == 20) {
        playSe(SoundSeDecide);
        m_SeqStep = 21;
        m_SeqFrame = 0;
    }
}

void SceneTutorialHome::clickTabBar()
{
    m_NextScene = NextSceneBar;
    // Step 8 of the fifth phase is the one that waits for this tab; taps at other steps only set
    // m_NextScene.
    if (m_Sequence == PhaseFifth && m_SeqStep == 8) {
        playSe(SoundSeDecide);
        m_SeqStep = 9;
        m_SeqFrame = 0;
    }
}

void SceneTutorialHome::clickTabBlacksmith()
{
    m_NextScene = NextSceneBlacksmith;
    // Only step 15 of the fourth phase waits for the blacksmith tab.
    if (m_Sequence == PhaseFourth && m_SeqStep == 15) {
        playSe(SoundSeDecide);
        m_SeqStep = 16;
        m_SeqFrame = 0;
    }
}

void SceneTutorialHome::clickTabShop()
{
    m_NextScene = NextSceneShop;
}

void SceneTutorialHome::clickTabOther() {}

void SceneTutorialHome::enableExitTab(int index, float arrowLift)
{
    std::vector<int> others;
    // For index 3 the list becomes 0, 1, 2, 4, 5.
    for (int tab = 0; tab < 6; ++tab)
        if (tab != index)
            others.push_back(tab);
    selectDisableTabTogglebutton(others, false);
    engine::MenuItemSprite* tab = getMenuChrome().getTab(index);
    if (tab == nullptr)
        return;
    // Needed because onEnter disabled this tab too, and leaving it out of the list does not by
    // itself ask for it to be enabled.
    tab->setEnabled(true);
    const engine::Size size = tab->getContentSize();
    // The arrow is centred over the tab: with a tab of 100 by 90 and a lift of 20 it sits at (50,
    // 110) in the tab's coordinates.
    addArrow(tab, size.width * 0.5f, size.height + arrowLift, 1, kArrowTag, false);
}

void SceneTutorialHome::changeTo(EScreen screen)
{
    // Set before the change, so a tab tapped while this screen is still up matches none of the
    // steps the handlers wait for.
    m_SeqStep = -1;
    KPLOG("tutorial home: to %s", SceneFactory::nameOf(screen).c_str());
    replaceWithScene(SceneFactory::create(screen, CmMenuMenu, false));
}

// ---- Talks ----

void SceneTutorialHome::raiseTalk(engine::Node* talk)
{
    // Accepts null, so the result of addTalkDailog can be passed in unchecked.
    if (talk != nullptr)
        talk->setLocalZOrder(m_Sequence == PhaseSecond ? kSecondPhaseTalkZ : kTalkZ);
}

void SceneTutorialHome::showTalk(const std::string& key, int next)
{
    raiseTalk(addTalkDailog(
        key, [this, next](engine::Touch* touch, engine::Event* event) { nextCb4(touch, event, next); }, true,
        kGuidePeople, nullptr, false, CharKindPeople, 0));
}

void SceneTutorialHome::talkStep(const std::string& key, int next)
{
    // Shows the talk on the first frame of a step only. The raised m_SeqFrame holds until the step
    // changes and the frame is reset, so a phase can call this every frame.
    if (m_SeqFrame != 0)
        return;
    showTalk(key, next);
    ++m_SeqFrame;
}

void SceneTutorialHome::showClosingTalk(const std::string& key, int next)
{
    raiseTalk(addTalkDailog(
        key,
        [this, next](engine::Touch*, engine::Event*) {
            playSe(SoundSeDecide);
            // The target step is parked in m_NextStep while m_SeqStep is -1, so the script rests
            // during the closing and moveOn picks the step up afterwards.
            m_NextStep = next;
            m_SeqStep = -1;
            auto* talk = m_OverlayLayer != nullptr
                             ? dynamic_cast<Dialog*>(m_OverlayLayer->getChildByTag(NodeTagTalkDialog))
                             : nullptr;
            auto moveOn = [this] {
                m_SeqStep = m_NextStep;
                m_SeqFrame = 0;
            };
            // With no dialog to close there is no callback to wait for, so the step is set at
            // once; otherwise it would stay at -1.
            if (talk == nullptr) {
                moveOn();
                return;
            }
            // The talk gives up its tag at once, so the next talk does not replace it mid-close.
            talk->setTag(-1);
            talk->popupClose(moveOn);
        },
        true, kGuidePeople, nullptr, false, CharKindPeople, 0));
}

void SceneTutorialHome::showWaitingTalk(const std::string& key)
{
    // With no touch callback a tap does not lead on; the step has to be moved by something else,
    // and removeTalk takes the talk away.
    raiseTalk(addTalkDailog(key, nullptr, false, kGuidePeople, nullptr, false, CharKindPeople, 0));
}

void SceneTutorialHome::removeTalk()
{
    if (m_OverlayLayer != nullptr)
        m_OverlayLayer->removeChildByTag(NodeTagTalkDialog);
}

engine::Node* SceneTutorialHome::addArrow(engine::Node* target, float x, float y, int z, int tag, bool globalZ)
{
    if (target == nullptr)
        return nullptr;
    engine::Sprite* arrow = CmUtil::getSprite("commn_icon_tutorialarrow.png");
    if (arrow == nullptr)
        return nullptr;
    arrow->setPosition(x, y);
    if (globalZ)
        arrow->setGlobalZOrder(kArrowGlobalZ);
    // The old arrow is removed only after the new sprite exists, so a failed load leaves the
    // earlier arrow in place and returns null.
    target->removeChildByTag(tag);
    target->addChild(arrow, z, tag);
    CmUtil::runFatAction(arrow);
    return arrow;
}

// ---- Present dialogs ----

void SceneTutorialHome::showPresentDialog(const std::string& key, int next, ESoundSe se,
                                          const std::function<void()>& opened)
{
    // The phase and step are captured when the dialog is shown, and the button works only while
    // both still hold. A dialog shown at step 12 ignores its button if the script has reached 13,
    // so the caller must leave the step alone until the press.
    const int phase = m_Sequence;
    const int atStep = m_SeqStep;
    SDialogInfo info;
    const std::vector<SDialogBuildButtonInfo> buttons = {
        {NodeTagDialogButton,
         [this, phase, atStep, next](engine::Ref*) {
             auto* dialog = dynamic_cast<Dialog*>(getChildByTag(kDialogTag));
             if (m_Sequence != phase || m_SeqStep != atStep || dialog == nullptr || m_IsClosing)
                 return;
             // Blocks a second press while the dialog is closing, which would close it twice and
             // set the step again.
             m_IsClosing = true;
             playSe(SoundSeDecide);
             dialog->popupClose([this, next] {
                 m_IsClosing = false;
                 m_SeqStep = next;
                 m_SeqFrame = 0;
             });
         },
         "commn_button_yes"}};
    DialogBuilder::getInstance()->makeButtonSimple(info, buttons, key, nullptr);
    Dialog* dialog = Dialog::create(info, kDialogTag);
    if (dialog == nullptr) {
        // If the dialog cannot be made the script goes straight to the next step, without the
        // sound and without calling opened, so that code must not be the only way forward.
        m_SeqStep = next;
        m_SeqFrame = 0;
        return;
    }
    // The button finds its dialog by kDialogTag, so an earlier one has to be gone before the new
    // one takes the tag.
    removeChildByTag(kDialogTag);
    addChild(dialog, kPresentDialogZ, kDialogTag);
    dialog->popupOpen([se, opened] {
        playSe(se);
        if (opened)
            opened();
    });
}

// ---- The room of phases 3 to 5 ----

Warrior* SceneTutorialHome::makeHero(const engine::Vec2& position)
{
    const velorinengine::SHeroInfo* own =
        velorinengine::VleIF::getInstance()->getHeroInfo(Playdata::getInstance()->getUserHeroNo());
    // Without hero data no figure is made and the result is null; buildRoom goes on without it.
    Warrior* hero = own != nullptr ? Warrior::create(*own, 1, position, false) : nullptr;
    if (hero == nullptr || m_BaseLayer == nullptr)
        return nullptr;
    hero->setIsSquad(false);
    hero->setIsEnableHpBar(false);
    // No pointer is kept: hero() looks the figure up by this tag each time, so it returns null
    // once the figure is removed.
    m_BaseLayer->addChild(hero, 1, kHeroTag);
    return hero;
}

Navigator* SceneTutorialHome::makeGuide(int direction)
{
    const velorinengine::SPeopleInfo* people = velorinengine::VleIF::getInstance()->getPeopleInfo(kGuidePeople);
    // The direction arrives as a plain int and is cast unchecked, so callers must pass a value of
    // ECharDirection.
    Navigator* guide = people != nullptr ? Navigator::create(*people, static_cast<ECharDirection>(direction)) : nullptr;
    if (guide == nullptr || m_BaseLayer == nullptr)
        return nullptr;
    m_BaseLayer->addChild(guide, 1, kGuideTag);
    return guide;
}

Warrior* SceneTutorialHome::hero() const
{
    return m_BaseLayer != nullptr ? dynamic_cast<Warrior*>(m_BaseLayer->getChildByTag(kHeroTag)) : nullptr;
}

Navigator* SceneTutorialHome::guide() const
{
    return m_BaseLayer != nullptr ? dynamic_cast<Navigator*>(m_BaseLayer->getChildByTag(kGuideTag)) : nullptr;
}

void SceneTutorialHome::buildRoom(const engine::Vec2& heroAt, const engine::Vec2& guideAt, int guideDirection)
{
    if (m_BaseLayer == nullptr)
        return;
    // Nothing is cleared first, so a second call would stack another room on the first. The map
    // and the runner go in at z 0 and the two characters at z 1, which draws them in front. A map
    // or runner that cannot be made is left out.
    if (engine::TMXTiledMap* room = engine::TMXTiledMap::create("map_home.tmx")) {
        room->setAnchorPoint(engine::Vec2(0, 0));
        room->setPosition(-10, 0);
        m_BaseLayer->addChild(room, 0);
    }
    if (engine::Sprite* runner = CmUtil::makeRoomRunner()) {
        // The anchor at the bottom centre makes (199, 480) the spot where the runner's lower edge
        // sits.
        runner->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        runner->setPosition(199, 480);
        m_BaseLayer->addChild(runner, 0);
    }
    makeHero(heroAt);
    // The guide is placed after it is made, because makeGuide takes only a direction, while
    // makeHero hands the position to Warrior::create.
    if (Navigator* navigator = makeGuide(guideDirection))
        navigator->setPosition(guideAt);
}

} // namespace velorin
