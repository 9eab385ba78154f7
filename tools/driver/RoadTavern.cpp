/*
 * Plays the tavern by taps and then compares the player data and the friend list with what they
 * were before. Each leg is a chain of steps that stops at the first failure, with the taps going
 * through the driver and the results read back from Playdata and NetCom. A step relies on the
 * state the one before it waited for: the sale starts in the contract list that the keep leaves
 * open, and the search starts from the menu to which the requests' back returned.
 */
#include "driver/RoadTavern.h"

#include "driver/ScreenDriver.h"

#include "driver/RoadTaps.h"

#include "Layer/HbdLayerFriend.h"
#include "Layer/HbdLayerFriendSearch.h"
#include "Layer/HbdLayerHeroDeck.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HbdLayerHeroEdit.h"
#include "Layer/HbdLayerHeroList.h"
#include "Layer/HbdLayerYesNo.h"
#include "Layer/HeroGrid.h"
#include "Scene/HbdSceneEdit.h"
#include "Scene/HbdSceneHome.h"
#include "System/HbdPlaydata.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/Localization.h"

#include "engine/Director.h"
#include "engine/InputHooks.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/TableView.h"
#include "engine/Widget.h"

#include <algorithm>

namespace driver {

namespace {

using velorin::LayerFriend;
using velorin::LayerFriendSearch;
using velorin::LayerHeroDeck;
using velorin::LayerHeroDetail;
using velorin::LayerHeroEdit;
using velorin::LayerHeroList;
using velorin::SceneEdit;
using velorin::SceneHome;
constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
// The common window's back: its menu and item.
constexpr int kWindowBack = 2400001;

// A window slides in over a dozen frames; its buttons take touches once it stands still.
constexpr int kSteadyFrames = SteadyTarget::kSteadyFrames;

// Null while another screen is up. The finders below call this on each frame and pass the null on,
// so a change of screen only prolongs their wait.
SceneEdit* tavernOf(const ScreenDriver& driver)
{
    return dynamic_cast<SceneEdit*>(driver.screen());
}

// The first hero the tavern lets go for gold: neither the player's own nor a rental one, and no
// refusal (agree heroes enough, none of its kind in a deck).
int firstSellable(Playdata& pd)
{
    // The index found is also the tag of the hero's block in the contract list, so tapListHero can
    // take it as it is; -1 means that no hero qualifies.
    for (int i = 0; i < pd.getHeroNum(); ++i) {
        const SPlaydataHero* hero = pd.getDataHero(i);
        if (hero != nullptr && (hero->position == HeroPositionNormal || hero->position == HeroPositionAgree) &&
            heroSaleRefusalKey(pd, hero).empty())
            return i;
    }
    return -1;
}

} // namespace

bool RoadTavern::tapWhenReachable(const char* what, std::initializer_list<int> tagPath)
{
    // The tag path is captured by value, and the lookup runs again on every poll, so a node that
    // appears late is still found.
    auto find = [this, tagPath] { return m_Driver.find(tagPath); };
    if (!m_Driver.runUntil([&find] { return ScreenDriver::reachable(find()); }, kScreenFrames, what))
        return false;
    m_Driver.step(kSteadyFrames);
    // The node is looked up once more, because the tree may have changed during the steady frames.
    // Unlike tapWhenSteady, this waits a fixed number of frames after the first reachable one and
    // does not watch whether the node moves.
    return m_Driver.tapNode(find(), what);
}

void RoadTavern::say(const std::string& line) const
{
    // The callback is optional; without one the lines are dropped and the legs play the same.
    if (m_Say)
        m_Say(line);
}

std::string RoadTavern::figures() const
{
    // The numbers are read at the moment of the call, so a line said after a step already shows
    // that step's effect.
    Playdata* pd = Playdata::getInstance();
    return "gold " + std::to_string(pd->getValGold()) + ", gems " + std::to_string(pd->getValCharge()) + ", " +
           std::to_string(pd->getHeroNum()) + " heroes (" + std::to_string(pd->getAgreeHeroNum()) + " kept), " +
           std::to_string(NetCom::getInstance()->getMyFriend().size()) + " friends";
}

bool RoadTavern::toTavern()
{
    // The screen's name alone is not enough: the wait for SeqInit makes sure the tavern has
    // reached its menu, the state from which openMenu taps its buttons.
    return m_Driver.tapTab(2) && m_Driver.waitForScreen("SceneEdit", kScreenFrames) &&
           m_Driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, kScreenFrames);
}

