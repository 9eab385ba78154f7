// Quest selection: life cycle, footer tabs, the quest list and the event banner.

#include "Scene/HbdSceneMission.h"

#include "Scene/MissionWindows.h"

#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/ActionInstant.h"
#include "engine/Button.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Layout.h"
#include "engine/ScrollView.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

// List positions start at 3, so position 3 is the lowest button and a list of five entries covers
// positions 3 to 7. The loop bounds, the button heights and the scroll percentage all subtract or
// add this offset and have to change together.
constexpr int kFirstPosition = 3;
constexpr float kActionLockSeconds = 0.31f;

// Turns a list position into a quest number. questSelectButtonCb opens the detail only for a
// result above 0.
int questAt(int position)
{
    return MissionWindows::stageQuestAt(position);
}

// How far the background drifts per point of thumb travel: slowly while the list is short.
float mapDriftFactor()
{
    return Playdata::getInstance()->getQuestClearNum(1) < 7 ? 0.5f : 5.0f;
}

// Mark 1 picks the boss picture and every other value the last-quest one, so callers sort out mark
// 0 (no mark) first. For example, mark 1 with "on" gives mission_bossquestimg_on.png.
std::string markPicture(int mark, const char* state)
{
    return std::string(mark == 1 ? "mission_bossquestimg_" : "mission_lastquestimg_") + state + ".png";
}

} // namespace

engine::Scene* SceneMission::createScene(ECmMenu menu, bool fade)
{
    SceneMission* screen = create();
    if (screen == nullptr)
        return nullptr;
    engine::Scene* scene = screen->createSceneBase(menu, fade);
    screen->setVisibleHeroDeckWindow(false);
    return scene;
}

// Returns null when init fails. The object is deleted by hand in that case because autorelease has
// not taken charge of it yet.
SceneMission* SceneMission::create()
{
    auto* screen = new SceneMission();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneMission::init()
{
    if (!SceneBase::init())
        return false;
    m_SaveType = SaveTypeMission;
    // The screen starts with the event request, not with the list. The buttons are already visible
    // meanwhile, but their callbacks ignore a tap until the sequence is SeqList.
    m_Sequence = SeqNetCom;
    m_Refill.setOnShort([this](int payKind) { closeDialogCb(payKind); });
    engine::Node** layers[] = {&m_ListLayer, &m_SpareLayer, &m_HelperLayer, &m_ConfLayer};
    // The layers get consecutive tags from kListLayer on: 400100 for the list up to 400103 for the
    // confirmation. Reordering the array changes both the tags and the drawing order.
    int tag = kListLayer;
    for (engine::Node** layer : layers) {
        *layer = engine::Layer::create();
        addChild(*layer, 0, tag++);
    }
    // Has to follow the loop, since everything initMission builds is added to m_ListLayer.
    initMission();
    return true;
}

void SceneMission::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    initSelectTabTogglebutton(1);
}

void SceneMission::onExit()
{
    SceneBase::onExit();
    // The helper list sets this to true on each of its frames, so it is put back here in case the
    // screen is left from there.
    setCycleChenge(false);
    unscheduleUpdate();
}

// Runs one sequence handler per frame. The handlers keep their place in m_SeqStep and m_SeqFrame
// and return at once, so nothing in them may wait.
void SceneMission::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    // Idle lasts a single update and only hands over to the list, so the list goes live one frame
    // after the banner step is done.
    case SeqIdle: m_Sequence = SeqList; break;
    case SeqNetCom: seqNetCom(); break;
    case SeqList: seqList(); break;
    case SeqQuestDetail:
        setCycleChenge(false);
        seqQuestDetail();
        break;
    case SeqFriendList:
        setCycleChenge(true);
        seqFriendList();
        break;
    case SeqQuestConf:
        setCycleChenge(false);
        seqQuestConf();
        break;
    case SeqSceneNext: runSceneChangeStep(); break;
    default: break;
    }
}

// Gives the lock to the first caller and refuses the others for 0.31 seconds, which swallows
// double taps. The back button and the Yes and No answers share it, so a tap on one also holds off
// the others. The release is an action on this node: stopping the node's actions in that time
// would leave the lock held.
bool SceneMission::takeActionLock()
{
    if (m_ActionLock)
        return false;
    m_ActionLock = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(kActionLockSeconds),
                                       engine::CallFunc::create([this] { m_ActionLock = false; }), nullptr));
    return true;
}

// ---- Footer tabs and going home ----

void SceneMission::goToScene(int next)
{
    m_NextScene = next;
    // The same NetStep serves the event list and the gold exchange, so its progress is cleared
    // before the scene change begins.
    m_Net.reset();
    setSequence(SeqSceneNext);
}

