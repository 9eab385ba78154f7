// Tutorial quest selection: life cycle, the list of the three tutorial quests and the opening talk.

#include "Tutorial/Scene/HbdSceneTutorialMission.h"

#include "Scene/MissionWindows.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/ScrollBar.h"
#include "Tutorial/System/TutorialProgress.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

// Runs the quest list and the per-frame state machine the whole screen shares. init() settles
// m_Stage and m_StartQuest first, since the list, the talks and the later sequences all branch on
// them, then builds three layers and fills the first with the list. From then on update() hands
// each frame to the handler of m_Sequence, and m_SeqStep with m_SeqFrame says how far that handler
// has come. Touch callbacks mostly just check and change these three fields, so the next frame
// does the work. A handler relies on step and frame being zero when its sequence begins.
constexpr int kQuestRows = 3;
constexpr float kMapSpeed = 5.0f;
constexpr float kActionLockSeconds = 0.31f;
constexpr int kFrontOfList = 10000;

} // namespace

engine::Scene* SceneTutorialMission::createScene(ECmMenu menu, bool fade)
{
    SceneTutorialMission* screen = create();
    if (screen == nullptr)
        return nullptr;
    engine::Scene* scene = screen->createSceneBase(menu, fade);
    // The deck stays hidden over the list; seqFriendList() shows it when the helpers appear.
    screen->setVisibleHeroDeckWindow(false);
    return scene;
}

SceneTutorialMission* SceneTutorialMission::create()
{
    // Until autorelease() is called the object belongs to this function, so a failed init() has to
    // delete it here.
    auto* screen = new SceneTutorialMission();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneTutorialMission::init()
{
    if (!SceneBase::init())
        return false;
    m_SaveType = SaveTypeMission;
    m_SaveMode = SaveModeTutorial;
    m_Sequence = SeqStart;
    // The progress decides which tutorial quest this visit leads to, whatever the clear count says.
    const STutorialProgress progress = tutorialProgress(*Playdata::getInstance());
    if (progress.place == ETutorialPlace::Quest2 || progress.place == ETutorialPlace::Quest3) {
        m_StartQuest = progress.questId();
        m_Stage = progress.stage();
    } else {
        // Outside those two places the clear count picks the visit, held to 1 or 2: a count of 0
        // gives stage 1 and quest 2, a count of 5 gives stage 2 and quest 3.
        m_Stage = std::clamp(Playdata::getInstance()->getQuestClearNum(1), 1, 2);
        m_StartQuest = m_Stage + 1;
        KPLOG("the tutorial's quest selection opened at tutorial step %d; playing quest %d", progress.firstMissing,
              m_StartQuest);
    }
    // The array order fixes the tags: list 400100, helpers 400101, confirmation 400102.
    engine::Node** layers[] = {&m_ListLayer, &m_HelperLayer, &m_ConfLayer};
    int tag = kListLayer;
    for (engine::Node** layer : layers) {
        *layer = engine::Layer::create();
        addChild(*layer, 0, tag++);
    }
    // Comes after the loop because the list is built into m_ListLayer, and after m_Stage is set
    // because the rows are locked by it.
    initMission();
    return true;
}

void SceneTutorialMission::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    initSelectTabTogglebutton(1);
    selectDisableTabTogglebutton({0, 2, 3, 4, 5}, true);
    initNavigatorgTalkWindow();
    setVisibleNavigatorgTalkWindow(false, false);
    // The second visit starts with an empty gauge so that the stamina lesson has something to
    // refill; engRecovery() later sets it to the maximum. This happens on every entry, not once
    // per object.
    if (m_Stage == 2)
        Playdata::getInstance()->setValStamina(0);
}

void SceneTutorialMission::onExit()
{
    SceneBase::onExit();
    setCycleChenge(false);
    unscheduleUpdate();
}

void SceneTutorialMission::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    // The start state lasts one frame; seqBase() first runs on the update after it.
    case SeqStart: setSequence(SeqBase); break;
    case SeqBase: seqBase(); break;
    case SeqQuestDetail: seqQuestDetail(); break;
    case SeqListDetail: setCycleChenge(false); break;
    // The switch is set again on each frame of the helper list; the confirmation and onExit() turn
    // it off.
    case SeqFriendList:
        setCycleChenge(true);
        seqFriendList();
        break;
    case SeqQuestConf:
        setCycleChenge(false);
        seqQuestConf();
        break;
    default: break;
    }
}

// Returns true to one caller and false to the others for the next 0.31 seconds. Both answers of
// the start question go through it, so a quick double tap, or a tap on Yes and then No, counts
// once. A caller that gets false must leave without changing anything.
bool SceneTutorialMission::takeActionLock()
{
    if (m_ActionLock)
        return false;
    m_ActionLock = true;
    // The release is an action of this screen, so the lock opens only while its actions run.
    runAction(engine::Sequence::create(engine::DelayTime::create(kActionLockSeconds),
                                       engine::CallFunc::create([this] { m_ActionLock = false; }), nullptr));
    return true;
}

