// The application object: the launch's configuration and search paths, background and
// foreground, and the teardown.

#include "GameApp.h"

#include "Scene/HbdSceneBase.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetTime.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "VelorinEngine/VleFixtures.h"
#include "driver/ScreenDriver.h"
#include "support/FreshState.h"
#include "support/TestDriver.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/View.h"

#include <vector>

namespace {

// Takes the application object through its search paths, launch, background, foreground and
// teardown, and reads the outcome from the engine's and the game's singletons. Those are shared by
// all tests, so SetUp starts from the fresh state of the base class and TearDown puts the platform
// and language back. Saves go to m_Saved in memory, with m_Saves counting the writes, so a test
// can save, drop the player state and let a launch load it again.
class GameAppTest : public testing_support::FreshStateTest {
protected:
    // The base class goes first and the settings of these tests come on top of its fresh state;
    // the launch test likewise installs the storage again after resetEverything.
    void SetUp() override
    {
        FreshStateTest::SetUp();
        engine::FileUtils::shared().setWritablePath("/data/game/");
        // No counting thread that could outlive the test.
        NetTime::setManualTicking(true);
        installSaveStorage();
    }

    // Both functions capture this, so they may be called only while the test object lives. Loading
    // reports failure as long as nothing has been saved.
    void installSaveStorage()
    {
        Playdata::setSaveStorage(
            [this](const char* data, size_t length) {
                m_Saved.assign(data, data + length);
                ++m_Saves;
                return true;
            },
            [this](std::vector<char>& bytes) {
                bytes = m_Saved;
                return !m_Saved.empty();
            });
    }

    void TearDown() override
    {
        engine::Application::setTargetPlatform(engine::Platform::Android);
        engine::Application::setLanguageSetting("");
        FreshStateTest::TearDown();
    }