// The target and the sequence are set before the base handler runs. The other tabs that leave this
// screen keep the same order.
void SceneMission::clickTabHome()
{
    goToScene(NextSceneHome);
    SceneBase::clickTabHome();
}

void SceneMission::clickTabBar()
{
    goToScene(NextSceneBar);
    SceneBase::clickTabBar();
}

void SceneMission::clickTabBlacksmith()
{
    goToScene(NextSceneBlacksmith);
    SceneBase::clickTabBlacksmith();
}

// This tab stands for the screen already shown, so it sets no next scene and leaves the running
// sequence alone.
void SceneMission::clickTabMission()
{
    SceneBase::clickTabMission();
}

void SceneMission::clickTabShop()
{
    goToScene(NextSceneShop);
    SceneBase::clickTabShop();
}

void SceneMission::clickTabOther()
{
    goToScene(NextSceneOther);
    SceneBase::clickTabOther();
}

// Where back leads depends on the sequence: from the list to home, from the helper list to the
// quest list, and from the confirmation to closeConf. In other sequences the tap only plays the
// sound and takes the lock.
void SceneMission::backButtonCb(engine::Ref*)
{
    if (!takeActionLock())
        return;
    playSe(SoundSeCancel);
    switch (m_Sequence) {
    case SeqList: goToScene(NextSceneHome); break;
    case SeqFriendList:
        if (m_SeqStep != 2)
            break;
        // Leaving step 2 at once keeps another back tap from starting a second close while the
        // window is still animating.
        m_SeqStep = -1;
        if (engine::Node* window = m_HelperLayer->getChildByTag(kHelperWindow)) {
            CmUtil::runClosePopupWindowAction(
                window,
                [this] {
                    // Runs only after the closing animation, since the window is one of the
                    // children removed here. The list must be shown again because
                    // selectYesButtonCb hid it on the way to the helpers.
                    m_HelperLayer->removeAllChildren();
                    m_ListLayer->setVisible(true);
                    setVisibleHeroDeckWindow(false);
                    setSequence(SeqList);
                });
        }
        break;
    case SeqQuestConf:
        if (m_SeqStep == 1)
            closeConf();
        break;
    default: break;
    }
}

// ---- The list ----

void SceneMission::initMission()
{
    // Loaded before the layout and the quest buttons below ask for their pictures by name.
    velorinengine::VleManager::getInstance()->loadTexture("ui_mission");
    velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
    // The stage map behind the list; it drifts only with the list's scroll bar.
    m_Map = std::make_unique<TiledMap>();
    // The map object exists even if its pieces could not be added, which is why updateMapParallax
    // tests the first piece as well as the pointer.
    if (m_Map->addTiledMapToStop(m_ListLayer, m_MapPieces, velorinengine::VleManager::getFileNameStageMap(1))) {
        m_Map->setMapSpeed(mapDriftFactor());
        for (int i = 0; i < 4; ++i)
            m_Map->setMapPostion(i, m_MapPieces);
    }
    const SSwfLayout pictures[] = {
        {"mission_quest_title_00", 0, 200, 27, 1, 1, kListTitle},
        {"mission_quest_selectcursor_00", 420, 260, 23, 1, 1, kCursorUp},
        {"mission_quest_selectcursor_01", 420, 840, 25, 1, 1, kCursorDown},
    };
    FlashConvert::getInstance()->addSwfLayout(pictures, 3, m_ListLayer);
    // The cursors are looked up by tag, so this has to come after addSwfLayout has created them.
    CmUtil::runSideLoopAction(m_ListLayer->getChildByTag(kCursorUp), 2);
    CmUtil::runSideLoopAction(m_ListLayer->getChildByTag(kCursorDown), 3);
    initNormalQuest();
    // The button shares backButtonCb with the other back controls, so it obeys the action lock and
    // leaves for home only while the list is the running sequence.
    const SSwfLayout home{
        "commn_button_gohome", 478, 207, 0, 1, 1, kGoHome, [this](engine::Ref* sender) { backButtonCb(sender); }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&home, 1, m_ListLayer, 1000, true);
}

