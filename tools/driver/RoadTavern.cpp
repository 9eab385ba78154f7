#include "driver/RoadTavern.h"

#include "driver/ScreenDriver.h"

#include "Layer/HbdLayerHeroDeck.h"
#include "Layer/HbdLayerHeroEdit.h"
#include "Scene/HbdSceneEdit.h"
#include "Scene/HbdSceneHome.h"
#include "System/HbdPlaydata.h"

#include "engine/Director.h"
#include "engine/Node.h"

namespace driver {

namespace {

using velorin::LayerHeroDeck;
using velorin::LayerHeroEdit;
using velorin::SceneEdit;
using velorin::SceneHome;

// A window slides in over a dozen frames; its buttons take touches once it stands still.
constexpr int kSteadyFrames = 30;

} // namespace

bool RoadTavern::tapWhenReachable(const char* what, std::initializer_list<int> tagPath)
{
    auto find = [this, tagPath] { return m_driver.find(tagPath); };
    if (!m_driver.runUntil([&find] { return ScreenDriver::reachable(find()); }, kScreenFrames, what))
        return false;
    m_driver.step(kSteadyFrames);
    return m_driver.tapNode(find(), what);
}

bool RoadTavern::tapSlot(int slot)
{
    auto* tavern = dynamic_cast<SceneEdit*>(m_driver.screen());
    LayerHeroDeck* strip = tavern != nullptr ? tavern->getHeroDeck() : nullptr;
    return m_driver.tapNode(strip != nullptr ? strip->slotButton(strip->getDeckIndex(), slot) : nullptr,
                            "deck place " + std::to_string(slot + 1));
}

bool RoadTavern::playDeckEditLeg()
{
    if (!m_driver.tapTab(2) || !m_driver.waitForScreen("SceneEdit", kScreenFrames) ||
        !m_driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, kScreenFrames))
        return false;
    if (!tapWhenReachable("the deck edit button", {velorin::SceneBase::kScreenLayerTag, SceneEdit::kWindowTag,
                                                   SceneEdit::kMenuTag, SceneEdit::kDeckButton}) ||
        !m_driver.waitFor<SceneEdit>(SceneEdit::SeqEdit, -1, kScreenFrames))
        return false;
    m_driver.step(kSteadyFrames);
    // The first two places swap their heroes.
    if (!tapSlot(0) || !tapSlot(1))
        return false;
    if (!tapWhenReachable("the editor's back",
                          {velorin::SceneBase::kScreenLayerTag, LayerHeroEdit::kLayerTag, LayerHeroEdit::kWindowTag,
                           SceneEdit::kHomeMenuTag, SceneEdit::kHomeMenuTag}) ||
        !m_driver.waitFor<SceneEdit>(SceneEdit::SeqInit, -1, kScreenFrames))
        return false;
    return m_driver.tapTab(0) && m_driver.waitForScreen("SceneHome", kScreenFrames) &&
           m_driver.waitFor<SceneHome>(SceneHome::SeqInit, -1, kScreenFrames);
}

} // namespace driver
