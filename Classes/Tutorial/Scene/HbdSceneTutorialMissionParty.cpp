// Tutorial quest selection: the dummy helpers, the party confirmation, the save and the start of
// the tutorial quest.

#include "Tutorial/Scene/HbdSceneTutorialMission.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Scene/MissionWindows.h"
#include "Scene/SceneFactory.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

// Offers dummy helpers, lets the player confirm the party, then saves and starts the quest.
// seqFriendList() builds the helpers and stores them in NetCom, from which the list and its
// callbacks read them back by index; the choice is kept in m_Helper and m_FriendIndex for the
// confirmation. seqQuestConf() then waits for the start button, the save and the server's start,
// in that order, before it changes the play data and replaces the scene. On the first visit guide
// talks come before each choice, and the callbacks refuse taps until the step that expects them.
constexpr int kHelperDetailTag = 1400001;
constexpr int kFirstVisitQuest = 2;

// Accepts a null parent, so callers can pass the result of a lookup straight in.
void addArrow(engine::Node* parent)
{
    engine::Sprite* arrow = parent != nullptr ? CmUtil::getSprite("commn_icon_tutorialarrow.png") : nullptr;
    if (arrow == nullptr)
        return;
    arrow->setPosition(parent->getContentSize().width / 2, parent->getContentSize().height + 20);
    parent->addChild(arrow, 1, SceneTutorialMission::kArrow);
    CmUtil::runFatAction(arrow);
}

} // namespace

// ---- Sequence 4: the tutorial's helpers ----

void SceneTutorialMission::seqFriendList()
{
    switch (m_SeqStep) {
    case 0: {
        // No request: the helpers of the tutorial are made here.
        std::vector<SPlaydataFriend> helpers;
        // The first visit offers the single dummy 0, the second dummies 1 to 4. On the second
        // visit a list index is therefore one less than the dummy's number, which the quest start
        // has to add back.
        if (m_Stage == 1)
            helpers.push_back(CmUtil::makeDummyFriendTutorial(0));
        else
            for (int no = 1; no <= 4; ++no)
                helpers.push_back(CmUtil::makeDummyFriendTutorial(no));
        // Must come before showFriendList(), which takes its rows from NetCom and not from this
        // vector.
        NetCom::getInstance()->setQuestUseFriend(helpers);
        updateBaseHeroDeckOfLevel();
        setVisibleHeroDeckWindow(true);
        showFriendList();
        // The first visit goes through the guide's talk in step 1; the second can choose at once.
        m_SeqStep = m_Stage == 1 ? 1 : 2;
        m_SeqFrame = 0;
        break;
    }
    case 1:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(true, true);
            chainTalk("comment_tutorial_mission_1_msg1", 2);
        }
        break;
    // The step in which a helper can be chosen or looked at. The talk opens on its first frame,
    // then the step waits for a touch.
    case 2:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(false, false);
            plainTalk(m_Stage == 1 ? "comment_tutorial_mission_1_msg2" : "comment_mission_navi_select_friend", 6001);
        }
        break;
    // Set by the closing animation of the helper window, so the confirmation does not open over a
    // window still on its way out.
    case 3:
        addFriendCharacter(m_Helper);
        setSequence(SeqQuestConf);
        break;
    default: break;
    }
}