void SceneMission::initNormalQuest()
{
    Playdata* pd = Playdata::getInstance();
    const int clear = pd->getQuestClearNum(1);
    m_ListCount = questListCount(clear, pd->getQuestMaxNum(1));
    engine::Sprite* picture = CmUtil::getSprite("mission_button_questname_off.png");
    // Without the picture a size of 360 by 80 stands in, so the view and the button spacing can
    // still be worked out.
    const engine::Size button = picture != nullptr ? picture->getContentSize() : engine::Size(360, 80);
    engine::ScrollView* view = MissionWindows::addQuestListView(m_ListLayer, m_ListCount, button, {});
    for (int position = kFirstPosition; position < m_ListCount + kFirstPosition; ++position)
        addNormalQuestBlock(view, position, button);
    // A list without buttons has nothing to scroll to.
    if (m_ListCount > 0) {
        // Brings the newest open quest into view. 100 percent is the bottom, where position 3
        // lies: with clear at 5 and four entries the result is 100 - 2 / 4 * 100 = 50, and with
        // clear at 3 it is 100.
        const float percent =
            100.0f - static_cast<float>(clear - kFirstPosition) / static_cast<float>(m_ListCount) * 100.0f;
        view->scrollToPercentVertical(percent, 0.1f, false);
    }
    // Remembers where the thumb stands now, so the first parallax step measures from there and not
    // from 0.
    if (auto* bar = dynamic_cast<ScrollBar*>(MissionWindows::addQuestListBar(m_ListLayer, view, 0)))
        m_LastThumbHeight = bar->getBarPosY();
}

// A position below the clear number gets a plain button, the one equal to it the "new" mark, and
// those above it are locked. With clear at 5, positions 3 and 4 are plain, 5 is new and 6 onwards
// cannot be tapped.
void SceneMission::addNormalQuestBlock(engine::ScrollView* view, int position, const engine::Size& size)
{
    const int clear = Playdata::getInstance()->getQuestClearNum(1);
    engine::Button* button =
        engine::Button::create("mission_button_questname_off.png", "mission_button_questname_on.png",
                               "mission_button_questname_disable.png", engine::TextureResType::PLIST);
    setQuestTitle(button, position);
    if (position == clear) {
        if (engine::Sprite* mark = CmUtil::getSprite("commn_new.png")) {
            // Leaves the mark's right edge 13 points inside the button (12 - 25). On a button 360
            // wide, a mark 60 wide is centred at 360 - 30 - 13 = 317.
            mark->setPosition(size.width - mark->getContentSize().width / 2 + 12 - 25, size.height / 2 + 2);
            button->addChild(mark, 200);
            CmUtil::runFatAction(mark);
        }
    }
    // Stacks the buttons upwards with gaps of 24 points. At a height of 80, position 3 is centred
    // at 40 and position 5 at 40 + 2 * 104 = 248.
    button->setPosition(engine::Vec2(
        size.width / 2 + 20, size.height / 2 + static_cast<float>(position - kFirstPosition) * (size.height + 24)));
    button->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { questSelectButtonCb(sender, type); });
    if (position > clear) {
        // The locked picture is loaded as the normal one so that the button looks locked while it
        // merely has its touch switched off.
        button->loadTextureNormal("mission_button_questname_disable.png", engine::TextureResType::PLIST);
        button->setTouchEnabled(false);
    }
    // The tag carries the position: questSelectButtonCb gets it back by subtracting the same base,
    // and getQuestButton searches by it.
    view->addChild(button, 0, position + kQuestButtonBase);
}

// Searches the scroll view's inner container, where the buttons live, and returns null when the
// layer, the view or the button is missing. Searching the list layer instead would go wrong at
// position 12, whose tag 400030 equals kGoHome.
engine::Node* SceneMission::getQuestButton(int position) const
{
    engine::Node* view = m_ListLayer != nullptr ? m_ListLayer->getChildByTag(kListView) : nullptr;
    auto* scroll = dynamic_cast<engine::ScrollView*>(view);
    engine::Node* inner = scroll != nullptr ? scroll->getInnerContainer() : view;
    return inner != nullptr ? inner->getChildByTag(position + kQuestButtonBase) : nullptr;
}

void SceneMission::setQuestTitle(engine::Node* button, int position)
{
    const int clear = Playdata::getInstance()->getQuestClearNum(1);
    const velorinengine::SQuestInfo* quest = velorinengine::VleIF::getInstance()->getQuestInfo(questAt(position));
    const bool locked = clear < position;
    const int mark = questMark(position);
    if (mark != 0) {
        if (engine::Sprite* sprite = CmUtil::getSprite(markPicture(mark, locked ? "disable" : "off"))) {
            sprite->setAnchorPoint(engine::Vec2(0, 0));
            // The tag lets questSelectButtonCb find the mark again and swap its picture along with
            // the button's.
            button->addChild(sprite, 200, position + kQuestMarkBase);
        }
    }
    // A locked quest keeps its name hidden, and a quest number without data gets the same
    // placeholder.
    const std::string text = locked || quest == nullptr ? "? ? ?" : Localization::getInstance()->getString(quest->name);
    engine::Label* label = engine::Label::createWithSystemFont(text, CmUtil::kFont, 25);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(20, button->getContentSize().height / 2);
    // Drawn at 300, above the mark at 200, so the mark's picture never covers the name.
    button->addChild(label, 300);
}

