// Tavern: life cycle, footer tabs, the menu window, the deck editor and the scene change.

#include "Scene/HbdSceneEdit.h"

#include "Layer/HbdLayerFriend.h"
#include "Layer/HbdLayerHeroDeck.h"
#include "Layer/HbdLayerHeroEdit.h"
#include "Layer/HbdLayerHeroList.h"
#include "Scene/TavernMenuWindow.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetTime.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Vector.h"

namespace velorin {

namespace {

} // namespace

engine::Scene* SceneEdit::createScene(ECmMenu menu, bool fade)
{
    SceneEdit* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneEdit* SceneEdit::create()
{
    auto* screen = new SceneEdit();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneEdit::init()
{
    if (!SceneBase::init())
        return false;
    // Marks which kind of save belongs to this screen, set before the player can change a deck.
    m_SaveType = SaveTypeBar;
    m_Sequence = SeqInit;
    velorinengine::VleManager::getInstance()->loadTexture("ui_edit");
    if (engine::Sprite* background = CmUtil::getSprite("edit_bg.png")) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        setBackground(background);
    }
    buildWindow();
    return true;
}

void SceneEdit::buildWindow()
{
    STavernMenuLook look;
    look.title = "title_edit";
    TavernMenuWindow::build(
        this, kWindowTag, look,
        [this](engine::Ref* sender) {
            // Home leaves the screen, so its button is locked without the half-second release that
            // menuButtonCb() uses.
            CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
            playSe(SoundSeCancel);
            goToScene(NextSceneHome);
        },
        [this](engine::Ref* sender, int button) {
            // Maps the button tags to sequences. The tags do not follow the sequence numbers (the
            // hero list is button 6 but sequence 2), so a new button needs its own case.
            switch (button) {
            case kDeckButton: menuButtonCb(sender, SeqEdit); break;
            case kHeroListButton: menuButtonCb(sender, SeqMenber); break;
            case kAgreeButton: menuButtonCb(sender, SeqAgreeChange); break;
            case kFriendsButton: menuButtonCb(sender, SeqFriend); break;
            case kRequestsButton: menuButtonCb(sender, SeqFriendAgree); break;
            case kSearchButton: menuButtonCb(sender, SeqFriendSearch); break;
            default: break;
            }
        });
}

void SceneEdit::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
    initSelectTabTogglebutton(2);
}

void SceneEdit::onExit()
{
    SceneBase::onExit();
    unscheduleUpdate();
}

void SceneEdit::update(float dt)
{
    SceneBase::update(dt);
    // Buttons and popups mostly just write the sequence or the step; the work starts here on the
    // next update.
    switch (m_Sequence) {
    case SeqInit: seqInit(); break;
    case SeqEdit: seqEdit(); break;
    case SeqMenber: seqMenber(); break;
    case SeqAgreeChange: seqAgreeChange(); break;
    case SeqFriend: seqFriend(); break;
    case SeqFriendAgree: seqFriendAgree(); break;
    case SeqFriendSearch: seqFriendSearch(); break;
    case SeqSceneNext: seqSceneNext(); break;
    default: break;
    }
}

// The layers are looked up by tag on each call and not kept as pointers. Null means closed, and a
// layer that is still sliding out counts as closed because its tag has been set to -1.
LayerHeroDeck* SceneEdit::getHeroDeck() const
{
    return dynamic_cast<LayerHeroDeck*>(getChildByTag(LayerHeroDeck::kLayerTag));
}

LayerHeroEdit* SceneEdit::getHeroEdit() const
{
    return dynamic_cast<LayerHeroEdit*>(getChildByTag(LayerHeroEdit::kLayerTag));
}

LayerHeroList* SceneEdit::getHeroList() const
{
    return dynamic_cast<LayerHeroList*>(getChildByTag(LayerHeroList::kLayerTag));
}

LayerFriend* SceneEdit::getFriendPopup() const
{
    return dynamic_cast<LayerFriend*>(getChildByTag(kFriendPopup));
}

// ---- Footer tabs and the home button ----

void SceneEdit::goToScene(int next)
{
    // There is no test of the current sequence here, so this leaves from a popup as well as from
    // the idle menu. The net step is reset so that a request under way does not carry over into
    // the scene change.
    m_NextScene = next;
    m_Net.reset();
    setSequence(SeqSceneNext);
}

void SceneEdit::clickTabHome()
{
    goToScene(NextSceneHome);
    SceneBase::clickTabHome();
}

void SceneEdit::clickTabBar()
{
    // This is the tab of the screen itself, so unlike the other tabs it starts no scene change.
    SceneBase::clickTabBar();
}

void SceneEdit::clickTabBlacksmith()
{
    goToScene(NextSceneBlacksmith);
    SceneBase::clickTabBlacksmith();
}

void SceneEdit::clickTabMission()
{
    goToScene(NextSceneMission);
    SceneBase::clickTabMission();
}

void SceneEdit::clickTabShop()
{
    goToScene(NextSceneShop);
    SceneBase::clickTabShop();
}

void SceneEdit::clickTabOther()
{
    goToScene(NextSceneOther);
    SceneBase::clickTabOther();
}

void SceneEdit::seqSceneNext()
{
    runSceneChangeStep();
}

// ---- The menu ----

void SceneEdit::menuButtonCb(engine::Ref* sender, int sequence)
{
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeDecide);
    // A press outside the idle menu still gives its sound and lock but starts nothing. As
    // slideMenuBack() sets SeqInit at the end of its slide, presses during a popup's way out are
    // ignored as well.
    if (m_Sequence != SeqInit)
        return;
    // The deck editor alone switches the tab buttons off. Each way back from it, closeDeckEditor()
    // and the failure branch of openDeckEditor(), has to switch them on again.
    if (sequence == SeqEdit)
        setTabButtonIs(false, NodeTagTabBar);
    setSequence(sequence);
}

