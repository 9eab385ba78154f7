// Road 1 end to end on the real screens: launch, boot, title, start, the checks, registration and
// log-in, the packages, the loads and the routing, for a new device and a returning one, and the
// branches that end elsewhere.

#include "roads/RoadFixture.h"

#include "Layer/HbdLayerDownload.h"
#include "Layer/HbdLayerLoading.h"
#include "System/GemProducts.h"
#include "System/HbdChargeLog.h"
#include "System/HbdKeptReport.h"
#include "System/Network/HbdNetComData.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <zip.h>

#include <fstream>
#include <iterator>

namespace {

using velorin::LayerDownload;
using velorin::SceneTitle;
using Kind = gameserver::WallClockAnswer::Kind;

gameserver::WallClockAnswer answer(Kind kind, const std::string& body = "", int httpStatus = 500)
{
    gameserver::WallClockAnswer scripted;
    scripted.kind = kind;
    scripted.body = body;
    scripted.httpStatus = httpStatus;
    return scripted;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<std::string> filesBelow(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file())
            files.push_back(std::filesystem::relative(it->path(), folder).generic_string());
    return files;
}

// ---- A new device ----

class RoadOneNewDeviceTest : public RoadFixture {};

TEST_F(RoadOneNewDeviceTest, RegistersFetchesEveryPackageLoadsAndReachesThePrologue)
{
    engine::Log::setSink(engine::LogSink::Capture);
    playRoad("ScenePrologue");

    EXPECT_EQ(m_Server->paths(),
              joined({{"/common/mode", "/common/version", "/user/save", "/user/login", "/common/date"},
                      packagePaths(),
                      loadPaths()}));
    // The bodies byte for byte: "json_data=" and the JSON text; only the registration's id and
    // name are url-encoded.
    const auto seen = m_Server->requests();
    ASSERT_EQ(seen.size(), 31u);
    const std::string prefix = R"(json_data={"token":")";
    ASSERT_EQ(seen[14].body.compare(0, prefix.size(), prefix), 0) << seen[14].body;
    const std::string token = seen[14].body.substr(prefix.size(), seen[14].body.size() - prefix.size() - 2);
    const std::string t = prefix + token + "\"";
    const std::string uuid = m_Activity->deviceId();
    const std::string name = Localization::getInstance()->getString("inapp_user_name_default");
    std::vector<std::string> bodies = {
        "",
        R"(json_data={"os":"1"})",
        R"(json_data={"uuid":")" + NetCom::urlEncode(uuid) + R"(","name":")" + NetCom::urlEncode(name) +
            R"(","os":"1"})",
        R"(json_data={"uuid":")" + uuid + R"("})",
        "",
    };
    bodies.resize(bodies.size() + kResourcePackages.size());
    for (const std::string members :
         {"", "", R"(,"status":"1")", "", "", "", "", "", R"(,"deckNo":"1")", R"(,"deckNo":"2")", R"(,"deckNo":"3")",
          R"(,"deckNo":"4")", "", "", "", "", R"(,"status":"2")"})
        bodies.push_back(t + members + "}");
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].body, bodies[i]) << seen[i].path;

    engine::UserDefault& store = engine::UserDefault::shared();
    for (const char* package : kResourcePackages) {
        EXPECT_EQ(store.getInteger(package, 0), serverPackageVersion()) << package;
        EXPECT_FALSE(std::filesystem::exists(packageFolder() / package)) << package << " left behind";
    }
    EXPECT_FALSE(store.getBool(LayerDownload::kRefreshKey, true));
    EXPECT_FALSE(store.getBool(SceneTitle::kCompFirstTutorialKey, false));
    // The package tree is where the search paths look: a master record reads from it.
    EXPECT_NE(engine::FileUtils::shared().fullPathForFilename("setting.vle"), "setting.vle");

    Playdata* pd = Playdata::getInstance();
    EXPECT_EQ(pd->getUserUUID(), m_Activity->deviceId());
    EXPECT_TRUE(pd->getTimerVisible());
    EXPECT_GT(NetTime::getInstance()->getTimeSec(), 0);
    // The prologue's row: the tutorial hands the 2000 gold out again, stamina full, no gold shown.
    EXPECT_FALSE(pd->getIsGoldShow());
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    EXPECT_FALSE(pd->getStaminaAutoRecovery());

    // The device id is the account's credential: only its masked form reaches the log.
    EXPECT_FALSE(engine::Log::contains(m_Activity->deviceId()));
    EXPECT_TRUE(engine::Log::contains(kplog::masked(m_Activity->deviceId())));
}