void SceneMission::questSelectButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr)
        return;
    const int position = button->getTag() - kQuestButtonBase;
    const int mark = questMark(position);
    auto* sprite =
        mark != 0 ? dynamic_cast<engine::Sprite*>(button->getChildByTag(position + kQuestMarkBase)) : nullptr;
    // The button changes its own picture on touch but the mark is a separate sprite, so picture
    // and scale are set here for both. A quest without a mark has a null sprite and only scales.
    auto setLook = [sprite, button, mark](const char* state, float scale) {
        if (sprite != nullptr) {
            sprite->setSpriteFrame(markPicture(mark, state));
            sprite->setScale(scale);
        }
        button->setScale(scale);
    };
    switch (type) {
    case engine::Widget::TouchEventType::BEGAN: setLook("on", 1.05f); break;
    case engine::Widget::TouchEventType::ENDED:
        setLook("off", 1.0f);
        // The look is restored before this test, so a tap during the event request or under an
        // open detail leaves no button stuck in its pressed state.
        if (m_Sequence != SeqList)
            break;
        if (const int quest = questAt(position); quest > 0) {
            playSe(SoundSeDecide);
            // Must be stored before the detail sequence runs, which reads the story, the window
            // and the cost from it.
            m_QuestNo = quest;
            setSequence(SeqQuestDetail);
        }
        break;
    // Anything other than press and release, such as a move or a cancel, drops the pressed look at
    // once, so a drag that scrolls the list leaves no button enlarged.
    default: setLook("off", 1.0f); break;
    }
}

// ---- Event banner ----

void SceneMission::seqNetCom()
{
    if (m_SeqStep == 0) {
        // Called again each frame until it reports Ok. With any other outcome the step stays at 0
        // and the list is not opened yet.
        if (runNetStep(m_Net, 3.0f, [] { return NetCom::getInstance()->getEventList(); }) != NetOutcome::Ok)
            return;
        const std::vector<SNetQuestEvent> events = NetCom::getInstance()->getQuestEventList();
        const long long now = NetTime::getInstance()->getTimeSec();
        // Only the first event counts, and it needs at least one full second left: an end equal to
        // now is skipped. The empty test has to come first because front() needs an element. On
        // this path m_EventEnd stays 0, which seqList reads as no event.
        if (events.empty() || events.front().endDate - now < 1) {
            setSequence(SeqIdle);
            return;
        }
        m_EventQuest = events.front().eventId;
        m_EventName = events.front().eventName;
        m_EventEnd = events.front().endDate;
        m_SeqStep = 1;
        return;
    }
    if (m_SeqStep == 1) {
        addEventBanner();
        setSequence(SeqIdle);
    }
}

void SceneMission::addEventBanner()
{
    velorinengine::VleIF* vle = velorinengine::VleIF::getInstance();
    const velorinengine::SQuestInfo* quest = m_EventQuest > 0 ? vle->getQuestInfo(m_EventQuest) : nullptr;
    if (quest == nullptr)
        return;
    engine::Button* banner = engine::Button::create("mission_quest_eventinfo_bg.png", "mission_quest_eventinfo_bg.png",
                                                    "", engine::TextureResType::PLIST);
    const engine::Size size = banner->getContentSize();
    // Puts the left edge at 10 and the top edge at 836, whatever the picture's size. A banner 300
    // high is centred at 686.
    banner->setPosition(engine::Vec2(size.width / 2 + 10, 836 - size.height / 2));
    banner->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { eventSelectButtonCb(sender, type); });
    CmUtil::runSmallFatAction(banner);
    // As a child of the list layer the banner is hidden together with the list, and seqList can
    // remove it by its tag.
    m_ListLayer->addChild(banner, 1, kEventBanner);
    int enemyNo = 0;
    // The pictured enemy is that of the first main mission whose target is 1; later matches are
    // not looked at.
    for (const velorinengine::SMissionData& mission : quest->missions) {
        if (mission.main && mission.target == 1) {
            enemyNo = mission.no;
            break;
        }
    }
    const velorinengine::SEnemyInfo* enemy = enemyNo >= 1 ? vle->getEnemyInfo(enemyNo) : nullptr;
    if (enemy == nullptr)
        return;
    // The figure is created only to ask for its book picture and is not itself added to the
    // banner.
    if (EnemySmall* figure = EnemySmall::create(*enemy, engine::Vec2(0, 0), 1, 1)) {
        if (engine::Sprite* picture = CmUtil::getSprite(figure->getBookFileName())) {
            picture->setPosition(size.width / 2, size.height - 120);
            banner->addChild(picture, 0, kEventEnemy);
        }
    }
    const long long now = NetTime::getInstance()->getTimeSec();
    // The remaining time is turned into text once, when the banner is built. Both lines are
    // anchored at their top edge, so the name hangs from 140 and the time from 100.
    const struct {
        std::string text;
        float y;
    } lines[] = {{m_EventName, 140}, {eventRestText(m_EventEnd, static_cast<time_t>(now)), 100}};
    for (const auto& line : lines) {
        engine::Label* label = engine::Label::createWithSystemFont(line.text, CmUtil::kFont, 25);
        label->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        label->setPosition(size.width / 2, line.y);
        label->setTextColor(engine::Color4B::BLACK);
        banner->addChild(label);
    }
}

