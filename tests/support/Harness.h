#pragma once

#include "engine/Geometry.h"
#include "support/FreshState.h"
#include "support/TestDriver.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testing_support {

// The engine's clock and raw touches for tests below the screens: what the screen driver
// (support/TestDriver.h) does not do. Taps on nodes, finds, waits and tree dumps are the driver's.
class Harness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int64_t kStartMicros = 1700000000LL * 1000000LL;

    // Fresh state for a test (see resetEverything in FreshState.h).
    static void resetAll();

    // Frames of a length the test chooses.
    static void tick(int frames = 1, float dt = kFrame);
    // A touch at a world point, wherever it lands (no node is aimed at), injected for phase 1,
    // then one frame is ticked so it is delivered.
    static void tapAt(const engine::Vec2& worldPoint, int id = 0);
    // Began at `from`, `steps` moves spread over as many frames, ended at `to`.
    static void drag(const engine::Vec2& from, const engine::Vec2& to, int steps, int id = 0);
};

// The engine tests' fixture: everything reset before and after each test, and a screen driver
// whose failures fail the test.
class EngineTest : public FreshStateTest {
protected:
    driver::ScreenDriver m_Driver = testDriver();
};

} // namespace testing_support