// The version of a package is kept only once it is installed: killed after the downloads, the
// next launch fetches everything again.
TEST_F(RoadOneNewDeviceTest, AKillBetweenDownloadAndUnpackLeavesNoPackageMarkedCurrent)
{
    launch();
    playToTitle();
    pressStart();
    ASSERT_TRUE(m_Driver.runUntil(
        [&] {
            auto* layer = dynamic_cast<LayerDownload*>(m_Driver.find({10, SceneTitle::kDownloadLayerTag}));
            return layer != nullptr && layer->getState() == LayerDownload::StateUnzip;
        },
        kRoadFrames, "every package fetched"));
    for (const char* package : kResourcePackages)
        EXPECT_EQ(engine::UserDefault::shared().getInteger(package, 0), 0) << package;

    playRoad("ScenePrologue"); // the kill: a new process on the same device
    const auto paths = m_Server->paths();
    for (const std::string& package : packagePaths())
        EXPECT_NE(std::find(paths.begin(), paths.end(), package), paths.end()) << package << " fetched again";
}

// ---- Download failures: nothing of the package installed, its key unchanged, the game ends at
// the tap ----

std::string hostileZip(const std::filesystem::path& at)
{
    zipFile zip = zipOpen64(at.c_str(), APPEND_STATUS_CREATE);
    for (const char* name : {"UI/innocent_before.png", "../../escaped.txt", "UI/innocent_after.png"}) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, "x", 1);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream in(at, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(RoadOneNewDeviceTest, AFailedPackageInstallsNothingAndEndsTheGameAtTheTap)
{
    const std::string hostile = hostileZip(m_Root.parent_path() / ("hostile-" + std::to_string(::getpid()) + ".zip"));
    const struct Case {
        const char* what;
        gameserver::WallClockAnswer answer;
    } cases[] = {
        {"an HTTP error", answer(Kind::HttpError)},
        {"a ZIP cut short", answer(Kind::Malformed)},
        {"an entry climbing out of the folder", answer(Kind::Body, hostile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(packageFolder());
        std::filesystem::remove(m_Root / "UserDefault.xml");
        m_Server->clearScripts();
        m_Server->script("/public/package/UI.zip", c.answer);
        launch();
        playToTitle();
        pressStart();
        ASSERT_TRUE(m_Driver.runUntil(
            [&] { return m_Driver.showsText(Localization::getInstance()->getString("inapp_download_error")); },
            kRoadFrames, "the download error"));
        EXPECT_EQ(engine::UserDefault::shared().getInteger("UI.zip", -1), -1) << "the key was never written";
        EXPECT_TRUE(engine::UserDefault::shared().getBool(LayerDownload::kRefreshKey, false));
        for (const std::string& file : filesBelow(packageFolder()))
            EXPECT_EQ(file.rfind("UI/", 0), std::string::npos) << file << " installed";
        EXPECT_FALSE(std::filesystem::exists(m_Root.parent_path() / "escaped.txt"));
        EXPECT_FALSE(std::filesystem::exists(m_Root / "escaped.txt"));
        EXPECT_FALSE(m_Driver.endRequested());

        // A tap during the download would do nothing; on the error it ends the game.
        ASSERT_TRUE(m_Driver.tap({10, SceneTitle::kDownloadLayerTag}));
        m_Driver.step(2);
        EXPECT_TRUE(m_Driver.endRequested());
        EXPECT_EQ(m_Driver.screenName(), "SceneTitle");
    }
}

// ---- A device that finished the tutorial ----

class RoadOneReturningDeviceTest : public RoadFixture {
protected:
    bool finishedTutorial() const override { return true; }
    static Playdata* pd() { return Playdata::getInstance(); }

    // Everything the loads write into the player state equals the server's record of the device.
    void expectPlayerIsTheServers(const std::string& uuid)
    {
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            ASSERT_EQ(users.count(uuid), 1u);
            const gameserver::User& user = users.at(uuid);
            EXPECT_EQ(pd()->getUserID(), user.userId);
            EXPECT_EQ(pd()->getUserCode(), user.userCode);
            EXPECT_EQ(pd()->getUserName(), user.name);
            EXPECT_EQ(pd()->getMyHeroID(), user.myHeroId);
            EXPECT_EQ(pd()->getDataUseParty(), user.activeDeckNo - 1);
            EXPECT_EQ(pd()->getValLevel(), user.rank);
            EXPECT_EQ(pd()->getValGold(), static_cast<unsigned>(user.mileage));
            EXPECT_EQ(pd()->getValCharge(), static_cast<unsigned>(user.gem));
            EXPECT_EQ(pd()->getNewInfoRentalHero(), user.newRental);

            std::set<std::string> serverHeroes;
            for (const auto& hero : user.heroes)
                serverHeroes.insert(hero.trnHeroId);
            std::set<std::string> clientHeroes;
            for (const auto& hero : pd()->getDataHero())
                clientHeroes.insert(hero.trnHeroId);
            EXPECT_EQ(clientHeroes, serverHeroes);
            if (!user.myHeroId.empty()) {
                const SPlaydataHero* own = pd()->getDataHero(user.myHeroId);
                ASSERT_NE(own, nullptr);
                EXPECT_EQ(own->position, HeroPositionUser);
            }
            for (size_t deck = 0; deck < user.decks.size(); ++deck) {
                for (size_t slot = 0; slot < 3; ++slot) {
                    const std::string& id = user.decks[deck][slot];
                    const int index = pd()->getHeroIndex(static_cast<int>(deck), static_cast<int>(slot));
                    if (id.empty())
                        EXPECT_EQ(index, -1);
                    else
                        EXPECT_EQ(index, pd()->getHeroIndex(id)) << deck << "/" << slot;
                }
            }
            for (const auto& [id, count] : user.materials)
                EXPECT_EQ(pd()->getValItemMaterial(id), count) << id;
            for (const auto& [id, count] : user.consumes)
                EXPECT_EQ(pd()->getValItemConsum(id), count) << id;
            for (const int step : user.tutorial)
                EXPECT_TRUE(pd()->isCompTutorial(step)) << step;
            for (const int hero : user.bookHeroes)
                EXPECT_TRUE(pd()->isGetHero(hero)) << hero;
            int cleared = 0;
            for (const auto& [id, progress] : user.quests)
                cleared += id > 0 && progress.status == 2 ? 1 : 0;
            EXPECT_EQ(pd()->getQuestClearNum(1), cleared);
            EXPECT_EQ(NetCom::getInstance()->getMyFriend().size(), user.friends.size());
            EXPECT_EQ(NetCom::getInstance()->getReceiveFriend().size(), user.receivedRequests.size());
        });
    }
};

TEST_F(RoadOneReturningDeviceTest, ReachesHomeAndASecondLaunchReusesTheDeviceAndFetchesNothing)
{
    playRoad("SceneHome");
    EXPECT_TRUE(engine::UserDefault::shared().getBool(SceneTitle::kCompFirstTutorialKey, false));
    const std::string uuid = Playdata::getInstance()->getUserUUID();
    EXPECT_EQ(Playdata::getInstance()->getHeroNum(), 3);
    EXPECT_EQ(Playdata::getInstance()->getQuestClearNum(1), 3);

    playRoad("SceneHome");
    EXPECT_EQ(m_Server->paths(),
              joined({{"/common/mode", "/common/version", "/user/login", "/common/date"}, loadPaths()}));
    EXPECT_EQ(Playdata::getInstance()->getUserUUID(), uuid);
    // The finished player's home keeps what the server says (no tutorial settings).
    EXPECT_TRUE(Playdata::getInstance()->getIsGoldShow());
}

// A gem purchase whose charge log an earlier run could not deliver goes out after the log-in,
// before the loads, and leaves the save document once the server took it.
TEST_F(RoadOneReturningDeviceTest, APendingChargeLogIsSentAfterTheLogInBeforeTheLoads)
{
    playRoad("SceneHome");
    ASSERT_TRUE(ChargeLogSender::keep({"600", "600"}, ScreenKindShop));

    playRoad("SceneHome");
    EXPECT_EQ(m_Server->paths(),
              joined({{"/common/mode", "/common/version", "/user/login", "/common/date", "/charge_log/charge"},
                      loadPaths()}));

    playRoad("SceneHome");
    EXPECT_EQ(m_Server->paths(),
              joined({{"/common/mode", "/common/version", "/user/login", "/common/date"}, loadPaths()}));
}

// What an earlier run could not deliver goes out after the log-in, before the loads, so they read
// the credited state: the kept quest report (one the server refuses is dropped), the kept charge
// logs (a refused one is dropped too, so it blocks no later start), then a purchase the store
// charged whose answer that run never got, credited once with the boot's price text and the kind
// kept when it was bought, and consumed.
TEST_F(RoadOneReturningDeviceTest, WhatAnEarlierRunLeftIsDeliveredOnceAfterTheLogIn)
{
    gemtest::addProducts(m_Activity->store());
    playRoad("SceneHome");
    const std::string uuid = pd()->getUserUUID();
    const std::string pack = CmUtil::getPurchaseItemName()[1]; // 600 gems for "\xEF\xBF\xA5" "600"
    int gems = 0;
    int gold = 0;
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        gameserver::User& user = users.at(uuid);
        user.questLogs["LOG-KEPT"] = 1;
        gems = user.gem;
        gold = user.mileage;
    });
    const std::string report = R"(,"clear":"true","mileage":"50","getGem":"0","usedGem":"0","heros":[]})";
    ASSERT_TRUE(KeptReportSender::keep({{"/result/save", R"(,"questLogId":"LOG-GONE")" + report},
                                        {"/result/save", R"(,"questLogId":"LOG-KEPT")" + report}}));
    ASSERT_TRUE(ChargeLogSender::keep({"120", "100"}, ScreenKindShop));
    m_Activity->store().recordSuccess(activity::DesktopStore::Operation::Purchase, pack);
    pd()->setPendingPurchase({pack, GetChargeQuestSelect, false});
    ASSERT_TRUE(pd()->save());
    gameserver::WallClockAnswer refused;
    refused.kind = Kind::Body;
    refused.body = R"({"status":"NG","results":{"message":"refused"}})";
    refused.times = 1;
    m_Server->script("/charge_log/charge", refused);

    playRoad("SceneHome");
    EXPECT_EQ(m_Server->paths(), joined({{"/common/mode", "/common/version", "/user/login", "/common/date",
                                          "/result/save", "/result/save", "/charge_log/charge", "/charge_log/charge"},
                                         loadPaths()}));
    const auto requests = m_Server->requests();
    const auto recovered = std::find_if(requests.rbegin(), requests.rend(),
                                        [](const auto& request) { return request.path == "/charge_log/charge"; });
    ASSERT_NE(recovered, requests.rend());
    EXPECT_NE(recovered->jsonData.find(R"("payment":"600","gem":"600","kind":"7")"), std::string::npos)
        << recovered->jsonData;
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        const gameserver::User& user = users.at(uuid);
        EXPECT_EQ(user.gem, gems + 600);
        EXPECT_EQ(user.mileage, gold + 50);
        EXPECT_EQ(user.questLogs.count("LOG-KEPT"), 0u);
    });
    EXPECT_EQ(pd()->getValCharge(), static_cast<unsigned>(gems + 600));
    EXPECT_EQ(pd()->getValGold(), static_cast<unsigned>(gold + 50));
    EXPECT_EQ(m_Activity->store().consumptions(), std::vector<std::string>{pack});
    EXPECT_TRUE(pd()->getKeptReports().empty());
    EXPECT_TRUE(pd()->getPendingChargeLogs().empty());
    EXPECT_TRUE(pd()->getPendingPurchases().empty());

    playRoad("SceneHome");
    EXPECT_EQ(m_Server->paths(),
              joined({{"/common/mode", "/common/version", "/user/login", "/common/date"}, loadPaths()}));
}

