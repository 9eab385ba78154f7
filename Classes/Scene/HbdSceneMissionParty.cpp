// Quest selection: the helper list, the party confirmation over the four decks and the start.

#include "Scene/HbdSceneMission.h"

#include "Layer/Chrome/DeckStrip.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "Scene/MissionWindows.h"
#include "Scene/SceneFactory.h"
#include "System/Character/HbdWarrior.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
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

#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

// Carries quest selection from the choice of a helper to the quest scene, as two step machines
// that share m_SeqStep, m_SeqFrame and m_FriendIndex. The first fetches and lists the helpers; a
// tapped row stores its index and, once the list has closed, hands over to the second. That one
// shows the decks, checks the party, sends the deck request and then the start request, records
// the quest, saves and replaces the scene. The row and start callbacks act only in the idle step
// of their sequence. The helper is read again by index each time, so the list must keep its order
// from the tap to the start.
bool helperAt(int index, SPlaydataFriend& helper)
{
    // Works on a local copy of the list, and the helper handed out is a value of its own, so it
    // stays valid when NetCom's list changes later.
    const std::vector<SPlaydataFriend> helpers = NetCom::getInstance()->getQuestUseFriend();
    // Tested before the cast, because a negative index would become a huge size_t. On false the
    // caller's helper is left untouched.
    if (index < 0 || index >= static_cast<int>(helpers.size()))
        return false;
    helper = helpers[static_cast<size_t>(index)];
    return true;
}

} // namespace

// ---- Sequence 6: the helper list ----

void SceneMission::seqFriendList()
{
    // Steps: 0 request, 1 build, 2 idle, 3 the list closing after a pick, 4 picked, 5 the hero
    // popup open. Steps 3 and 5 have no case here, so the sequence rests until a callback sets 4
    // or 2.
    switch (m_SeqStep) {
    case 0:
        if (runNetStep(m_Net, 0, [] { return NetCom::getInstance()->getQuestUseFriendList(); }) == NetOutcome::Ok)
            m_SeqStep = 1;
        break;
    case 1:
        updateBaseHeroDeckOfLevel();
        setVisibleHeroDeckWindow(true);
        showFriendList();
        m_SeqStep = 2;
        m_SeqFrame = 0;
        break;
    case 2:
        // The line is spoken only on the pass that finds the counter at 0. Whoever sets step 2
        // also resets the counter, so the line comes again after the hero popup.
        if (m_SeqFrame++ == 0)
            addTalkDailog("comment_mission_navi_select_friend");
        break;
    case 4:
        // friendIconButtonCb stored the index before the list began to close, so it is ready here.
        // closeConf takes the character away again.
        addFriendCharacter(m_FriendIndex);
        setSequence(SeqQuestConf);
        break;
    default: break;
    }
}

void SceneMission::showFriendList()
{
    // Children in the layer mean the list is already built. closeConf empties the layer for this
    // reason: otherwise coming back would show no new list.
    if (!m_HelperLayer->getChildren().empty())
        return;
    const SSwfLayout pictures[] = {{"mission_window_01", 10, 430, 25, 1, 1, kHelperWindow},
                                   {"mission_quest_title_01", 0, 357, 23, 1, 1, kHelperTitle}};
    FlashConvert::getInstance()->addSwfLayout(pictures, 2, m_HelperLayer);
    const SSwfLayout back{
        "commn_button_back", 475, 355, 0, 1, 1, kBackMenu, [this](engine::Ref* sender) { backButtonCb(sender); }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitch(&back, 1, m_HelperLayer, 1000, true);
    engine::Node* window = m_HelperLayer->getChildByTag(kHelperWindow);
    if (window == nullptr)
        return;
    const engine::Size size = window->getContentSize();
    engine::Sprite* rowPicture = CmUtil::getSprite("commn_window_20.png");
    // 102 stands in for the row height when the row picture cannot be loaded.
    const float rowHeight = rowPicture != nullptr ? rowPicture->getContentSize().height : 102.0f;
    const int helpers = static_cast<int>(NetCom::getInstance()->getQuestUseFriend().size());
    engine::ScrollView* view = engine::ScrollView::create();
    view->setTouchEnabled(true);
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    // The view is 50 lower than the window and starts 23 above its bottom edge, which leaves 27
    // free at the top.
    view->setContentSize(engine::Size(size.width, size.height - 50));
    view->setPosition(engine::Vec2(0, 23));
    // Counts at least one row, so an empty helper list still gives the inner container a height
    // above zero.
    const float inner = rowHeight * static_cast<float>(std::max(helpers, 1));
    view->setInnerContainerSize(engine::Size(size.width, inner));
    // The bar is looked up at each event because it is added after the view, and only for a list
    // that needs one.
    view->addEventListener([window, view](engine::Ref*, engine::ScrollView::EventType) {
        if (auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(kScrollBar)))
            bar->updateBar(view);
    });
    window->addChild(view, 0, kListView);
    for (int i = 0; i < helpers; ++i) {
        // Both callbacks carry i, the index into NetCom's list that helperAt expects, not a
        // helper's own number.
        engine::Sprite* row = CmUtil::makeFriendBlock(
            i, i, [this, i](engine::Ref*, engine::Widget::TouchEventType type) { friendIconButtonCb(type, i); },
            [this, i](engine::Ref*, engine::Widget::TouchEventType type) { friendInfoButtonCb(type, i); }, view);
        if (row == nullptr)
            continue;
        // Positions count from the bottom, so the first row gets the largest y. With 5 helpers and
        // a row height of 102, inner is 510: row 0 lies at 462, row 1 at 360 and row 4 at 54. A
        // row that could not be made leaves its gap.
        row->setPosition(row->getContentSize().width / 2 + 26, inner - 48 - static_cast<float>(i) * rowHeight);
        view->addChild(row);
    }
    CmUtil::runOpenPopupWindowAction(window, {}, nullptr);
    // With rows of 102 and a view of 400, three helpers (306) get no bar and four (408) do.
    if (inner > view->getContentSize().height) {
        ScrollBar* bar = ScrollBar::create(view->getContentSize().height, inner, engine::Vec2(size.width - 23, 23), -1);
        window->addChild(bar, 0, kScrollBar);
    }
}