bool RoadTavern::toHome()
{
    return m_Driver.tapTab(0) && m_Driver.waitForScreen("SceneHome", kScreenFrames) &&
           m_Driver.waitFor<SceneHome>(SceneHome::SeqInit, -1, kScreenFrames);
}

bool RoadTavern::openMenu(int button, int sequence, int step, const char* what)
{
    // The tap alone proves nothing, so the step counts as done only when the tavern enters the
    // given sequence and step. The contract list, for instance, is open at SeqAgreeChange with
    // AgreeWaitChoice.
    return tapWhenReachable(what, {kScreen, SceneEdit::kWindowTag, SceneEdit::kMenuTag, button}) &&
           m_Driver.waitFor<SceneEdit>(sequence, step, kScreenFrames);
}

bool RoadTavern::tapListHero(int heroIndex)
{
    // The path from the tavern to the hero's block is resolved anew on each frame, and any missing
    // part gives null, which means keep waiting. A block's tag is its hero index, so index 4 taps
    // the child with tag 4.
    return tapWhenSteady(
        m_Driver,
        [this, heroIndex]() -> engine::Node* {
            SceneEdit* tavern = tavernOf(m_Driver);
            engine::Node* list = tavern != nullptr ? tavern->getHeroList() : nullptr;
            engine::ScrollView* view =
                velorin::HeroGrid::viewOf(list != nullptr ? list->getChildByTag(LayerHeroList::kWindowTag) : nullptr);
            return view != nullptr ? view->getChildByTag(heroIndex) : nullptr;
        },
        "hero " + std::to_string(heroIndex) + " of the list", kScreenFrames);
}

bool RoadTavern::answerYes(int windowTag, const std::string& what)
{
    // The window tag tells one question from another. The sale asks two in a row, the hero
    // detail's and then the tavern's own, and without the tag the second answer could land on the
    // first window.
    return tapWhenSteady(
        m_Driver,
        [this, windowTag]() -> engine::Node* {
            engine::Node* window = m_Driver.openYesNoWindow(windowTag);
            engine::Node* menu = window != nullptr ? window->getChildByTag(velorin::LayerYesNo::kMenuTag) : nullptr;
            return menu != nullptr ? menu->getChildByTag(velorin::LayerYesNo::kYesTag) : nullptr;
        },
        what, kScreenFrames);
}

bool RoadTavern::answerMessage(const std::string& what)
{
    // The step ends only when no message button is left, so the next step cannot aim at a dialog
    // that is still closing.
    return tapWhenSteady(
               m_Driver, [this] { return messageButton(m_Driver); }, what, kScreenFrames) &&
           m_Driver.runUntil([this] { return messageButton(m_Driver) == nullptr; }, kScreenFrames, what + " closed");
}

bool RoadTavern::backFrom(const std::function<engine::Node*()>& window, const std::string& what)
{
    // The window comes as a finder rather than a node, because it is looked up on each frame while
    // the wait runs. Its back button is an item inside a menu of the same tag. Success means the
    // tavern's menu is active again, so this fits only popups that close to SeqInit.
    return tapWhenSteady(
               m_Driver,
               [&window]() -> engine::Node* {
                   engine::Node* menu = window() != nullptr ? window()->getChildByTag(kWindowBack) : nullptr;
                   return menu != nullptr ? menu->getChildByTag(kWindowBack) : nullptr;
               },
               what, kScreenFrames) &&
           m_Driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, kScreenFrames);
}

int RoadTavern::friendRows() const
{
    SceneEdit* tavern = tavernOf(m_Driver);
    LayerFriend* popup = tavern != nullptr ? tavern->getFriendPopup() : nullptr;
    // A closed popup and an empty list both give 0, so a caller that needs a request has to ask
    // for at least one row.
    return popup != nullptr ? popup->getRowCount() : 0;
}

