/*
 * Runs a check on the engine's scheduler that gives the running scene a LayerDebugTop whenever it
 * lacks one. g_Owner is both the scheduler's target and the attached flag, so a second attach() or
 * detach() in a row does nothing. The overlay is found again by its tag, which is why current()
 * can give null between attach() and the next check.
 */
#include "Debug/DebugOverlay.h"

#include "Debug/HbdLayerDebugTop.h"

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace velorin {
namespace {

constexpr const char* kScheduleKey = "velorin.debug-overlay";

// The scheduler's target for the per-frame check; lives from attach to detach.
struct OverlayOwner : engine::Ref {};
OverlayOwner* g_Owner = nullptr;

void keepOnRunningScene()
{
    engine::Director* director = engine::Director::getInstance();
    // A skipped frame costs nothing, since the check is repeated on the next one.
    if (director->isTransitionRunning())
        return;
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr || scene->getChildByTag(DebugOverlay::kOverlayTag) != nullptr)
        return;
    if (LayerDebugTop* overlay = LayerDebugTop::create())
        scene->addChild(overlay, DebugOverlay::kOverlayZ, DebugOverlay::kOverlayTag);
}

} // namespace

void DebugOverlay::attach()
{
    if (g_Owner != nullptr)
        return;
    g_Owner = new OverlayOwner();
    engine::Director::getInstance()->getScheduler()->schedule([](float) { keepOnRunningScene(); }, g_Owner, 0.0f, false,
                                                              kScheduleKey);
}

void DebugOverlay::detach()
{
    if (g_Owner == nullptr)
        return;
    // Done before the release below, while the target the scheduler knows is still alive.
    engine::Director::getInstance()->getScheduler()->unschedule(kScheduleKey, g_Owner);
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->removeChildByTag(kOverlayTag, true);
    g_Owner->release();
    g_Owner = nullptr;
}

bool DebugOverlay::isAttached()
{
    return g_Owner != nullptr;
}

LayerDebugTop* DebugOverlay::current()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr ? dynamic_cast<LayerDebugTop*>(scene->getChildByTag(kOverlayTag)) : nullptr;
}

} // namespace velorin