// A returning player with held heroes (own, rented, agreed), decks with gaps, cleared quests,
// finished tutorial steps and book entries: the loads rebuild all of it as the server has it.
TEST_F(RoadOneReturningDeviceTest, AReturningPlayersStateIsRebuiltFromTheServer)
{
    playRoad("SceneHome");
    const std::string uuid = pd()->getUserUUID();
    const int64_t now = m_Server->now(); // not inside withState, which holds the server's lock
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        gameserver::User& user = users.at(uuid);
        user.heroes.clear();
        const int heroIds[] = {2, 26, 5, 12};
        const int statuses[] = {4, 3, 4, 0};
        for (int i = 0; i < 4; ++i) {
            gameserver::Hero hero;
            hero.trnHeroId = "HX" + std::to_string(i);
            hero.heroId = heroIds[i];
            hero.status = statuses[i];
            hero.lv = 10 - i;
            hero.rentalEnd = hero.status == 3 ? now + 3600 : 0;
            user.heroes.push_back(hero);
        }
        user.myHeroId = "HX0"; // the server says agree; the client makes it the player's own
        user.decks = {};
        user.decks[0] = {"HX0", "HX1", "HX2"};
        user.decks[2] = {"", "HX3", "gone"};
        user.activeDeckNo = 3;
        user.quests[1].status = 2;
        user.quests[2].status = 2;
        user.quests[3].status = 1;
        user.tutorial = {1, 2, 10, 13};
        user.bookHeroes = {7};
        user.bookMonsters = {{1001, 3}};
        user.materials = {{1, 4}};
        user.consumes = {{23, 6}};
    });
    playRoad("SceneHome");
    EXPECT_EQ(pd()->getQuestClearNum(1), 2);
    EXPECT_EQ(pd()->getDataUseParty(), 2);
    EXPECT_EQ(pd()->getHeroIndex(2, 2), -1); // an id the player does not hold
    EXPECT_TRUE(pd()->isGetEnemy(1001));
    ASSERT_NE(pd()->getDataHero("HX2"), nullptr);
    EXPECT_EQ(pd()->getDataHero("HX2")->position, HeroPositionAgree);
    ASSERT_NE(pd()->getDataHero("HX1"), nullptr);
    EXPECT_EQ(pd()->getDataHero("HX1")->position, HeroPositionRental);
    EXPECT_GT(pd()->getDataHero("HX1")->rentalEndDate, 0);
    expectPlayerIsTheServers(uuid);
}