void SceneMission::friendIconButtonCb(engine::Widget::TouchEventType type, int index)
{
    // Only a finished touch in the idle step counts, so a second tap during the closing animation
    // cannot pick another helper.
    if (m_Sequence != SeqFriendList || m_SeqStep != 2 || type != engine::Widget::TouchEventType::ENDED)
        return;
    SPlaydataFriend helper;
    if (!helperAt(index, helper))
        return;
    playSe(SoundSeDecide);
    m_SeqStep = 3;
    m_FriendIndex = index;
    takeActionLock();
    engine::Node* window = m_HelperLayer->getChildByTag(kHelperWindow);
    // Runs when the list has closed, or at once when there is no window, so the lock is released
    // and step 4 reached either way. The layer is only hidden here; closeConf empties it and makes
    // it visible again.
    auto chosen = [this] {
        m_ActionLock = false;
        m_HelperLayer->setVisible(false);
        m_SeqStep = 4;
    };
    if (window != nullptr)
        CmUtil::runClosePopupWindowAction(window, chosen);
    else
        chosen();
}

void SceneMission::friendInfoButtonCb(engine::Widget::TouchEventType type, int index)
{
    // The tag test also refuses a second popup while the first is still on the scene, even if the
    // step is already back at 2.
    if (m_Sequence != SeqFriendList || m_SeqStep != 2 || type != engine::Widget::TouchEventType::ENDED ||
        getChildByTag(kHeroDetail) != nullptr)
        return;
    SPlaydataFriend helper;
    if (!helperAt(index, helper))
        return;
    takeActionLock();
    playSe(SoundSeDecide);
    LayerHeroDetail* detail = LayerHeroDetail::create(HeroDetailKindFriend, helper.hero, {[this] {
                                                          m_SeqStep = 2;
                                                          m_SeqFrame = 0;
                                                      }},
                                                      helper.name, kHeroDetail, true, true);
    // A helper whose hero the popup cannot show keeps the list as it is.
    if (detail == nullptr)
        return;
    addChild(detail, 0, kHeroDetail);
    // Step 5 stops both row callbacks until the popup's own callback puts the step back to 2.
    m_SeqStep = 5;
}

// ---- Sequence 7: the party confirmation and the start ----