void SceneTutorialMission::showFriendList()
{
    const SSwfLayout pictures[] = {{"mission_window_01", 10, 430, 25, 1, 1, kHelperWindow},
                                   {"mission_quest_title_01", 0, 357, 23, 1, 1, kHelperTitle}};
    FlashConvert::getInstance()->addSwfLayout(pictures, 2, m_HelperLayer);
    const SSwfLayout back{"commn_button_back", 490, 357, 0, 1, 1, kBackButton, [](engine::Ref*) {}};
    if (engine::Menu* menu = FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&back, 1, m_HelperLayer, 1000, true))
        menu->setEnabled(false);
    engine::Node* window = m_HelperLayer->getChildByTag(kHelperWindow);
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    engine::Sprite* rowPicture = CmUtil::getSprite("commn_window_20.png");
    // Rows are spaced by the picture's height; 102 stands in when the picture is missing.
    const float rowHeight = rowPicture != nullptr ? rowPicture->getContentSize().height : 102.0f;
    const std::vector<SPlaydataFriend> helpers = NetCom::getInstance()->getQuestUseFriend();
    engine::ScrollView* view = engine::ScrollView::create();
    view->setTouchEnabled(true);
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setContentSize(engine::Size(size.width, size.height - 50));
    view->setPosition(engine::Vec2(0, 23));
    // The inner container is one row high.
    view->setInnerContainerSize(engine::Size(size.width, rowHeight));
    view->addEventListener([window, view](engine::Ref*, engine::ScrollView::EventType) {
        if (auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(kScrollBar)))
            bar->updateBar(view);
    });
    window->addChild(view, 0, kListView);
    // Read back from the view, because the rows are placed against the height the container really
    // has.
    const float inner = view->getInnerContainerSize().height;
    for (int i = 0; i < static_cast<int>(helpers.size()); ++i) {
        auto choose = [this, i](engine::Ref* sender, engine::Widget::TouchEventType type) {
            friendIconButtonCb(sender, type, i);
        };
        auto detail = [this, i](engine::Ref*, engine::Widget::TouchEventType type) { friendInfoButtonCb(type, i); };
        // With its single helper the first visit gets one centred row with an arrow on its choose
        // button. The row carries its own tag, by which getHelperChooseButton() recognises this
        // layout.
        if (m_Stage == 1) {
            engine::Sprite* row = CmUtil::makeFriendBlock(helpers[0], kHelperBlockTutorial, choose, detail);
            if (row == nullptr)
                break;
            row->setPosition(row->getContentSize().width / 2 + 26, inner / 2);
            view->addChild(row);
            addArrow(row->getChildByTag(kChooseButton));
            break;
        }
        engine::Sprite* row = CmUtil::makeFriendBlock(i, i, choose, detail, view);
        if (row == nullptr)
            continue;
        // With rows 102 high the centres lie 48, 150, 252 and 354 below the container's top.
        row->setPosition(row->getContentSize().width / 2 + 26, inner - 48 - static_cast<float>(i) * rowHeight);
        view->addChild(row);
    }
    CmUtil::runOpenPopupWindowAction(window, {}, nullptr);
}

engine::Node* SceneTutorialMission::getHelperChooseButton(int row) const
{
    engine::Node* window = m_HelperLayer->getChildByTag(kHelperWindow);
    auto* view = window != nullptr ? dynamic_cast<engine::ScrollView*>(window->getChildByTag(kListView)) : nullptr;
    if (view == nullptr)
        return nullptr;
    // The tutorial's single row holds its buttons; a list row's buttons sit in the view itself.
    if (engine::Node* single = view->getChildByTag(kHelperBlockTutorial))
        return row == 0 ? single->getChildByTag(kChooseButton) : nullptr;
    // A list row's choose button is the first node of the row's tag in the view.
    return view->getChildByTag(row);
}

void SceneTutorialMission::friendIconButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type, int index)
{
    // Refuses taps during the guide's talk (step 1), while a hero detail is open (step 4) and
    // after a choice (step 5).
    if (m_Sequence != SeqFriendList || m_SeqStep != 2 || type != engine::Widget::TouchEventType::ENDED)
        return;
    const std::vector<SPlaydataFriend> helpers = NetCom::getInstance()->getQuestUseFriend();
    if (index < 0 || index >= static_cast<int>(helpers.size()))
        return;
    playSe(SoundSeDecide);
    // No case handles step 5, so the sequence idles until the window has closed, and a second tap
    // fails the check above.
    m_SeqStep = 5;
    m_FriendIndex = index;
    // A copy is kept, so the confirmation does not depend on the list in NetCom.
    m_Helper = helpers[static_cast<size_t>(index)];
    if (auto* button = dynamic_cast<engine::Widget*>(sender))
        button->setEnabled(false);
    engine::Node* window = m_HelperLayer->getChildByTag(kHelperWindow);
    if (auto* view = window != nullptr ? dynamic_cast<engine::ScrollView*>(window->getChildByTag(kListView)) : nullptr)
        view->setTouchEnabled(false);
    auto chosen = [this] {
        m_HelperLayer->setVisible(false);
        m_SeqStep = 3;
    };
    // Without a window there is no animation to finish, so the step is moved on directly;
    // otherwise the sequence would stay at 5.
    if (window != nullptr)
        CmUtil::runClosePopupWindowAction(window, chosen);
    else
        chosen();
}

void SceneTutorialMission::friendInfoButtonCb(engine::Widget::TouchEventType type, int index)
{
    if (m_Sequence != SeqFriendList || m_SeqStep != 2 || type != engine::Widget::TouchEventType::ENDED ||
        getChildByTag(kHeroDetail) != nullptr)
        return;
    const std::vector<SPlaydataFriend> helpers = NetCom::getInstance()->getQuestUseFriend();
    if (index < 0 || index >= static_cast<int>(helpers.size()))
        return;
    playSe(SoundSeDecide);
    const SPlaydataFriend& helper = helpers[static_cast<size_t>(index)];
    LayerHeroDetail* detail = LayerHeroDetail::create(HeroDetailKindFriend, helper.hero, {[this] { backButtonCb(); }},
                                                      helper.name, kHelperDetailTag, true, true);
    if (detail == nullptr)
        return;
    addChild(detail, 1000, kHeroDetail);
    // Changed only once the detail exists. If it were set before a failed create, no back button
    // would be there to return to step 2 and no helper could be chosen.
    m_SeqStep = 4;
}