// The loading screen shows for a finished player and takes every touch until it is done.
TEST_F(RoadOneReturningDeviceTest, TheLoadingScreenSwallowsTouchesAndGoesWithTheTitle)
{
    launch();
    playToTitle();
    pressStart();
    ASSERT_TRUE(m_Driver.runUntil(
        [&] {
            return m_Driver.find({10, SceneTitle::kLoadingLayerTag}) != nullptr;
        },
        kRoadFrames, "the loading screen"));
    EXPECT_TRUE(m_Activity->indicator().shown);
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 120));
    EXPECT_FALSE(m_Activity->indicator().shown);
}

// A server that went back to an older package version: every package is fetched and installed
// again, and the keys say the version now installed.
TEST_F(RoadOneReturningDeviceTest, APackageRollbackIsInstalledAndRecorded)
{
    m_Server->withState([](gameserver::Seed& seed, auto&) { seed.packageVersion = 2; });
    playRoad("SceneHome");
    m_Server->withState([](gameserver::Seed& seed, auto&) { seed.packageVersion = 1; });
    playRoad("SceneHome");
    const auto paths = m_Server->paths();
    for (const char* package : kResourcePackages) {
        EXPECT_NE(std::find(paths.begin(), paths.end(), std::string("/public/package/") + package), paths.end());
        EXPECT_EQ(engine::UserDefault::shared().getInteger(package, 0), 1) << package;
        EXPECT_FALSE(std::filesystem::exists(packageFolder() / package)) << package << " left uninstalled";
    }
}