// The tap goes to nextCb4() with nextStep, so the caller's step stays put until the player
// answers. If no dialog is made, only the ordering is skipped.
void SceneTutorialMission::chainTalk(const std::string& key, int nextStep, int z)
{
    Dialog* talk = addTalkDailog(
        key, [this, nextStep](engine::Touch* touch, engine::Event* event) { nextCb4(touch, event, nextStep); }, true, 1,
        nullptr, false, CharKindPeople, 0);
    if (talk != nullptr)
        talk->setLocalZOrder(z);
}

// Has no tap callback, so the step does not move; something else on the screen must lead on. A z
// of 0 keeps whatever order the dialog came with.
void SceneTutorialMission::plainTalk(const std::string& key, int z)
{
    Dialog* talk = addTalkDailog(key, nullptr, false, 1, nullptr, false, CharKindPeople, 0);
    if (talk != nullptr && z != 0)
        talk->setLocalZOrder(z);
}

// Undoes the step 4 set by friendInfoButtonCb(), which makes the helper rows answer again.
// m_SeqFrame is left alone, so step 2 does not repeat its talk.
void SceneTutorialMission::backButtonCb()
{
    // The on-screen back buttons take no touch; only the hero detail's back reaches here.
    if (m_Sequence == SeqFriendList && m_SeqStep == 4)
        m_SeqStep = 2;
}

// ---- The list ----

void SceneTutorialMission::initMission()
{
    velorinengine::VleManager::getInstance()->loadTexture("ui_mission");
    m_Map = std::make_unique<TiledMap>();
    // Speed and positions are set only once the pieces exist. Without a map the list still works,
    // as updateMapParallax() checks the first piece before moving anything.
    if (m_Map->addTiledMapToStop(m_ListLayer, m_MapPieces, velorinengine::VleManager::getFileNameStageMap(1))) {
        m_Map->setMapSpeed(kMapSpeed);
        for (int i = 0; i < 4; ++i)
            m_Map->setMapPostion(i, m_MapPieces);
    }
    const SSwfLayout title{"mission_quest_title_00", 0, 200, 27, 1, 1, kListTitle};
    FlashConvert::getInstance()->addSwfLayout(&title, 1, m_ListLayer);
    // The home button is there for looks: its callback is empty and its menu is disabled below.
    const SSwfLayout home{"commn_button_gohome", 478, 207, 0, 1, 1, kBackButton, [this](engine::Ref*) {}};
    if (engine::Menu* menu = FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&home, 1, m_ListLayer, 1000, true))
        menu->setEnabled(false);
    initNormalQuest();
}

void SceneTutorialMission::initNormalQuest()
{
    engine::Sprite* picture = CmUtil::getSprite("mission_button_questname_off.png");
    // The size drives the spacing of the rows, so a missing picture falls back to 360 by 80
    // instead of stacking them.
    const engine::Size button = picture != nullptr ? picture->getContentSize() : engine::Size(360, 80);
    // Scrolling moves the map only while the list is the current sequence; events raised while the
    // list is being built find SeqStart and are dropped.
    engine::ScrollView* view = MissionWindows::addQuestListView(m_ListLayer, kQuestRows, button, [this] {
        if (m_Sequence == SeqBase)
            updateMapParallax();
    });
    for (int position = 0; position < kQuestRows; ++position)
        addQuestButton(view, position, button);
    view->scrollToPercentVertical(108, 0.1f, false);
    // Records where the thumb starts, so the first map movement is measured from here and not from
    // 0.
    if (auto* bar = dynamic_cast<ScrollBar*>(MissionWindows::addQuestListBar(m_ListLayer, view, -1)))
        m_LastThumbHeight = bar->getBarPosY();
}

void SceneTutorialMission::addQuestButton(engine::Node* view, int position, const engine::Size& size)
{
    engine::Button* button =
        engine::Button::create("mission_button_questname_off.png", "mission_button_questname_on.png",
                               "mission_button_questname_disable.png", engine::TextureResType::PLIST);
    button->setPressedActionEnabled(true);
    // Only the next tutorial quest opens; the prologue's quest never does.
    const bool locked = position > m_Stage || position == 0;
    const velorinengine::SQuestInfo* quest =
        velorinengine::VleIF::getInstance()->getQuestInfo(MissionWindows::stageQuestAt(position));
    // Quests beyond the current one keep their names hidden. With m_Stage 1 rows 0 and 1 show
    // names and row 2 shows question marks; with m_Stage 2 all three are named, unless the quest
    // data is missing.
    const std::string text =
        position > m_Stage || quest == nullptr ? "? ? ?" : Localization::getInstance()->getString(quest->name);
    engine::Label* label = engine::Label::createWithSystemFont(text, CmUtil::kFont, 25);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(20, button->getContentSize().height / 2);
    button->addChild(label, 300);
    // With the fallback size of 360 by 80 the rows sit at x 200 and at y 40, 144 and 248, a step
    // of 104 for each position.
    button->setPosition(
        engine::Vec2(size.width / 2 + 20, size.height / 2 + static_cast<float>(position) * (size.height + 24)));
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { questSelectButtonCb(sender, type); });
    // A row already cleared is not locked: on the second visit row 1 can still be tapped and is
    // answered with a talk in questSelectButtonCb().
    if (locked) {
        button->loadTextureNormal("mission_button_questname_disable.png", engine::TextureResType::PLIST);
        button->setTouchEnabled(false);
    }
    int z = position;
    if (position == m_Stage) {
        // The arrow sticks out 20 above the button while the gap to the next row is 24, so this
        // row must be drawn over its neighbours or the next one would cover the arrow.
        z = kFrontOfList;
        if (engine::Sprite* mark = CmUtil::getSprite("commn_new.png")) {
            mark->setPosition(size.width - mark->getContentSize().width / 2 + 12 - 25, size.height / 2 + 2);
            button->addChild(mark, 200);
            CmUtil::runFatAction(mark);
        }
        if (engine::Sprite* arrow = CmUtil::getSprite("commn_icon_tutorialarrow.png")) {
            arrow->setPosition(button->getContentSize().width / 2, button->getContentSize().height + 20);
            button->addChild(arrow, 1, kArrow);
            CmUtil::runFatAction(arrow);
        }
    }
    // The tag carries the position: row 2 gets 400023, and questSelectButtonCb() subtracts the
    // base to get 2 back.
    view->addChild(button, z, position + kQuestButtonBase);
}

