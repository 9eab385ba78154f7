/*
 * Plays the home screen's gift and rental windows by taps. gifts() and rentals() follow the same
 * path: open the window from its side button, act on at most one entry, answer the message, wait
 * until the window is ready again and go back to the idle home, which is where the next one must
 * start. An empty list is no failure; the window is just closed again. What was achieved is left
 * in m_GiftsReceived and m_Rented.
 */
#include "driver/RoadHome.h"

#include "driver/ScreenDriver.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Scene/HbdSceneHome.h"
#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"

#include "engine/Node.h"
#include "engine/TableView.h"
#include "engine/Widget.h"

#include <algorithm>
#include <vector>

namespace driver {

namespace {

using velorin::SceneHome;

constexpr int kMessage = NodeTagDialog;
constexpr int kRentQuestion = 2800001;

} // namespace

// The waits end as soon as their condition holds, which can be before the screen has come to rest,
// so thirty more steps run before a tap.
void RoadHome::settle()
{
    m_Driver.step(30);
}

bool RoadHome::openSide(int button, int sequence, int step)
{
    settle();
    // The menu and the item inside it carry the same tag: the first lookup has to give the menu,
    // the second its item.
    engine::Node* menu = m_Driver.findTag(button);
    return m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(button) : nullptr,
                            "side button " + std::to_string(button)) &&
           m_Driver.waitFor<SceneHome>(sequence, step, kScreenFrames);
}

bool RoadHome::backHome(int window)
{
    settle();
    return m_Driver.tapNode(m_Driver.findTag(SceneHome::kListBack, m_Driver.findTag(window)), "the list's back") &&
           m_Driver.waitFor<SceneHome>(SceneHome::SeqInit, -1, kScreenFrames);
}

// Waits for the message to appear, taps its yes and waits until it is gone, so the caller can go
// on to check the screen below.
bool RoadHome::answerMessage()
{
    if (!m_Driver.runUntil([this] { return m_Driver.findTag(kMessage) != nullptr; }, kScreenFrames, "the message"))
        return false;
    settle();
    engine::Node* menu = m_Driver.findTag(NodeTagDialogButton, m_Driver.findTag(kMessage));
    return m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(NodeTagDialogButton) : nullptr,
                            "the message's yes") &&
           m_Driver.runUntil([this] { return m_Driver.findTag(kMessage) == nullptr; }, kScreenFrames,
                             "the message closed");
}

bool RoadHome::gifts()
{
    if (!openSide(SceneHome::kGiftButton, SceneHome::SeqGift, 3))
        return false;
    const size_t before = NetCom::getInstance()->getGiftData().size();
    if (before > 0) {
        // The first present's own receive button (all at once may not fit the material box).
        settle();
        if (!m_Driver.tapButton("home_button_present_01_off.png") || !answerMessage() ||
            !m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, 3, kScreenFrames))
            return false;
    }
    // Counted from the list itself: 5 presents before and 4 after give 1, and an empty list gives
    // 0.
    m_GiftsReceived = static_cast<int>(before - NetCom::getInstance()->getGiftData().size());
    return backHome(SceneHome::kGiftWindow);
}

bool RoadHome::rentals()
{
    if (!openSide(SceneHome::kRentalButton, SceneHome::SeqRentalHero, 4))
        return false;
    // A copy, so the row chosen below stays valid whatever happens to the network data meanwhile.
    const std::vector<SPlaydataHero> offers = NetCom::getInstance()->getRentalHeroList();
    if (!offers.empty()) {
        // A hero of a kind the player holds none of, if one is offered: a new face for the party.
        Playdata* pd = Playdata::getInstance();
        // Row 0 stands when the player already holds every kind offered. With offers of heroes 7,
        // 12 and 9 and only hero 7 held, the loop stops at row 1, reported as offer 2.
        size_t row = 0;
        for (size_t i = 0; i < offers.size(); ++i) {
            const auto& heroes = pd->getDataHero();
            if (std::none_of(heroes.begin(), heroes.end(),
                             [&offers, i](const SPlaydataHero& h) { return h.heroId == offers[i].heroId; })) {
                row = i;
                break;
            }
        }
        settle();
        auto* table = dynamic_cast<engine::TableView*>(m_Driver.findTag(SceneHome::kRentalTable));
        engine::Node* cell = table != nullptr ? table->cellAtIndex(static_cast<ssize_t>(row)) : nullptr;
        engine::Node* block = cell != nullptr ? cell->getChildByTag(SceneHome::kRentalBlock) : nullptr;
        if (!m_Driver.tapNode(block != nullptr ? block->getChildByTag(SceneHome::kRentalDetailButton) : nullptr,
                              "the detail of offer " + std::to_string(row + 1)))
            return false;
        // The action tag may sit on a widget, which is tapped itself, or on a menu whose item
        // repeats the tag. It is looked up anew for the wait and for the tap, so no node is kept
        // across the frames between.
        auto action = [this]() -> engine::Node* {
            engine::Node* detail = m_Driver.findTag(velorin::LayerHeroDetail::kWindowTag);
            engine::Node* menu =
                detail != nullptr ? detail->getChildByTag(velorin::LayerHeroDetail::kActionTag) : nullptr;
            if (menu != nullptr && dynamic_cast<engine::Widget*>(menu) == nullptr)
                return menu->getChildByTag(velorin::LayerHeroDetail::kActionTag);
            return menu;
        };
        if (!m_Driver.runUntil([&action] { return action() != nullptr; }, kScreenFrames, "the rental detail"))
            return false;
        settle();
        if (!m_Driver.tapNode(action(), "rent"))
            return false;
        m_Driver.step(30);
        // The question is optional: if it is not open after the thirty steps, the road goes
        // straight on to the message.
        if (m_Driver.openYesNoWindow(kRentQuestion) != nullptr && !m_Driver.answerYesNo(kRentQuestion, true))
            return false;
        if (!answerMessage() || !m_Driver.waitFor<SceneHome>(SceneHome::SeqRentalHero, 4, kScreenFrames))
            return false;
        // Set only once the message is answered and the rental window is ready again.
        m_Rented = true;
    }
    return backHome(SceneHome::kRentalWindow);
}

bool RoadHome::playGiftsAndRentals()
{
    // Gifts come first, and a failure there leaves the rentals unplayed.
    return gifts() && rentals();
}

} // namespace driver