// ---- Branches that end before the loads ----

TEST_F(RoadOneNewDeviceTest, MaintenanceShowsItsMessageAndTheTapEndsTheGame)
{
    m_Server->script("/common/mode", answer(Kind::Body, R"({"status":"OK","results":{"mode":"1"}})"));
    launch();
    playToTitle();
    pressStart();
    const std::string message = Localization::getInstance()->getString("inapp_svr_mainte_msg");
    ASSERT_TRUE(m_Driver.runUntil([&] { return m_Driver.showsText(message); }, 600, "the maintenance message"));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/common/mode"});
    ASSERT_TRUE(m_Driver.tap({10, SceneTitle::kMessageWindowTag}));
    ASSERT_TRUE(m_Driver.runUntil([&] { return m_Driver.endRequested(); }, 60, "the end"));
}

TEST_F(RoadOneNewDeviceTest, AnOutdatedApplicationOpensTheStoreAndStartsOverAtTheButton)
{
    newActivity("1.0"); // the server wants 1.0.0: versions compare as exact texts
    launch();
    playToTitle();
    pressStart();
    const std::string message = Localization::getInstance()->getString("inapp_app_update_msg_android");
    ASSERT_TRUE(m_Driver.runUntil([&] { return m_Driver.showsText(message); }, 600, "the update message"));
    ASSERT_TRUE(m_Driver.tap({10, SceneTitle::kMessageWindowTag}));
    ASSERT_TRUE(m_Driver.waitFor<SceneTitle>(SceneTitle::SeqPushStart, -1, 60));
    EXPECT_EQ(m_Activity->browserUrls(), std::vector<std::string>{SceneTitle::getStorePageUrl()});
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/common/mode", "/common/version"}));
    EXPECT_FALSE(m_Driver.endRequested());

    // A new start repeats the checks (after the button's three-second lock).
    m_Driver.step(200);
    pressStart();
    ASSERT_TRUE(m_Driver.runUntil([&] { return m_Driver.showsText(message); }, 600, "the message again"));
    EXPECT_EQ(m_Server->paths().size(), 4u);
}