void SceneEdit::talk(const std::string& key, const std::vector<int32_t>* numbers)
{
    addTalkDailog(key, nullptr, false, 2, numbers, true, CharKindPeople, 0);
}

void SceneEdit::seqInit()
{
    // Runs once per return to the menu, so the status window's deck is refreshed after an edit, a
    // contract or a sale.
    if (m_SeqStep != 0)
        return;
    updateBaseHeroDeck();
    talk("comment_edit_navi_welcome");
    m_SeqStep = -1;
}

void SceneEdit::slideMenuOut(engine::Node* incoming)
{
    if (engine::Node* window = getChildByTag(kWindowTag))
        CmUtil::runSideOutWindowAction(window, {});
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutWindowAction(deck, {});
    // The deck editor passes null because it brings in two layers and slides them itself.
    if (incoming != nullptr)
        CmUtil::runSideInWindowAction(incoming, {}, 640);
}

void SceneEdit::slideMenuBack(engine::Node* popup, engine::Node* outgoing)
{
    if (engine::Node* window = getChildByTag(kWindowTag))
        CmUtil::runSideOutReverseWindowAction(window, {});
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutReverseWindowAction(deck, {});
    // The popup gives up its tag at once, so a new one of its kind is never taken for it.
    engine::RefPtr<engine::Node> leaving(popup);
    if (popup != nullptr)
        popup->setTag(-1);
    // The captured reference keeps the popup, and with it the window being animated, alive until
    // the slide ends. The menu turns idle only then. With no window to slide, or no popup at all,
    // this runs at once.
    auto done = [this, leaving] {
        if (leaving)
            leaving->removeFromParent();
        setSequence(SeqInit);
    };
    if (outgoing == nullptr) {
        done();
        return;
    }
    CmUtil::runSideInReverseWindowAction(outgoing, done);
}

// ---- Sequence 1: the deck editor ----

void SceneEdit::seqEdit()
{
    if (m_SeqStep != 0)
        return;
    // Set before the editor opens: a failed open calls setSequence(SeqInit), and writing -1
    // afterwards would stop seqInit() from running.
    m_SeqStep = -1;
    openDeckEditor();
}

