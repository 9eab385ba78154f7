/*
 * Sets up a fresh device folder, a local game server and a desktop activity for each test, and
 * offers the steps that take the game from launch to its arrival screen. SetUp must finish before
 * launch(), which needs the running server's address; playRoad() then chains launch, title, start
 * button and arrival. Server, activity and folder outlive a launch, which is how a second
 * playRoad() acts as the same device coming back. RoadFiveFixture builds on this and hands its
 * tests an idle home with an empty request list.
 */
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
#include "support/ServerUser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class RoadFixture : public testing_support::FreshStateTest {
protected:
    // The frame budget for the long waits of the start sequence.
    static constexpr int kRoadFrames = driver::RoadOne::kStartSequenceFrames;

    // SetUp reads these two while it builds the server's options, so a fixture changes the player
    // by overriding them; setting something in the test body would come too late.
    virtual bool finishedTutorial() const { return false; }
    virtual bool weakParty() const { return false; }

    void SetUp() override
    {
        FreshStateTest::SetUp();
        // GTEST_SKIP returns from this function only, before the server exists. A derived SetUp
        // therefore has to check IsSkipped() before it goes on.
        for (const char* package : kResourcePackages)
            if (!std::filesystem::exists(std::filesystem::path(VELORIN_CONTENT_OUT) / package))
                GTEST_SKIP() << "content packages not built: " << package;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep tests running in parallel out of each other's folders, as
        // in "road-TheRegistrationIsTriedThreeTimes-4242". A process id can come round again, so
        // leftovers are removed first.
        m_Root = std::filesystem::temp_directory_path() /
                 ("road-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
        engine::FileUtils::shared().setWritablePath(m_Root.string() + "/");
        engine::FileUtils::shared().setResourceRoot(std::string(VELORIN_CONTENT_OUT) + "/assets");
        // The language is pinned because the tests find windows by their localized text; TearDown
        // sets both back.
        engine::Application::setLanguageSetting("en");
        Localization::setLanguage(Localization::Language::English);
        NetTime::setManualTicking(true);

        gameserver::GameServer::Options options;
        options.seedFile = std::string(VELORIN_SOURCE_DIR) + "/content/server/seed.json";
        options.packageDir = VELORIN_CONTENT_OUT;
        options.finishedTutorial = finishedTutorial();
        options.weakParty = weakParty();
        m_Server = std::make_unique<gameserver::GameServer>(options);
        ASSERT_TRUE(m_Server->start());
        // The driver gets a plain pointer; m_Server keeps the ownership.
        m_Driver.setServer(m_Server.get());
        // The version the server asks for. Versions compare as exact texts, so "1.0" would end at
        // the update message.
        newActivity("1.0.0");
    }

    void TearDown() override
    {
        // Prints the log of a failed test, but only if the test switched the sink to Capture. It
        // comes before the base TearDown and the rest of the cleanup.
        if (HasFailure() && engine::Log::getSink() == engine::LogSink::Capture)
            for (const std::string& line : engine::Log::captured())
                std::fprintf(stderr, "%s", line.c_str());
        // The game goes first, while the server and the activity it was using still exist.
        m_App.reset();
        NetCom::deleteInstance();
        m_Server.reset();
        m_Activity.reset();
        engine::Application::setLanguageSetting("");
        Localization::setLanguage(Localization::Language::FromEnvironment);
        FreshStateTest::TearDown();
        std::filesystem::remove_all(m_Root);
    }

    void newActivity(const std::string& appVersion)
    {
        // Ends the old activity before the new one is built; the assignment alone would construct
        // the new one while the old still lived. The natives are registered again for each new
        // activity.
        m_Activity.reset();
        m_Activity = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass, .appVersion = appVersion});
        AndroidJni::registerNatives();
    }

    // Launches the game (again): the earlier process is gone, the device's files stay.
    void launch()
    {
        // The list then covers this launch only, which is why a test can compare paths() in full
        // after a second playRoad().
        m_Server->clearRequests();
        ASSERT_TRUE(m_Road.launch(m_App, m_Server->baseUrl()));
        engine::HttpClient::getInstance()->setTotalTimeoutMs(5000);
    }

    void playToTitle() { ASSERT_TRUE(m_Road.toTitle()); }
    void pressStart() { ASSERT_TRUE(m_Road.pressStart()); }

    // Arrival is the screen the road should end on: "ScenePrologue" for a new player, "SceneHome"
    // for one who finished the tutorial.
    void playRoad(const std::string& arrival)
    {
        launch();
        playToTitle();
        pressStart();
        ASSERT_TRUE(m_Road.toArrival());
        EXPECT_EQ(m_Driver.screenName(), arrival);
    }

    // From now on m_Screens lists each screen the road arrives at (fades finished), in order.
    void recordScreens()
    {
        // Screens are skipped while a transition runs, and a name is added only if it differs from
        // the last one. Home, shop, home gives three entries, however many frames each stays up.
        m_Driver.setOnFrame([this] {
            const std::string name = m_Driver.screenName();
            if (!engine::Director::getInstance()->isTransitionRunning() &&
                (m_Screens.empty() || m_Screens.back() != name))
                m_Screens.push_back(name);
        });
    }

    std::vector<std::string> packagePaths() const
    {
        std::vector<std::string> paths;
        for (const char* package : kResourcePackages)
            paths.push_back(std::string("/public/package/") + package);
        return paths;
    }

    // The seventeen load requests in the order they are sent. /bar/member/list comes once for each
    // of the decks 1 to 4, and /friend/list twice, with status 1 first and status 2 at the end.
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
        // withState holds the server's lock while the lambda runs, so the number is copied out and
        // used afterwards.
        m_Server->withState([&](gameserver::Seed& seed, auto&) { version = seed.packageVersion; });
        return version;
    }

    std::filesystem::path packageFolder() const { return m_Root / "Package"; }

    static Playdata* pd() { return Playdata::getInstance(); }

    // The server's own record of the player.
    gameserver::User serverUser() { return testing_support::serverUserOf(*m_Server, pd()->getUserUUID()); }

    // The error window of the network-wait layer is up.
    bool showsConnectionError() const
    {
        return m_Driver.showsText(Localization::getInstance()->getString("inapp_connecting_error"));
    }

    std::filesystem::path m_Root;
    std::unique_ptr<gameserver::GameServer> m_Server;
    std::unique_ptr<activity::DesktopActivity> m_Activity;
    std::unique_ptr<GameApp> m_App;
    std::vector<std::string> m_Screens;
    // Declared before m_Road, which is built from it; members are initialised in the order of
    // their declaration.
    driver::ScreenDriver m_Driver = testing_support::testDriver();
    driver::RoadOne m_Road{m_Driver};
};

// Where road 5's legs start: road 1 played home for a player who finished the tutorial, home
// idle, the requests seen so far cleared.
class RoadFiveFixture : public RoadFixture {
protected:
    bool finishedTutorial() const override { return true; }

    void SetUp() override
    {
        RoadFixture::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this one by itself, and
        // playRoad() would then use a server that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        playRoad("SceneHome");
        ASSERT_TRUE(m_Quest.toIdleHome());
        // Road 1's own requests are dropped, so a test sees only what its legs send.
        m_Server->clearRequests();
    }

    driver::RoadQuest m_Quest{m_Driver};
};