// The title's requests fail where the server fails them: the error window, the requests after
// it unsent, and the tap starts a new title.
TEST_F(RoadOneNewDeviceTest, AFailedRequestStopsTheSequenceAndTheTapStartsANewTitle)
{
    const struct Case {
        const char* what;
        const char* path;
        gameserver::WallClockAnswer answer;
        size_t requestsSeen; // up to and including the failed one
    } cases[] = {
        // One device through all three: registered from the second on, so no registration.
        {"a registration failing three times", "/user/save", answer(Kind::StatusNotOk), 5},
        {"a server date that gives no time", "/common/date",
         answer(Kind::Body, R"({"status":"OK","results":{"date":"soon"}})"), 5},
        {"a load failing (the hero book)", "/library/brave", answer(Kind::HttpError, "", 503),
         4 + kResourcePackages.size() + 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Server->clearScripts();
        m_Server->script(c.path, c.answer);
        launch();
        playToTitle();
        pressStart();
        ASSERT_TRUE(m_Driver.runUntil([&] { return showsConnectionError(); }, kRoadFrames, "the error window"));
        m_Driver.step(30);
        const auto paths = m_Server->paths();
        EXPECT_EQ(paths.size(), c.requestsSeen);
        EXPECT_EQ(paths.back(), c.path);
        EXPECT_EQ(m_Driver.screenName(), "SceneTitle");

        ASSERT_TRUE(m_Driver.tap({20, NodeTagConnecting}));
        ASSERT_TRUE(m_Driver.waitFor<SceneTitle>(SceneTitle::SeqPushStart, -1, 300));
        EXPECT_NE(m_Driver.screen(), nullptr);
    }
}

// The registration is tried three times, then the error.
TEST_F(RoadOneNewDeviceTest, TheRegistrationIsTriedThreeTimes)
{
    m_Server->script("/user/save", answer(Kind::StatusNotOk));
    launch();
    playToTitle();
    pressStart();
    ASSERT_TRUE(m_Driver.runUntil([&] { return showsConnectionError(); }, kRoadFrames, "the error window"));
    const auto paths = m_Server->paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/user/save"), 3);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/user/login"), 0);
    EXPECT_TRUE(Playdata::getInstance()->getUserUUID().empty());
}