void SceneEdit::openDeckEditor()
{
    talk("comment_edit_navi_edit_hero_select");
    // The strip and the picker do not know each other. Each reports to the scene, which finds the
    // other by tag and passes the choice on, so a callback that comes after one of them has closed
    // does nothing to it.
    LayerHeroDeck* strip = LayerHeroDeck::create(
        [this](int deck, int slot) {
            talk("comment_edit_navi_edit_hero_change");
            if (LayerHeroEdit* picker = getHeroEdit())
                picker->selectHero(Playdata::getInstance()->getHeroIndex(deck, slot), deck);
        },
        [this] {
            talk("comment_edit_navi_edit_hero_select");
            if (LayerHeroEdit* picker = getHeroEdit())
                picker->selectCancel();
        },
        LayerHeroDeck::kLayerTag);
    LayerHeroEdit* picker = LayerHeroEdit::create(
        [this] { closeDeckEditor(); },
        [this] {
            // The strip is redrawn from the player state first; then the picker is pointed at
            // whichever hero now stands in the selected slot.
            LayerHeroDeck* deck = getHeroDeck();
            LayerHeroEdit* shown = getHeroEdit();
            if (deck == nullptr || shown == nullptr)
                return;
            deck->updateDeck();
            shown->selectHero(Playdata::getInstance()->getHeroIndex(deck->getDeckIndex(), deck->getDeckHeroIndex()),
                              deck->getDeckIndex());
        },
        [this](int) { talk("comment_edit_navi_edit_hero_add"); },
        [this](int) { talk("comment_edit_navi_edit_hero_change"); },
        [this](int heroIndex) {
            // The opposite direction: a hero chosen in the picker is handed to the strip.
            if (LayerHeroDeck* deck = getHeroDeck())
                deck->selectHero(heroIndex);
            talk("comment_edit_navi_edit_hero_select");
        },
        LayerHeroEdit::kLayerTag);
    // Neither layer has been added and the menu has not moved yet, so going back needs just the
    // tabs and the idle sequence.
    if (strip == nullptr || picker == nullptr) {
        setTabButtonIs(true, NodeTagTabBar);
        setSequence(SeqInit);
        return;
    }
    addChild(strip, 2, LayerHeroDeck::kLayerTag);
    addChild(picker, 3, LayerHeroEdit::kLayerTag);
    slideMenuOut(nullptr);
    CmUtil::runSideInWindowAction(strip, {}, 640);
    CmUtil::runSideInWindowAction(picker, {}, 640);
}

bool SceneEdit::deckReady() const
{
    Playdata* pd = Playdata::getInstance();
    // The array holds three entries and the loop writes kDeckSlots of them, so kDeckSlots must not
    // grow past 3 without it. An empty slot is passed on as null. An empty key from partyLackKey()
    // means that nothing is lacking.
    std::array<const SPlaydataHero*, 3> slots{};
    for (int slot = 0; slot < Playdata::kDeckSlots; ++slot)
        slots[static_cast<size_t>(slot)] = pd->getDataPartyHero(slot);
    return partyLackKey(slots, static_cast<time_t>(NetTime::getInstance()->getTimeSec())).empty();
}

void SceneEdit::closeDeckEditor()
{
    // With an incomplete deck the editor stays open: neither the step nor the layers are touched,
    // and the player can go on choosing.
    if (!deckReady()) {
        showYesMessage("comment_edit_deck_empty", kDialog, 6, {});
        return;
    }
    for (int tag : {LayerHeroDeck::kLayerTag, LayerHeroEdit::kLayerTag}) {
        engine::Node* layer = getChildByTag(tag);
        if (layer == nullptr)
            continue;
        // The sequence turns idle below without waiting for the slide, so the editor may be opened
        // again while the old layers are still moving. Without their tags they cannot be mistaken
        // for the new ones.
        layer->setTag(-1);
        CmUtil::runSideInReverseWindowAction(layer, [layer] { layer->removeFromParent(); });
    }
    if (engine::Node* window = getChildByTag(kWindowTag))
        CmUtil::runSideOutReverseWindowAction(window, {});
    if (engine::Node* deck = getDeckWindow())
        CmUtil::runSideOutReverseWindowAction(deck, {});
    setTabButtonIs(true, NodeTagTabBar);
    setSequence(SeqInit);
}

} // namespace velorin