bool RoadTavern::tapSlot(int slot)
{
    auto* tavern = dynamic_cast<SceneEdit*>(m_Driver.screen());
    LayerHeroDeck* strip = tavern != nullptr ? tavern->getHeroDeck() : nullptr;
    // This taps at once without waiting, so the caller must let the editor settle first. Slots
    // count from 0 while the text counts from 1: slot 0 is reported as deck place 1.
    return m_Driver.tapNode(strip != nullptr ? strip->slotButton(strip->getDeckIndex(), slot) : nullptr,
                            "deck place " + std::to_string(slot + 1));
}

bool RoadTavern::playDeckEditLeg()
{
    if (!toTavern())
        return false;
    if (!tapWhenReachable("the deck edit button", {velorin::SceneBase::kScreenLayerTag, SceneEdit::kWindowTag,
                                                   SceneEdit::kMenuTag, SceneEdit::kDeckButton}) ||
        !m_Driver.waitFor<SceneEdit>(SceneEdit::SeqEdit, -1, kScreenFrames))
        return false;
    // tapSlot has no wait of its own, so the editor's slide-in must be over before the first of
    // the two taps.
    m_Driver.step(kSteadyFrames);
    // The first two places swap their heroes.
    if (!tapSlot(0) || !tapSlot(1))
        return false;
    // The editor's back sits under its own layer and window with the home menu's tag, not under
    // the common window's back, so backFrom does not fit here.
    if (!tapWhenReachable("the editor's back",
                          {velorin::SceneBase::kScreenLayerTag, LayerHeroEdit::kLayerTag, LayerHeroEdit::kWindowTag,
                           SceneEdit::kHomeMenuTag, SceneEdit::kHomeMenuTag}) ||
        !m_Driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, kScreenFrames))
        return false;
    return toHome();
}

// ---- Heroes ----

bool RoadTavern::keepFirstRental()
{
    Playdata* pd = Playdata::getInstance();
    int index = -1;
    // The loop condition tests index as well, so the search ends at the first rental hero.
    for (int i = 0; i < pd->getHeroNum() && index < 0; ++i)
        if (pd->getDataHero(i)->position == HeroPositionRental)
            index = i;
    if (index < 0)
        return m_Driver.fail("no rental hero to keep");
    // The hero is copied, because the checks after the dialogs need its id and gem price as they
    // were before the keep changed the player's data.
    const SPlaydataHero hero = *pd->getDataHero(index);
    const unsigned gems = pd->getValCharge();
    // Testing the gems first names the real reason instead of running into a frame cap later. It
    // also keeps the unsigned subtraction further down from wrapping below zero.
    if (gems < static_cast<unsigned>(hero.gem))
        return m_Driver.fail("too few gems to keep the rental hero");
    // The last wait is for the same sequence and step that opened the list: the list stays open
    // and takes a choice again, which sellFirstAllowed needs.
    if (!openMenu(SceneEdit::kAgreeButton, SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice,
                  "the contract list") ||
        !tapListHero(index) || !answerYes(LayerHeroDetail::kYesNoTag, "keep for gems") ||
        !answerMessage("the joined message") ||
        !m_Driver.waitFor<SceneEdit>(SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice, kScreenFrames))
        return false;
    // The hero is looked up by id, not by the old index, as the order of heroes may differ after
    // the keep. The gems must match exactly: 50 gems and a price of 5 must leave 45.
    const SPlaydataHero* kept = pd->getDataHero(hero.trnHeroId);
    if (kept == nullptr || kept->position != HeroPositionAgree || pd->getValCharge() != gems - hero.gem)
        return m_Driver.fail("the rental hero was not kept for its gems");
    say("kept rental hero " + hero.trnHeroId + " (hero " + std::to_string(hero.heroId) + ") for " +
        std::to_string(hero.gem) + " gems: " + figures());
    return true;
}

