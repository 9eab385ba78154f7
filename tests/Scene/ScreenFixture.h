#pragma once

// Screens against the local game server: everything fresh, the packages' pictures and texts
// (the search paths), the API client over loopback with synchronous delivery, a
// registered player whose state was loaded by the title's loads, and a screen driver whose
// failures fail the test.

#include "Scene/TestScreen.h"
#include "System/Network/NetComFixture.h"
#include "VelorinEngine/VleFixtures.h"

#include "System/HbdSound.h"
#include "System/Network/HbdStartLoads.h"
#include "Utility/kputil/Localization.h"
#include "driver/ScreenDriver.h"
#include "support/TestDriver.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"

#include <filesystem>
#include <fstream>

class ScreenFixture : public NetComFixture {
protected:
    gameserver::GameServer::Options serverOptions() override
    {
        gameserver::GameServer::Options options;
        options.seedFile = std::string(VELORIN_SOURCE_DIR) + "/content/server/seed.json";
        return options;
    }

    void SetUp() override
    {
        NetComFixture::SetUp();
        std::vector<std::string> paths = vletest::packageSearchPaths(vletest::packageRoot());
        paths.push_back(std::string(VELORIN_CONTENT_OUT) + "/assets/Localized/en.lproj");
        // Silent sound files, so the effects screens play are recorded.
        const std::filesystem::path sounds = m_Root / "Sound";
        std::filesystem::create_directories(sounds);
        for (int se = 1; se <= 5; ++se)
            std::ofstream(sounds / Sound::getSeFileName(static_cast<ESoundSe>(se))) << "ogg";
        paths.push_back(sounds.string());
        engine::FileUtils::shared().setSearchPaths(paths);
        Localization::setLanguage(Localization::Language::English);
        m_Driver.setServer(m_Server.get());
    }

    // Registers, logs in and loads the player's state as the title does; requests cleared.
    void logInAndLoad()
    {
        logIn();
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
            ASSERT_TRUE(net->getIsNetResult()) << load.label;
        }
        m_Server->clearRequests();
    }

    // A test screen started on a fresh director.
    TestScreen* startScreen(int saveType, int saveMode, ECmMenu menu = CmMenuMenu)
    {
        TestScreen* screen = nullptr;
        EXPECT_TRUE(m_Driver.start([&] { return TestScreen::createScene(saveType, saveMode, menu, &screen); }));
        return screen;
    }

    // Frames until a fade toward another scene starts; -1 when none within the cap.
    int framesUntilSceneChange(int cap)
    {
        for (int frame = 1; frame <= cap; ++frame) {
            m_Driver.step();
            if (engine::Director::getInstance()->isTransitionRunning())
                return frame;
        }
        return -1;
    }

    driver::ScreenDriver m_Driver = testing_support::testDriver();
};