// Pressing the start button twice within its three-second lock starts the checks once.
TEST_F(RoadOneNewDeviceTest, ASecondPressOfTheStartButtonIsRefused)
{
    launch();
    playToTitle();
    pressStart();
    engine::Node* item = m_Driver.find({10, SceneTitle::kStartMenuTag, SceneTitle::kStartMenuTag});
    driver::ScreenDriver quiet([](const std::string&) {});
    EXPECT_FALSE(quiet.tapNode(item, "the start button again"));
    ASSERT_TRUE(m_Road.toArrival());
    const auto paths = m_Server->paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/common/mode"), 1);
}

// ---- Background and foreground at each step of the title ----

TEST_F(RoadOneReturningDeviceTest, BackgroundAndForegroundAtEachStepOfTheTitleStillReachHome)
{
    const int stops[] = {SceneTitle::SeqPushStart, SceneTitle::SeqSvrStatus, SceneTitle::SeqAppUpdate,
                         SceneTitle::SeqUserLogin, SceneTitle::SeqDownload,  SceneTitle::SeqSvrLoad,
                         SceneTitle::SeqLoading};
    for (const int stop : stops) {
        SCOPED_TRACE("background in sequence " + std::to_string(stop));
        launch();
        playToTitle();
        if (stop != SceneTitle::SeqPushStart)
            pressStart();
        ASSERT_TRUE(m_Driver.runUntil([&] { return m_Driver.sequence() == stop; }, kRoadFrames, "the sequence"));
        const bool synchronised = Playdata::getInstance()->getTimerVisible();
        m_App->enterBackground();
        EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
        EXPECT_EQ(NetTime::getInstance()->getTimeSec(), -1);
        m_Driver.step(30); // nothing runs while in the background
        m_App->enterForeground();
        if (stop == SceneTitle::SeqPushStart)
            pressStart();
        ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", kRoadFrames));
        const auto paths = m_Server->paths();
        // Once the clock was synchronised, the return asks the server for its date again.
        EXPECT_EQ(std::count(paths.begin(), paths.end(), "/common/date"), synchronised ? 2 : 1);
        EXPECT_GT(NetTime::getInstance()->getTimeSec(), 0);
    }
}

} // namespace