bool RoadTavern::sellFirstAllowed()
{
    Playdata* pd = Playdata::getInstance();
    // The choice is made here from the current data, not before the leg, so a hero that was just
    // kept is a candidate too if the sale rules allow it.
    const int index = firstSellable(*pd);
    if (index < 0)
        return m_Driver.fail("no hero the tavern lets go");
    const SPlaydataHero hero = *pd->getDataHero(index);
    // Price and gold are noted before the sale, since the hero's record is expected to be gone
    // afterwards.
    const unsigned price = pd->getHeroSalePrice(&hero);
    const unsigned gold = pd->getValGold();
    // No menu is opened here: the contract list must already be up and waiting for a choice. Two
    // questions follow the tap, first the detail's and then the one that names the price.
    if (!tapListHero(index) || !answerYes(LayerHeroDetail::kYesNoTag, "sell") ||
        !answerYes(SceneEdit::kYesNo, "sell for the price") || !answerMessage("the sale message") ||
        !m_Driver.waitFor<SceneEdit>(SceneEdit::SeqAgreeChange, SceneEdit::AgreeWaitChoice, kScreenFrames))
        return false;
    // Both signs of a sale must hold: the id is no longer found, and the gold has risen by exactly
    // the price, so 1000 gold and a price of 250 must give 1250.
    if (pd->getDataHero(hero.trnHeroId) != nullptr || pd->getValGold() != gold + price)
        return m_Driver.fail("the hero was not sold for its price");
    say("sold hero " + hero.trnHeroId + " (hero " + std::to_string(hero.heroId) + ") for " + std::to_string(price) +
        " gold: " + figures());
    return true;
}

bool RoadTavern::playContractAndSaleLeg()
{
    say("from home: " + figures());
    // The keep must come first, as it is the step that opens the contract list; the back then
    // closes the list, and only after that is the home tab tapped.
    return toTavern() && keepFirstRental() && sellFirstAllowed() &&
           backFrom(
               [this]() -> engine::Node* {
                   SceneEdit* tavern = tavernOf(m_Driver);
                   engine::Node* list = tavern != nullptr ? tavern->getHeroList() : nullptr;
                   return list != nullptr ? list->getChildByTag(LayerHeroList::kWindowTag) : nullptr;
               },
               "the contract list's back") &&
           toHome();
}

// ---- Friends ----

bool RoadTavern::acceptFirstRequest()
{
    NetCom* net = NetCom::getInstance();
    // The number of friends before the accept is the base for the check at the end, which expects
    // exactly one more.
    const size_t friends = net->getMyFriend().size();
    if (!openMenu(SceneEdit::kRequestsButton, SceneEdit::SeqFriendAgree, -1, "the friend requests"))
        return false;
    const int rows = friendRows();
    // Both sources must show a request: the popup's rows, which get tapped, and the network's
    // list, from which the asking player is taken.
    if (rows < 1 || net->getReceiveFriend().empty())
        return m_Driver.fail("no friend request waits");
    // This is a copy, since the entry is expected to leave the list once accepted. Row 0 of the
    // table is taken to be this first entry, and the user id check at the end would show it if
    // they differed.
    const SPlaydataFriend asking = net->getReceiveFriend().front();
    const auto inPopup = [this](std::initializer_list<int> path) {
        // The tags are copied into a vector because an initializer list does not own its elements,
        // and the finder is still called after the list itself is gone.
        return [this, tags = std::vector<int>(path)]() -> engine::Node* {
            engine::Node* node = m_Driver.find({kScreen, SceneEdit::kFriendPopup});
            for (int tag : tags)
                node = node != nullptr ? node->getChildByTag(tag) : nullptr;
            return node;
        };
    };
    const auto detailButton = [this]() -> engine::Node* {
        auto* table = dynamic_cast<engine::TableView*>(
            m_Driver.find({kScreen, SceneEdit::kFriendPopup, LayerFriend::kWindowTag, LayerFriend::kTableTag}));
        // Cell 0 is asked for on every frame, and as long as the table has none the finder returns
        // null and the wait goes on.
        engine::Node* cell = table != nullptr ? table->cellAtIndex(0) : nullptr;
        return cell != nullptr ? cell->getChildByTag(LayerFriend::kDetailButtonTag) : nullptr;
    };
    // The accept is the second item of the detail's action menu.
    const auto accept = [this]() -> engine::Node* {
        engine::Node* action = m_Driver.find({kScreen, SceneEdit::kFriendPopup, LayerFriend::kDetailTag,
                                              LayerHeroDetail::kWindowTag, LayerHeroDetail::kActionTag});
        // A Widget under the action tag is not the menu meant here, so it counts as not there yet.
        return action != nullptr && dynamic_cast<engine::Widget*>(action) == nullptr
                   ? action->getChildByTag(LayerHeroDetail::kSecondActionTag)
                   : nullptr;
    };
    // The yes/no tag stands twice in the path, for the layer and for the window inside it. The
    // last wait needs both conditions: one row fewer, say 2 after 3, shows that the list was
    // refreshed, and step -1 that the popup has come back to rest.
    if (!tapWhenSteady(m_Driver, detailButton, "the first request's detail", kScreenFrames) ||
        !tapWhenSteady(m_Driver, accept, "accept", kScreenFrames) ||
        !tapWhenSteady(m_Driver,
                       inPopup({LayerFriend::kYesNoTag, LayerFriend::kYesNoTag, velorin::LayerYesNo::kMenuTag,
                                velorin::LayerYesNo::kYesTag}),
                       "accept yes", kScreenFrames) ||
        !answerMessage("the accepted message") ||
        !m_Driver.runUntil([this, rows] { return friendRows() == rows - 1 && m_Driver.seqStep() == -1; }, kScreenFrames,
                           "the requests again"))
        return false;
    const auto mine = net->getMyFriend();
    // The count alone could be right for the wrong player, so the asking player's id must be among
    // the friends too.
    if (mine.size() != friends + 1 || std::none_of(mine.begin(), mine.end(), [&asking](const SPlaydataFriend& f) {
            return f.userId == asking.userId;
        }))
        return m_Driver.fail("the accepted player is not a friend");
    say("accepted the friend request of " + asking.name + ": " + figures());
    return backFrom(inPopup({LayerFriend::kWindowTag}), "the requests' back");
}