void SceneMission::eventSelectButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* banner = dynamic_cast<engine::Node*>(sender);
    if (banner == nullptr)
        return;
    switch (type) {
    case engine::Widget::TouchEventType::BEGAN:
        // The pulse has to stop before the scale is set, or it would go on changing the scale
        // under the finger. Release and cancel both start it again.
        banner->stopAllActions();
        banner->setScale(1.05f);
        break;
    case engine::Widget::TouchEventType::ENDED:
        banner->setScale(1.0f);
        CmUtil::runSmallFatAction(banner);
        if (m_Sequence == SeqList) {
            playSe(SoundSeDecide);
            // Still valid here, because seqList clears m_EventQuest only in the same pass in which
            // it removes the banner.
            m_QuestNo = m_EventQuest;
            setSequence(SeqQuestDetail);
        }
        break;
    case engine::Widget::TouchEventType::CANCELED:
        banner->setScale(1.0f);
        CmUtil::runSmallFatAction(banner);
        break;
    default: break;
    }
}

// ---- Sequence 2: the live list ----

void SceneMission::seqList()
{
    updateMapParallax();
    updateArrow();
    // m_SeqFrame is a flag here, not a counter: it lets the greeting appear once and not on every
    // frame.
    if (m_SeqFrame == 0) {
        m_SeqFrame = 1;
        addTalkDailog("comment_mission_navi_welcome");
    }
    // The banner goes once the end has passed by a second: with an end of 1000 it stays at 1000
    // and is removed at 1001. Setting m_EventEnd to 0 makes this run once. A quest already chosen
    // is unaffected, since m_QuestNo holds its own copy.
    if (m_EventEnd != 0 && m_EventEnd - NetTime::getInstance()->getTimeSec() < 0) {
        m_ListLayer->removeChildByTag(kEventBanner);
        m_EventQuest = 0;
        m_EventName.clear();
        m_EventEnd = 0;
    }
}

void SceneMission::updateMapParallax()
{
    auto* bar = dynamic_cast<ScrollBar*>(m_ListLayer->getChildByTag(kScrollBar));
    if (bar == nullptr || m_Map == nullptr || m_MapPieces[0] == nullptr)
        return;
    const float y = bar->getBarPosY();
    // Readings outside the bar's travel are ignored and do not become the new reference, so the
    // map continues from the last valid height.
    if (y <= 0 || y > bar->getTravel() || y == m_LastThumbHeight)
        return;
    // The speed is signed, so the map follows the thumb both ways. A thumb going from 300 to 296
    // gives -4 * 0.5 = -2 while fewer than seven quests are cleared, and -20 from then on.
    m_Map->setMapSpeed((y - m_LastThumbHeight) * mapDriftFactor());
    m_LastThumbHeight = y;
    for (int i = 0; i < 4; ++i)
        m_Map->setMapPostion(i, m_MapPieces);
}

// Each cursor is hidden only at its own end of the list; in between both are shown. Nothing
// changes while the bar or a cursor is missing.
void SceneMission::updateArrow()
{
    auto* bar = dynamic_cast<ScrollBar*>(m_ListLayer->getChildByTag(kScrollBar));
    engine::Node* up = m_ListLayer->getChildByTag(kCursorUp);
    engine::Node* down = m_ListLayer->getChildByTag(kCursorDown);
    if (bar == nullptr || up == nullptr || down == nullptr)
        return;
    const int state = bar->getBarPosition();
    up->setVisible(state != ScrollBar::BarPositionTop);
    down->setVisible(state != ScrollBar::BarPositionBottom);
}

} // namespace velorin
