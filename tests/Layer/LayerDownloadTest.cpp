// The package download window against the local game server: which packages it fetches, the
// progress it shows, and what it leaves in the key-value store and the package folder.

#include "Layer/HbdLayerDownload.h"
#include "Scene/HbdSceneTitle.h"

#include "System/Network/NetComFixture.h"
#include "System/ResourcePackages.h"
#include "driver/ScreenDriver.h"
#include "support/TestDriver.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

namespace {

using velorin::LayerDownload;
using velorin::SDownloadData;

// Checks how outdated resource packages are told from current ones and how the download window
// brings them up to date. A table covers the decision itself, isPackageCurrent. The fixture then
// runs a game server that serves the built packages, and the window is put on an empty scene and
// stepped by the screen driver. Installed versions and the refresh flag live in the UserDefault
// store, which a test must fill before it starts the window.
TEST(PackageCurrentTest, OnlyAnInstalledPackageOfTheServersVersionAfterAFinishedRunIsCurrent)
{
    const struct Case {
        bool refresh;
        int installed;
        int server;
        bool current;
    } cases[] = {
        {false, 3, 3, true},  {true, 3, 3, false},
        {false, 2, 3, false}, {false, 4, 3, false}, // a server gone back to an older version
        {false, 0, 0, false},                       // never installed: fetched even when the server says 0
        {true, 0, 0, false},
    };
    for (const Case& c : cases) {
        // A version of 0 means never installed: 0 and 0 are equal and still not current, while 3
        // and 3 are, unless the refresh flag is set.
        SDownloadData package;
        package.version = c.installed;
        EXPECT_EQ(velorin::isPackageCurrent(package, c.refresh, c.server), c.current)
            << c.refresh << " " << c.installed << " " << c.server;
    }
}

class LayerDownloadTest : public NetComFixture {
protected:
    // The server hands out packages from the build's output folder; the test that installs them
    // skips itself when UI.zip is not there.
    gameserver::GameServer::Options serverOptions() override
    {
        gameserver::GameServer::Options options;
        options.packageDir = VELORIN_CONTENT_OUT;
        return options;
    }

    LayerDownload* startLayer(const std::vector<SDownloadData>& packages)
    {
        m_Driver.start([&] { return engine::Scene::create(); });
        LayerDownload* layer = LayerDownload::create(packages);
        m_Driver.scene()->addChild(layer, 4, 1);
        return layer;
    }

    driver::ScreenDriver m_Driver = testing_support::testDriver();
};

// Nine packages after a finished run, three of them outdated: those three are fetched and
// installed, the count runs to 18/18, and every key ends at the server's version.
TEST_F(LayerDownloadTest, OnlyOutdatedPackagesAreFetchedAndTheProgressCountsEveryPackageTwice)
{
    if (!std::filesystem::exists(std::filesystem::path(VELORIN_CONTENT_OUT) / "UI.zip"))
        GTEST_SKIP() << "content packages not built";
    ASSERT_TRUE(net->getCmVersion());
    ASSERT_TRUE(pump());
    const int server = net->getPackageVersion();
    engine::UserDefault& store = engine::UserDefault::shared();
    // With the flag left true no package counts as current, and all nine would be fetched.
    store.setBool(LayerDownload::kRefreshKey, false);
    const std::vector<std::string> outdated = {"Effect.zip", "Quest.zip", "UI.zip"};
    for (const char* package : kResourcePackages) {
        const bool old = std::find(outdated.begin(), outdated.end(), package) != outdated.end();
        store.setInteger(package, old ? server - 1 : server);
    }
    // The version request above must not appear among the recorded paths compared below.
    m_Server->clearRequests();

    LayerDownload* layer = startLayer(velorin::SceneTitle::makeDownloadList(net->getServerUrl()));
    ASSERT_TRUE(m_Driver.runUntil([&] { return layer->getIsFinish(); }, 600, "the end of the download"));

    // The paths are compared as a whole list, so the window must request the packages in this
    // order and each just once.
    std::vector<std::string> expected;
    for (const std::string& package : outdated)
        expected.push_back("/public/package/" + package);
    EXPECT_EQ(m_Server->paths(), expected);
    EXPECT_TRUE(m_Driver.showsText("18/18"));
    EXPECT_TRUE(m_Driver.showsText("100%"));
    for (const char* package : kResourcePackages) {
        EXPECT_EQ(store.getInteger(package, 0), server) << package;
        // The archive must be gone after the install; its unpacked folder, such as UI, stays.
        EXPECT_FALSE(std::filesystem::exists(m_Root / "Package" / package)) << package;
    }
    // The default of true makes a missing key fail here as well.
    EXPECT_FALSE(store.getBool(LayerDownload::kRefreshKey, true));
    EXPECT_TRUE(std::filesystem::exists(m_Root / "Package" / "UI"));
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
}

TEST_F(LayerDownloadTest, ATapWhileDownloadingDoesNothing)
{
    SDownloadData package;
    package.url = net->getServerUrl() + "/public/package/Setting.zip";
    package.folder = "Package";
    package.fileName = "Setting.zip";
    gameserver::WallClockAnswer slow;
    // The delay of 300 ms keeps the answer outstanding while the single step and the tap run, so
    // the state is still downloading.
    slow.kind = gameserver::WallClockAnswer::Kind::Delay;
    slow.delayMs = 300;
    m_Server->script("/public/package/Setting.zip", slow);
    LayerDownload* layer = startLayer({package});
    m_Driver.step();
    ASSERT_TRUE(m_Driver.tapNode(layer, "the download window"));
    EXPECT_EQ(layer->getState(), LayerDownload::StateDownloading);
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
}

} // namespace