bool RoadTavern::searchAndAsk(const std::string& code)
{
    if (!openMenu(SceneEdit::kSearchButton, SceneEdit::SeqFriendSearch, -1, "the friend search"))
        return false;
    m_Driver.step(kSteadyFrames);
    SceneEdit* tavern = tavernOf(m_Driver);
    auto* popup =
        tavern != nullptr ? dynamic_cast<LayerFriendSearch*>(tavern->getChildByTag(SceneEdit::kSearchPopup)) : nullptr;
    // The code goes straight into the edit box through the input hook, without a tap. Both a
    // missing popup and a box that refuses the text end the step here.
    if (popup == nullptr || !engine::InputHooks::typeInto(popup->getEditBox(), code))
        return m_Driver.fail("no code box to type into");
    const std::string sent = Localization::getInstance()->getString("comment_edit_send_friend_request");
    // The wait is for whatever message comes up, not for the expected text, so a search with
    // another answer fails just below with the code named instead of at the frame cap.
    if (!tapWhenReachable("search", {kScreen, SceneEdit::kSearchPopup, LayerFriendSearch::kWindowTag,
                                     LayerFriendSearch::kPanelTag, LayerFriendSearch::kSearchMenuTag,
                                     LayerFriendSearch::kSearchMenuTag}) ||
        !m_Driver.runUntil([this] { return messageButton(m_Driver) != nullptr; }, kScreenFrames, "the search's answer"))
        return false;
    // The text has to be compared while the message is still up, because the next step closes it.
    if (!m_Driver.showsText(sent))
        return m_Driver.fail("the search of " + code + " sent no friend request");
    if (!answerMessage("the request's message"))
        return false;
    say("searched the code " + code + " and sent its player a friend request");
    // The popup stays for another search until its back.
    return backFrom(
        [this] {
            return m_Driver.find({kScreen, SceneEdit::kSearchPopup, LayerFriendSearch::kWindowTag});
        },
        "the search's back");
}

bool RoadTavern::playFriendsLeg(const std::string& searchCode)
{
    say("from home: " + figures());
    // Each of the two friend steps starts from the tavern's menu and closes its popup back to it,
    // which is what lets them follow each other and the home tab come last.
    return toTavern() && acceptFirstRequest() && searchAndAsk(searchCode) && toHome();
}

} // namespace driver