void SceneMission::seqQuestConf()
{
    updateDeckNo();
    Playdata* pd = Playdata::getInstance();
    NetCom* net = NetCom::getInstance();
    // Steps: 0 build, 1 idle, 2 party check, 3 deck request, 4 start request, 5 save and scene
    // change. The value -1 matches no case and parks the sequence during the refusal dialog, while
    // the window closes and after the scene change has begun.
    switch (m_SeqStep) {
    case 0:
        setVisibleHeroDeckWindow(false);
        setStartDeck();
        showQuestConf();
        m_SeqStep = 1;
        m_SeqFrame = 0;
        break;
    case 1:
        if (m_SeqFrame++ == 0)
            addTalkDailog("comment_mission_navi_start_quest");
        break;
    case 2: {
        const std::array<const SPlaydataHero*, 3> slots = {pd->getDataPartyHero(0), pd->getDataPartyHero(1),
                                                           pd->getDataPartyHero(2)};
        // The result is a text key naming what the party lacks; an empty key lets the start go on.
        // Server-side time from NetTime is passed in as the moment of the check.
        const std::string lack = partyLackKey(slots, static_cast<time_t>(NetTime::getInstance()->getTimeSec()));
        if (!lack.empty()) {
            m_SeqStep = -1;
            playSe(SoundSeRefuse);
            Dialog* dialog = CmUtil::makeSimpleYesDialog(lack, [this](engine::Ref* sender) {
                CmUtil::buttonLockFree(sender, 0.5f);
                playSe(SoundSeDecide);
                if (auto* shown = dynamic_cast<Dialog*>(getChildByTag(kMessage)))
                    shown->popupClose();
                // Back to the idle step with the counter at 0: the start button works again and
                // the navigator repeats her line.
                m_SeqStep = 1;
                m_SeqFrame = 0;
            });
            if (dialog != nullptr)
                addChild(dialog, 6, kMessage);
            return;
        }
        playSe(SoundSeStart);
        m_SeqStep = 3;
        m_SeqFrame = 0;
        break;
    }
    case 3:
    case 4: {
        const int step = m_SeqStep;
        const int deck = pd->getDataUseParty();
        const int quest = m_QuestNo;
        // No deck request for a deck index that is not one: the start goes on without it.
        const NetOutcome outcome = runNetStep(m_Net, 3.0f, [step, deck, quest, net]() -> NetSend {
            // Deck indices count from 0 here and from 1 in the request: deck 0 is sent as 1, deck
            // 3 as 4.
            if (step == 3)
                return deck < 0 ? NetSend::Nothing
                                : (net->setUnitHeroCurrentUnit(deck + 1) ? NetSend::Sent : NetSend::NotSent);
            return net->setQuestStart(quest, 1) ? NetSend::Sent : NetSend::NotSent;
        });
        // Without Ok the step stays and the next pass comes here again. The player data below is
        // therefore written only after the start request has succeeded.
        if (outcome != NetOutcome::Ok)
            return;
        m_SeqFrame = 0;
        // The first Ok only moves from the deck request to the start request; the second one goes
        // on below.
        if (step == 3) {
            m_SeqStep = 4;
            return;
        }
        SPlaydataFriend helper;
        helperAt(m_FriendIndex, helper);
        pd->initDataQuest(m_QuestNo, helper);
        const velorinengine::SQuestInfo* info = velorinengine::VleIF::getInstance()->getQuestInfo(m_QuestNo);
        // Takes the quest's cost off the local stamina: 30 with a cost of 8 leaves 22. A quest
        // without info costs nothing.
        pd->setValStamina(pd->getValStamina() - (info != nullptr ? info->stamina : 0));
        m_SeqStep = 5;
        break;
    }
    case 5:
        // The first pass only starts the save; later passes wait until the scene may be left.
        if (m_SeqFrame++ == 0) {
            doSave();
            return;
        }
        if (!getIsPossibleSceneNext())
            return;
        {
            // Set before the scene is made, so no later pass creates a second one.
            m_SeqStep = -1;
            engine::Scene* quest = SceneFactory::create(EScreen::GameBasic, CmMenuQuest, false);
            if (quest == nullptr) {
                // A quest the content cannot play must not leave the player on a dead screen.
                KPLOG("the quest scene cannot be made; back to home");
                quest = SceneFactory::create(EScreen::Home, CmMenuMenu, false);
            }
            replaceWithScene(quest);
            break;
        }
    default: break;
    }
}

void SceneMission::setStartDeck()
{
    SPlaydataFriend helper;
    const bool hasHelper = helperAt(m_FriendIndex, helper);
    MissionWindows::addStartDeck(this, kPageView, hasHelper ? &helper : nullptr);
}

void SceneMission::showQuestConf()
{
    MissionWindows::addQuestConf(
        m_ConfLayer, m_QuestNo, [this](engine::Ref* sender) { backButtonCb(sender); }, kBackMenu,
        [this](engine::Ref* sender) { startButtonCb(sender); }, kStartMenu, true);
}

engine::Node* SceneMission::getStartButton() const
{
    // The menu and the item inside it carry the same tag, hence the two lookups. The result is
    // null while no confirmation is shown.
    engine::Node* menu = m_ConfLayer != nullptr ? m_ConfLayer->getChildByTag(kStartMenu) : nullptr;
    return menu != nullptr ? menu->getChildByTag(kStartMenu) : nullptr;
}

void SceneMission::startButtonCb(engine::Ref* sender)
{
    // Plays no sound itself: step 2 plays the start or the refusal sound, depending on the party
    // check.
    if (m_Sequence != SeqQuestConf || m_SeqStep != 1)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    m_SeqStep = 2;
    m_SeqFrame = 0;
}

void SceneMission::closeConf()
{
    // Parks the sequence first, so the start button no longer acts while the window closes.
    m_SeqStep = -1;
    auto done = [this] {
        m_ConfLayer->removeAllChildren();
        // These nodes hang on the scene itself, not on m_ConfLayer, so emptying that layer does
        // not remove them.
        for (int tag : {kPageView, DeckStrip::kCaption, DeckStrip::kLeftArrow, DeckStrip::kRightArrow}) {
            if (engine::Node* node = getChildByTag(tag)) {
                node->stopAllActions();
                removeChild(node);
            }
        }
        removeFriendCharacter();
        // Empty and visible again, as showFriendList needs it to build a new list after the
        // earlier pick had hidden the layer.
        m_HelperLayer->removeAllChildren();
        m_HelperLayer->setVisible(true);
        setSequence(SeqFriendList);
    };
    if (engine::Node* window = m_ConfLayer->getChildByTag(kConfWindow))
        CmUtil::runClosePopupWindowAction(window, done);
    else
        done();
}

} // namespace velorin