engine::Node* SceneTutorialMission::getQuestButton(int position) const
{
    auto* view = dynamic_cast<engine::ScrollView*>(m_ListLayer->getChildByTag(kListView));
    return view != nullptr ? view->getChildByTag(position + kQuestButtonBase) : nullptr;
}

void SceneTutorialMission::questSelectButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr || type != engine::Widget::TouchEventType::ENDED)
        return;
    auto* view = dynamic_cast<engine::ScrollView*>(m_ListLayer->getChildByTag(kListView));
    // Scrolling stops at once on a tap. Each path below that stays in the list has to switch it on
    // again, or the list would remain frozen.
    if (view != nullptr)
        view->setTouchEnabled(false);
    playSe(SoundSeDecide);
    if (m_Sequence != SeqBase)
        return;
    playSe(SoundSeDecide);
    const int position = button->getTag() - kQuestButtonBase;
    // Only row 1 on the second visit gets here, since the other rows that do not match m_Stage
    // take no touches.
    if (position != m_Stage) {
        // The script waits for the next quest; the list scrolls again.
        if (engine::Node* talk = m_OverlayLayer->getChildByTag(NodeTagTalkDialog))
            talk->removeFromParent();
        plainTalk("comment_tutorial_mission_2_msg2");
        if (view != nullptr)
            view->setTouchEnabled(true);
        return;
    }
    // A result of 0 or less means the stage has no quest at this position, so the tap is dropped
    // and the list released.
    const int quest = MissionWindows::stageQuestAt(position);
    if (quest <= 0) {
        if (view != nullptr)
            view->setTouchEnabled(true);
        return;
    }
    // The quest the progress is due for is the one shown, started and played, so the server's
    // start, the quest record and the tutorial quest scene always agree.
    if (quest != m_StartQuest)
        KPLOG("stage 1 holds quest %d where the tutorial plays quest %d", quest, m_StartQuest);
    m_QuestNo = m_StartQuest;
    setSequence(SeqQuestDetail);
}

void SceneTutorialMission::updateMapParallax()
{
    auto* bar = dynamic_cast<ScrollBar*>(m_ListLayer->getChildByTag(kScrollBar));
    if (bar == nullptr || m_Map == nullptr || m_MapPieces[0] == nullptr)
        return;
    const float y = bar->getBarPosY();
    // Positions at or below 0 or past the travel are skipped along with repeats. m_LastThumbHeight
    // keeps its value then, so the next accepted position makes up the whole distance.
    if (y <= 0 || y > bar->getTravel() || y == m_LastThumbHeight)
        return;
    // The speed serves as a signed distance for this one move: a thumb going from 40 to 43 gives
    // 15, and one going from 43 to 38 gives -25.
    m_Map->setMapSpeed((y - m_LastThumbHeight) * kMapSpeed);
    m_LastThumbHeight = y;
    for (int i = 0; i < 4; ++i)
        m_Map->setMapPostion(i, m_MapPieces);
}

// ---- Sequence 1: the list and the opening talk ----

void SceneTutorialMission::seqBase()
{
    // m_SeqFrame marks the step as done, so each talk opens once and not on every frame.
    if (m_SeqFrame != 0)
        return;
    m_SeqFrame = 1;
    if (m_SeqStep == 0) {
        if (m_Stage == 1) {
            setVisibleNavigatorgTalkWindow(true, true);
            chainTalk("comment_mission_tutorial_1_msg1", 1);
        } else {
            // The second visit has no follow-up step here; the sequence rests until a row is
            // tapped.
            addTalkDailog("comment_mission_navi_welcome");
        }
    } else if (m_SeqStep == 1) {
        // Reached by tapping the first visit's opening talk. The guide makes room for the list,
        // and the plain talk stays while the player picks the quest.
        setVisibleNavigatorgTalkWindow(false, false);
        plainTalk("comment_mission_tutorial_1_msg2");
    }
}

} // namespace velorin