    // The bytes of the latest save, replaced as a whole each time; empty stands for no save.
    std::vector<char> m_Saved;
    // Counts the writes since the test began, unless the test sets it back to 0.
    int m_Saves = 0;
};

// Comparing whole vectors fixes the order as well as the content: a lookup that goes through the
// list in order meets a file of the package before an asset of the same name.
TEST_F(GameAppTest, SearchPathsPutThePackageTreeBeforeTheAssetsInTheDeviceLanguage)
{
    engine::Application::setLanguageSetting("en");
    GameApp app;
    app.setSearchPaths();
    std::vector<std::string> expected = {"/data/game/"};
    for (const std::string& path : vletest::packageSearchPaths("/data/game/Package/"))
        expected.push_back(path);
    for (const char* asset : {"Font", "Image", "Movie", "Localized/en.lproj", "Sound/Bgm", "Sound/Se", "Sound/Voice"})
        expected.emplace_back(asset);
    EXPECT_EQ(engine::FileUtils::shared().getSearchPaths(), expected);
}

TEST_F(GameAppTest, TheLanguageAndThePlatformChooseTheFoldersAndTheRoot)
{
    // A language other than ja or en, here fr, falls back to the English folder. On Linux the
    // first path is empty and the package root is relative, although the writable path is the same
    // as for the other platforms.
    const struct Case {
        const char* language;
        engine::Platform platform;
        const char* first;
        const char* packageRoot;
        const char* languageFolder;
    } cases[] = {
        {"ja", engine::Platform::Android, "/data/game/", "/data/game/Package/", "ja.lproj"},
        {"en", engine::Platform::IPad, "/data/game/", "/data/game/Package/", "en.lproj"},
        {"fr", engine::Platform::IPhone, "/data/game/", "/data/game/Package/", "en.lproj"},
        {"ja", engine::Platform::Linux, "", "Package/", "ja.lproj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Language and platform must be set before setSearchPaths, which picks its folders from
        // them.
        engine::Application::setLanguageSetting(c.language);
        engine::Application::setTargetPlatform(c.platform);
        GameApp app;
        app.setSearchPaths();
        const std::vector<std::string>& paths = engine::FileUtils::shared().getSearchPaths();
        // One root, 24 package paths at 1 to 24 and 7 asset folders at 25 to 31 make 32. The
        // package's language folder is the last of its group, and the assets' is the fourth of
        // theirs: 25 + 3 = 28. The size stays 32 on every pass, so a new call replaces the list
        // and does not add to it.
        ASSERT_EQ(paths.size(), 32u);
        EXPECT_EQ(paths[0], c.first);
        EXPECT_EQ(paths[1], c.packageRoot);
        EXPECT_EQ(paths[24], std::string(c.packageRoot) + "Localized/" + c.languageFolder);
        EXPECT_EQ(paths[28], std::string("Localized/") + c.languageFolder);
    }
}

TEST_F(GameAppTest, TheLaunchConfiguresTheEngineAppliesTheSaveAndRunsTheBoot)
{
    // Both ends of the range and a value between them; the effects get the opposite volume, so
    // mixing up the two settings would show.
    for (const int volume : {0, 100, 35}) {
        SCOPED_TRACE(volume);
        testing_support::resetEverything();
        installSaveStorage();
        m_Saved.clear();
        Playdata::getInstance()->setBgmVol(volume);
        Playdata::getInstance()->setSeVol(100 - volume);
        // Saved as true so that the false checked after the launch must come from the launch
        // itself.
        Playdata::getInstance()->setTimerVisible(true);
        ASSERT_TRUE(Playdata::getInstance()->save());
        // Without the instance the launch has to take the volumes from the saved bytes.
        Playdata::deleteInstance();
        // Cleared so that the view checked below is one the launch made.
        engine::Director::getInstance()->setView(nullptr);

        GameApp app;
        driver::ScreenDriver driver = testing_support::testDriver();
        ASSERT_TRUE(driver.launch(app));
        engine::Director* director = engine::Director::getInstance();
        ASSERT_NE(director->getView(), nullptr);
        EXPECT_EQ(director->getView()->getViewName(), "My Game");
        EXPECT_EQ(director->getView()->getDesignResolutionSize().width, 640);
        EXPECT_EQ(director->getView()->getDesignResolutionSize().height, 1136);
        EXPECT_EQ(director->getView()->getResolutionPolicy(), engine::ResolutionPolicy::ShowAll);
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
        EXPECT_FALSE(director->isDepthTest());
        // The save holds percent and the sound a fraction: 35 becomes 0.35 here, and the effects'
        // 65 becomes 0.65.
        EXPECT_FLOAT_EQ(Sound::getInstance()->getBgmVolume(), static_cast<float>(volume) / 100.0f);
        EXPECT_FLOAT_EQ(Sound::getInstance()->getSeVolume(), static_cast<float>(100 - volume) / 100.0f);
        EXPECT_FALSE(Playdata::getInstance()->getTimerVisible());
        EXPECT_EQ(driver.screenName(), "SceneBoot");
    }
}

TEST_F(GameAppTest, TheBackgroundStopsTheFrameTheClockAndSavesWhenDirty)
{
    GameApp app;
    driver::ScreenDriver driver = testing_support::testDriver();
    ASSERT_TRUE(driver.launch(app));
    // Starts the clock so that the -1 read after going to the background shows that it was
    // stopped.
    NetTime::getInstance()->startTime(1700000000);
    Playdata::getInstance()->addValGold(10); // dirty
    // Set to 0 after the launch, so any save made until then is not counted.
    m_Saves = 0;
    app.enterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(NetTime::getInstance()->getTimeSec(), -1);
    EXPECT_EQ(m_Saves, 1);
    app.enterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    app.enterBackground(); // clean now: nothing written
    EXPECT_EQ(m_Saves, 1);
}

// Only once the title synchronised the clock is every screen of the running scene told, once.
TEST_F(GameAppTest, TheForegroundTellsEachScreenOfTheRunningSceneOnceTheClockIsSynchronised)
{
    GameApp app;
    app.onEnterForeground(); // no scene: only sound and drawing
    engine::Scene* scene = engine::Scene::create();
    std::vector<velorin::SceneBase*> screens;
    for (int i = 0; i < 2; ++i) {
        // The pool takes over the reference from new, and the scene keeps its own once the screen
        // is added.
        auto* screen = new velorin::SceneBase();
        screen->init();
        screen->autorelease();
        scene->addChild(screen, i);
        screens.push_back(screen);
    }
    engine::Director::getInstance()->runWithScene(scene);
    // The unsynchronised pass has to run first: the save kind set by the other pass would still be
    // on the screens. The timer's visibility serves as the sign that the clock is synchronised.
    for (const bool synchronised : {false, true}) {
        Playdata::getInstance()->setTimerVisible(synchronised);
        app.onEnterForeground();
        for (velorin::SceneBase* screen : screens)
            EXPECT_EQ(screen->getSaveKind(), synchronised ? SaveKindForeground : SaveKindNone);
    }
}

// The singletons go in the listed order; each one that holds state comes back fresh.
TEST_F(GameAppTest, TheTeardownDestroysTheSingletonsInItsOrder)
{
    EXPECT_EQ(GameApp::teardownOrder(),
              (std::vector<std::string>{"Sound", "QuestManager", "Playdata", "VleIF", "DialogBuilder", "NetTime",
                                        "TutorialManager", "Localization", "BatchNodeMng", "FlashConvert", "XmlEditor",
                                        "Math", "Util"}));
    {
        // The teardown runs when app leaves this block; the values set before that differ from a
        // fresh state.
        GameApp app;
        Sound::getInstance()->setBgmVolume(0.5f);
        QuestManager::getInstance()->setIsShowUseItemIcon(true);
        Playdata::getInstance()->addValGold(123);
        NetTime::getInstance()->startTime(1700000000);
        // Creates the instance, so that its absence below shows it was destroyed.
        TutorialManager::getInstance();
    }
    // hasInstance can tell that the object is gone; the getInstance calls below make new ones,
    // whose values show that nothing was carried over.
    EXPECT_FALSE(TutorialManager::hasInstance());
    EXPECT_NE(Sound::getInstance()->getBgmVolume(), 0.5f);
    EXPECT_FALSE(QuestManager::getInstance()->getIsShowUseItemIcon());
    EXPECT_EQ(Playdata::getInstance()->getValGold(), 0u);
    EXPECT_FALSE(NetTime::getInstance()->getIsUsed());
}

} // namespace
