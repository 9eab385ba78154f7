#pragma once

#include "engine/Geometry.h"
#include "support/FreshState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace engine {
class Node;
}

namespace testing_support {

// Drives the headless engine frame by frame for tests.
class Harness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int64_t kStartMicros = 1700000000LL * 1000000LL;

    // Fresh state for a test (see resetEverything in FreshState.h).
    static void resetAll();

    static void tick(int frames = 1, float dt = kFrame);
    // Ticks until the predicate holds (checked before each frame). At the cap it fails the
    // test (naming `what`) and returns false instead of hanging. The frames used are kept.
    static bool runUntil(const std::function<bool()>& predicate, int maxFrames, const std::string& what = "");
    static int lastRunFrames() { return s_lastRunFrames; }

    // Input: injected for phase 1, then one frame is ticked so it is delivered.
    static void tapAt(const engine::Vec2& worldPoint, int id = 0);
    // A finger's tap on the node: began and ended at its touch point (InputHooks::touchPoint),
    // delivered through the director's phase 1 in one ticked frame. While a scene fade runs the
    // tap waits for it to end first (ticking at most kFadeWaitFrames frames), since touches
    // are off during a fade. True only when the node, or an ancestor that handles touches for
    // it (a menu, a table), really took the touch; false, with the reason logged and nothing
    // sent, when a finger could not reach it (hidden, disabled, covered by a swallowing layer).
    static bool tap(const engine::Node* node, int id = 0);
    static constexpr int kFadeWaitFrames = 600;
    // Began at `from`, `steps` moves spread over as many frames, ended at `to`.
    static void drag(const engine::Vec2& from, const engine::Vec2& to, int steps, int id = 0);

    // A node by a path of tags from the running scene (from the incoming scene while a fade
    // runs), each step the first child with the tag; null when a step is missing.
    static engine::Node* find(std::initializer_list<int> tags);
    static engine::Node* find(engine::Node* root, std::initializer_list<int> tags);

    // One line per node, indented two spaces per level:
    //   "tag=20 z=0 vis=1 pos=(320,568)" then " " and Node::getDescription() when not empty.
    static std::string dumpTree(const engine::Node* root = nullptr);

private:
    static int s_lastRunFrames;
};

// The engine tests' fixture: everything reset before and after each test.
class EngineTest : public FreshStateTest {};

} // namespace testing_support
