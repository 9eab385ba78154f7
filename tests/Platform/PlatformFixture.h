/*
 * Builds and takes down the surroundings the bridge tests run in. Setup goes from the base state
 * to an emptied folder, then the activity, and registers the native callbacks last; teardown drops
 * the activity before the base state and deletes the folder at the end. Tests inspect calls
 * through env() and let queued answers out with drain().
 */
#pragma once

#include "Platform/AndroidJni.h"
#include "Platform/PifPost.h"

#include "activity/DesktopActivity.h"
#include "activity/Env.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "support/FreshState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

// The game's bridge against a fresh desktop activity in a writable folder of the test's own.
class PlatformFixture : public testing_support::FreshStateTest {
protected:
    void SetUp() override
    {
        FreshStateTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite name, test name and process id keep parallel runs out of each other's folders.
        m_Root = std::filesystem::temp_directory_path() / ("platform-" + std::string(info->test_suite_name()) + "-" +
                                                           info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Root);
        engine::FileUtils::shared().setWritablePath(m_Root.string() + "/");
        m_Activity = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass, .appVersion = "2.3.4"});
        AndroidJni::registerNatives();
    }

    void TearDown() override
    {
        m_Activity.reset();
        FreshStateTest::TearDown();
        std::filesystem::remove_all(m_Root);
    }

    static activity::Env& env() { return activity::Env::shared(); }
    static void drain(int frames = 1)
    {
        // Each drain of the queue counts as one frame.
        for (int i = 0; i < frames; ++i)
            engine::MainQueue::shared().drain();
    }

    std::filesystem::path m_Root;
    std::unique_ptr<activity::DesktopActivity> m_Activity;
};
