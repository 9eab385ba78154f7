#pragma once

// Road 1 on the real screens: the game launched through its application object against the
// local game server with the sample packages, on a fresh writable folder, driven frame by frame
// with a finger's taps. A relaunch keeps the device (its id, files, save document and
// key-value store) and drops everything a new process would not have.

#include "GameApp.h"

#include "Platform/AndroidJni.h"
#include "Scene/HbdSceneBoot.h"
#include "Scene/HbdSceneTitle.h"
#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "System/ResourcePackages.h"
#include "Utility/kputil/Localization.h"
#include "activity/DesktopActivity.h"
#include "driver/RoadOne.h"
#include "driver/RoadQuest.h"
#include "driver/ScreenDriver.h"
#include "gameserver/GameServer.h"
#include "support/FreshState.h"
#include "support/Harness.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class RoadFixture : public testing_support::FreshStateTest {
protected:
    static constexpr int kRoadFrames = driver::RoadOne::kStartSequenceFrames;

    virtual bool finishedTutorial() const { return false; }
    virtual bool weakParty() const { return false; }

    void SetUp() override
    {
        FreshStateTest::SetUp();
        for (const char* package : kResourcePackages) {
            if (!std::filesystem::exists(std::filesystem::path(VELORIN_CONTENT_OUT) / package))
                GTEST_SKIP() << "content packages not built: " << package;
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::temp_directory_path() /
                 ("road-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        engine::FileUtils::shared().setWritablePath(m_root.string() + "/");
        engine::FileUtils::shared().setResourceRoot(std::string(VELORIN_CONTENT_OUT) + "/assets");
        engine::Application::setLanguageSetting("en");
        Localization::setLanguage(Localization::Language::English);
        NetTime::setManualTicking(true);

        gameserver::GameServer::Options options;
        options.seedFile = std::string(VELORIN_SOURCE_DIR) + "/content/server/seed.json";
        options.packageDir = VELORIN_CONTENT_OUT;
        options.finishedTutorial = finishedTutorial();
        options.weakParty = weakParty();
        m_server = std::make_unique<gameserver::GameServer>(options);
        ASSERT_TRUE(m_server->start());
        m_driver.setServer(m_server.get());
        newActivity("1.0.0");
    }

    void TearDown() override
    {
        if (HasFailure() && engine::Log::getSink() == engine::LogSink::Capture) {
            for (const std::string& line : engine::Log::captured())
                std::fprintf(stderr, "%s", line.c_str());
        }
        m_app.reset();
        NetCom::deleteInstance();
        m_server.reset();
        m_activity.reset();
        engine::Application::setLanguageSetting("");
        Localization::setLanguage(Localization::Language::FromEnvironment);
        FreshStateTest::TearDown();
        std::filesystem::remove_all(m_root);
    }

    void newActivity(const std::string& appVersion)
    {
        m_activity.reset();
        m_activity = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass, .appVersion = appVersion});
        AndroidJni::registerNatives();
    }

    // Launches the game (again): the earlier process is gone, the device's files stay.
    void launch()
    {
        m_server->clearRequests();
        ASSERT_TRUE(m_road.launch(m_app, m_server->baseUrl()));
        engine::HttpClient::getInstance()->setTotalTimeoutMs(5000);
    }

    void playToTitle() { ASSERT_TRUE(m_road.toTitle()); }
    void pressStart() { ASSERT_TRUE(m_road.pressStart()); }

    void playRoad(const std::string& arrival)
    {
        launch();
        playToTitle();
        pressStart();
        ASSERT_TRUE(m_road.toArrival());
        EXPECT_EQ(m_driver.screenName(), arrival);
    }

    // From now on m_screens lists each screen the road arrives at (fades finished), in order.
    void recordScreens()
    {
        m_driver.setOnFrame([this] {
            const std::string name = m_driver.screenName();
            if (!engine::Director::getInstance()->isTransitionRunning() &&
                (m_screens.empty() || m_screens.back() != name))
                m_screens.push_back(name);
        });
    }

    std::vector<std::string> packagePaths() const
    {
        std::vector<std::string> paths;
        for (const char* package : kResourcePackages)
            paths.push_back(std::string("/public/package/") + package);
        return paths;
    }

    static std::vector<std::string> loadPaths()
    {
        return {"/user/get",        "/notice/list",        "/friend/list",          "/rental/new",
                "/present/list",    "/mission/quest/list", "/blacksmith/item/list", "/rental/possession",
                "/bar/member/list", "/bar/member/list",    "/bar/member/list",      "/bar/member/list",
                "/library/brave",   "/library/monster",    "/etc/tutorial/get",     "/consume/item/list",
                "/friend/list"};
    }

    int serverPackageVersion()
    {
        int version = 0;
        m_server->withState([&](gameserver::Seed& seed, auto&) { version = seed.packageVersion; });
        return version;
    }

    std::filesystem::path packageFolder() const { return m_root / "Package"; }

    static Playdata* pd() { return Playdata::getInstance(); }

    // The server's own record of the player.
    gameserver::User serverUser()
    {
        gameserver::User user;
        m_server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            user = users.at(pd()->getUserUUID());
        });
        return user;
    }

    // The error window of the network-wait layer is up.
    bool showsConnectionError() const
    {
        return m_driver.showsText(Localization::getInstance()->getString("inapp_connecting_error"));
    }

    std::filesystem::path m_root;
    std::unique_ptr<gameserver::GameServer> m_server;
    std::unique_ptr<activity::DesktopActivity> m_activity;
    std::unique_ptr<GameApp> m_app;
    std::vector<std::string> m_screens;
    driver::ScreenDriver m_driver = testing_support::testDriver();
    driver::RoadOne m_road{m_driver};
};

// Where road 5's legs start: road 1 played home for a player who finished the tutorial, home
// idle, the requests seen so far cleared.
class RoadFiveFixture : public RoadFixture {
protected:
    bool finishedTutorial() const override { return true; }

    void SetUp() override
    {
        RoadFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        playRoad("SceneHome");
        ASSERT_TRUE(m_quest.toIdleHome());
        m_server->clearRequests();
    }

    driver::RoadQuest m_quest{m_driver};
};
