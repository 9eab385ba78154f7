#pragma once

// Shared by the widget tests: a running scene, sprite frames of given sizes, a recorder of what
// the game's callbacks heard, and a check that nothing the test made outlives it.

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "support/Harness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace widget_test {

class WidgetTest : public testing_support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_LiveAtStart = engine::Ref::liveObjectCount();
        m_Scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_Scene);
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        EXPECT_EQ(engine::Ref::liveObjectCount(), m_LiveAtStart) << "a widget, cell or listener outlived the test";
    }

    // A sheet frame of the given size, as a loaded sprite sheet would give it.
    static void addFrame(const std::string& name, float width, float height)
    {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, width, height)), name);
    }

    engine::Scene* m_Scene = nullptr;
    std::vector<std::string> m_Heard;
    int64_t m_LiveAtStart = 0;
};

} // namespace widget_test