// ---- Sequence 5: the confirmation and the start ----

void SceneTutorialMission::seqQuestConf()
{
    updateDeckNo();
    Playdata* pd = Playdata::getInstance();
    switch (m_SeqStep) {
    case 0:
        setVisibleHeroDeckWindow(false);
        MissionWindows::addStartDeck(this, kPageView, &m_Helper);
        showQuestConf();
        // The first visit hears two talks before the start button counts; the second goes directly
        // to step 3.
        m_SeqStep = m_Stage == 1 ? 1 : 3;
        m_SeqFrame = 0;
        break;
    case 1:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(true, true);
            chainTalk("comment_tutorial_mission_go_1_msg1", 2);
        }
        break;
    case 2:
        if (m_SeqFrame++ == 0)
            chainTalk("comment_tutorial_mission_go_1_msg2", 3);
        break;
    // startButtonCb() accepts a tap in this step alone, so the button does nothing while the guide
    // is still talking.
    case 3:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(false, false);
            plainTalk(m_Stage == 1 ? "comment_tutorial_mission_go_1_msg3" : "comment_mission_navi_start_quest");
        }
        break;
    case 4:
        // The first frame asks for the save and the following ones wait until
        // getIsPossibleSceneNext() allows the start.
        if (m_SeqFrame++ == 0) {
            doSave();
            return;
        }
        if (getIsPossibleSceneNext()) {
            m_SeqStep = 5;
            m_SeqFrame = 0;
        }
        break;
    case 5: {
        const int quest = m_StartQuest;
        // Called again each frame while the step stays 5. Nothing in the play data changes until
        // the outcome is Ok, so a start that has not gone through costs no stamina.
        if (runNetStep(m_Net, 3.0f, [quest] { return NetCom::getInstance()->setQuestStart(quest, 1); }) !=
            NetOutcome::Ok)
            return;
        // The quest runs with a fresh dummy of the helper chosen; the wait layer goes with this scene.
        const SPlaydataFriend helper =
            CmUtil::makeDummyFriendTutorial(m_QuestNo == kFirstVisitQuest ? 0 : m_FriendIndex + 1);
        // Quest 2 brings dummy 0 along; on the second visit index 2 becomes dummy 3, matching the
        // numbers seqFriendList() gave out.
        pd->initDataQuest(m_QuestNo, helper);
        const velorinengine::SQuestInfo* info = velorinengine::VleIF::getInstance()->getQuestInfo(m_QuestNo);
        // Takes the quest's cost but stops at 0: 3 stamina against a cost of 5 leaves 0. A quest
        // without data costs nothing.
        pd->setValStamina(std::max(0, pd->getValStamina() - (info != nullptr ? info->stamina : 0)));
        // No case matches -1, so further updates during the scene change cannot start the quest
        // again.
        m_SeqStep = -1;
        replaceWithScene(SceneFactory::create(EScreen::TutorialBasic, CmMenuQuestNoPause, false));
        break;
    }
    default: break;
    }
}

void SceneTutorialMission::showQuestConf()
{
    MissionWindows::addQuestConf(
        m_ConfLayer, m_QuestNo, [](engine::Ref*) {}, kBackButton, [this](engine::Ref*) { startButtonCb(); },
        kStartButton, false);
    // The back button is drawn but disabled, so the confirmation leads only forward.
    if (engine::Node* back = m_ConfLayer->getChildByTag(kBackButton)) {
        if (auto* menu = dynamic_cast<engine::Menu*>(back))
            menu->setEnabled(false);
    }
    if (m_Stage == 1)
        addArrow(getStartButton());
}

engine::Node* SceneTutorialMission::getStartButton() const
{
    engine::Node* menu = m_ConfLayer->getChildByTag(kStartButton);
    // The menu and the button inside it share one tag, hence the same lookup twice.
    return menu != nullptr ? menu->getChildByTag(kStartButton) : nullptr;
}

void SceneTutorialMission::startButtonCb()
{
    // The first tap moves the step to 4, so a second one is turned away and the save and start are
    // not requested twice.
    if (m_Sequence != SeqQuestConf || m_SeqStep != 3)
        return;
    playSe(SoundSeStart);
    m_SeqStep = 4;
    m_SeqFrame = 0;
}

} // namespace velorin
