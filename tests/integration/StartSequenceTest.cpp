// The title's start sequence at the data level, against the local game server: maintenance and
// version checks, registration and log-in, the server clock, the nine packages, and the 17 loads.

#include "System/Network/NetComFixture.h"

#include "Platform/PlatformIF.h"
#include "System/Network/HbdStartLoads.h"
#include "System/ResourcePackages.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Util.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// Two tests drive the network client through the start requests one at a time, pumping each to
// completion before sending the next, and then compare the client's player state and the server's
// request log with what they should be. The server's user record is the reference: log-in yields
// the device's uuid, the loads fill the player data, and expectPlayerIsTheServers looks the record
// up by that uuid. The order counts, because log-in must come before the loads and the player data
// is reset between them, so that the comparison sees what the loads wrote.
class StartSequenceTest : public NetComFixture {
protected:
    gameserver::GameServer::Options serverOptions() override
    {
        // A seed file that does not exist leaves seedFile at its default, so the server still gets
        // usable options without it.
        gameserver::GameServer::Options options;
        options.packageDir = VELORIN_CONTENT_OUT;
        const std::string seed = std::string(VELORIN_SOURCE_DIR) + "/content/server/seed.json";
        if (std::filesystem::exists(seed))
            options.seedFile = seed;
        return options;
    }

    // Everything the loads write into the player state equals the server's record of the device.
    void expectPlayerIsTheServers(const std::string& uuid)
    {
        // The whole comparison runs inside withState, which holds the server's lock, so no call
        // that takes that lock may be made from this lambda. An ASSERT here leaves only the
        // lambda.
        m_server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            ASSERT_EQ(users.count(uuid), 1u);
            const gameserver::User& user = users.at(uuid);
            EXPECT_EQ(pd->getUserID(), user.userId);
            EXPECT_EQ(pd->getUserCode(), user.userCode);
            EXPECT_EQ(pd->getUserName(), user.name);
            EXPECT_EQ(pd->getMyHeroID(), user.myHeroId);
            // The server numbers decks from 1 and the client from 0: activeDeckNo 3 is party 2.
            EXPECT_EQ(pd->getDataUseParty(), user.activeDeckNo - 1);
            EXPECT_EQ(pd->getValLevel(), user.rank);
            EXPECT_EQ(pd->getValGold(), static_cast<unsigned>(user.mileage));
            EXPECT_EQ(pd->getValCharge(), static_cast<unsigned>(user.gem));
            EXPECT_EQ(pd->getNewInfoRentalHero(), user.newRental);

            // Ids are compared as sets, so the order in which the client holds its heroes does not
            // matter, but a missing or extra id fails.
            std::set<std::string> serverHeroes;
            for (const auto& hero : user.heroes)
                serverHeroes.insert(hero.trnHeroId);
            std::set<std::string> clientHeroes;
            for (const auto& hero : pd->getDataHero())
                clientHeroes.insert(hero.trnHeroId);
            EXPECT_EQ(clientHeroes, serverHeroes);
            if (!user.myHeroId.empty()) {
                const SPlaydataHero* own = pd->getDataHero(user.myHeroId);
                ASSERT_NE(own, nullptr);
                EXPECT_EQ(own->position, HeroPositionUser);
            }
            // An empty slot must give -1. A filled slot must give the index the client finds for
            // that id, which is also -1 when the deck names a hero the player does not hold.
            for (size_t deck = 0; deck < user.decks.size(); ++deck) {
                for (size_t slot = 0; slot < 3; ++slot) {
                    const std::string& id = user.decks[deck][slot];
                    const int index = pd->getHeroIndex(static_cast<int>(deck), static_cast<int>(slot));
                    if (id.empty())
                        EXPECT_EQ(index, -1);
                    else
                        EXPECT_EQ(index, pd->getHeroIndex(id)) << deck << "/" << slot;
                }
            }
            // These loops go from server to client only: each server entry must be present in the
            // client, while extra client entries go unnoticed.
            for (const auto& [id, count] : user.materials)
                EXPECT_EQ(pd->getValItemMaterial(id), count) << id;
            for (const auto& [id, count] : user.consumes)
                EXPECT_EQ(pd->getValItemConsum(id), count) << id;
            for (const int step : user.tutorial)
                EXPECT_TRUE(pd->isCompTutorial(step)) << step;
            for (const int hero : user.bookHeroes)
                EXPECT_TRUE(pd->isGetHero(hero)) << hero;
            // Only entries with a positive id and status 2 count as cleared; statuses 2, 2 and 1
            // give 2.
            int cleared = 0;
            for (const auto& [id, progress] : user.quests)
                cleared += id > 0 && progress.status == 2 ? 1 : 0;
            EXPECT_EQ(pd->getQuestClearNum(1), cleared);
            EXPECT_EQ(net->getMyFriend().size(), user.friends.size());
            EXPECT_EQ(net->getReceiveFriend().size(), user.receivedRequests.size());
        });
    }

    // The request is sent while the argument is evaluated, before this body runs; pump then has to
    // finish it before the result can be read. The label names the failing step, since an ASSERT
    // here returns from the helper and not from the test.
    void expectSuccess(bool sent, const std::string& what)
    {
        ASSERT_TRUE(sent) << what;
        ASSERT_TRUE(pump()) << what;
        ASSERT_TRUE(net->getIsNetResult()) << what;
    }
};

TEST_F(StartSequenceTest, FreshDeviceRunsTheWholeSequence)
{
    // Checked before the first request, so unbuilt content skips the test instead of failing it
    // halfway through the downloads.
    for (const char* package : kResourcePackages) {
        if (!std::filesystem::exists(std::filesystem::path(VELORIN_CONTENT_OUT) / package))
            GTEST_SKIP() << "content packages not built: " << package;
    }

    expectSuccess(net->getCmServerStatus(), "mode");
    EXPECT_FALSE(net->getIsServerMainte());
    expectSuccess(net->getCmVersion(), "version");
    std::string appVersion;
    int packageVersion = 0;
    m_server->withState([&](gameserver::Seed& seed, auto&) {
        appVersion = seed.appVersion;
        packageVersion = seed.packageVersion;
    });
    EXPECT_EQ(net->getAppNewVersion(), appVersion);
    EXPECT_EQ(net->getPackageVersion(), packageVersion);

    const std::string defaultName = Localization::getInstance()->getString("inapp_user_name_default");
    expectSuccess(net->tryUserLogin(), "log-in");
    const std::string uuid = pd->getUserUUID();
    EXPECT_EQ(uuid, m_activity->deviceId());

    expectSuccess(net->getCmDateTime(), "date");
    pd->setTimerVisible(true);
    const auto seconds = Util::getInstance()->getLocalTimeSec(net->getServerDate());
    NetTime::getInstance()->startTime(static_cast<int32_t>(seconds));
    EXPECT_EQ(NetTime::getInstance()->getTimeSec(), static_cast<long long>(seconds));
    // Two seconds either way allow for the time the request takes, while a time zone error in the
    // conversion would be far outside.
    EXPECT_LE(std::llabs(static_cast<long long>(seconds) - m_server->now()), 2);

    const std::string packageFolder = pif::PlatformIF::getFilePath() + "/Package";
    for (const char* package : kResourcePackages) {
        expectSuccess(net->getDownloadFile(net->getServerUrl() + "/public/package/" + package), package);
        const auto bytes = net->getDownloadData();
        ASSERT_FALSE(bytes.empty());
        // The archive has to be on disk before unzip can open it by folder and name, and is
        // deleted afterwards so that the file count below covers unpacked content only.
        ASSERT_TRUE(pif::PlatformIF::writeFile("Package", package, bytes.data(), static_cast<unsigned>(bytes.size())))
            << package;
        ASSERT_TRUE(Util::getInstance()->unzip(packageFolder, package)) << package;
        pif::PlatformIF::deleteFile("Package", package);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(packageFolder) / package));
    }
    size_t unpacked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(packageFolder))
        unpacked += entry.is_regular_file() ? 1 : 0;
    EXPECT_GT(unpacked, 9u);

    // Clearing the player data first means that values left by the log-in cannot stand in for
    // something a load failed to write.
    pd->resetData();
    for (const SStartLoad& load : startLoads())
        expectSuccess(load.send(*net, *pd), load.label);

    expectPlayerIsTheServers(uuid);

    // The list is exact and ordered, so a repeated, missing or swapped request fails. One log-in
    // call on a fresh device accounts for both /user/save and /user/login.
    std::vector<std::string> expected = {"/common/mode", "/common/version", "/user/save", "/user/login",
                                         "/common/date"};
    for (const char* package : kResourcePackages)
        expected.push_back(std::string("/public/package/") + package);
    for (const char* path : {"/user/get", "/notice/list", "/friend/list", "/rental/new", "/present/list",
                             "/mission/quest/list", "/blacksmith/item/list", "/rental/possession", "/bar/member/list",
                             "/bar/member/list", "/bar/member/list", "/bar/member/list", "/library/brave",
                             "/library/monster", "/etc/tutorial/get", "/consume/item/list", "/friend/list"})
        expected.push_back(path);
    EXPECT_EQ(m_server->paths(), expected);

    // The bodies byte for byte: "json_data=" and the JSON text; only the registration's id and
    // name are url-encoded.
    const auto seen = m_server->requests();
    // Guards the indexing below: five opening requests and nine packages put the first load,
    // /user/get, at index 14.
    ASSERT_EQ(seen.size(), expected.size());
    const std::string prefix = R"(json_data={"token":")";
    ASSERT_EQ(seen[14].body.compare(0, prefix.size(), prefix), 0) << seen[14].body;
    // That body holds nothing but the token, so cutting the prefix and the two closing characters,
    // a quote and a brace, leaves the token that the other loads must repeat.
    const std::string token = seen[14].body.substr(prefix.size(), seen[14].body.size() - prefix.size() - 2);
    const std::string t = prefix + token + "\"";
    std::vector<std::string> bodies = {
        "",
        R"(json_data={"os":"1"})",
        R"(json_data={"uuid":")" + NetCom::urlEncode(uuid) + R"(","name":")" + NetCom::urlEncode(defaultName) +
            R"(","os":"1"})",
        R"(json_data={"uuid":")" + uuid + R"("})",
        "",
    };
    // Package downloads carry no body; resizing appends one empty string for each.
    bodies.resize(bodies.size() + kResourcePackages.size());
    // One entry per load, in the order of the paths above: the two friend lists differ by status 1
    // and 2, the four bar lists by deckNo 1 to 4. With the 14 before them that makes 31 bodies.
    for (const std::string members :
         {"", "", R"(,"status":"1")", "", "", "", "", "", R"(,"deckNo":"1")", R"(,"deckNo":"2")", R"(,"deckNo":"3")",
          R"(,"deckNo":"4")", "", "", "", "", R"(,"status":"2")"})
        bodies.push_back(t + members + "}");
    ASSERT_EQ(bodies.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].body, bodies[i]) << seen[i].path;
}

// A returning player with held heroes (own, rented, agreed), decks with gaps, cleared quests,
// finished tutorial steps and book entries: the 17 loads rebuild all of it as the server has it.
TEST_F(StartSequenceTest, ReturningPlayersStateIsRebuiltFromTheServer)
{
    // Log-in comes first because it creates the server record that users.at looks up below.
    expectSuccess(net->tryUserLogin(), "log-in");
    const std::string uuid = pd->getUserUUID();
    const int64_t now = m_server->now(); // not inside withState, which holds the server's lock
    m_server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        gameserver::User& user = users.at(uuid);
        user.heroes.clear();
        // Paired by index: HX0 and HX2 get status 4 (agreed), HX1 status 3 (rented, ending in an
        // hour), HX3 status 0.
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
        // Deck 0 is full, deck 1 stays empty, and deck 2 mixes an empty slot, a held hero and an
        // id missing from the hero list.
        user.decks[0] = {"HX0", "HX1", "HX2"};
        user.decks[2] = {"", "HX3", "gone"};
        user.activeDeckNo = 3;
        user.quests[1].status = 2;
        user.quests[2].status = 2;
        user.quests[3].status = 1;
        user.tutorial = {1, 2, 10};
        user.bookHeroes = {7};
        user.bookMonsters = {{1001, 3}};
        user.materials = {{1, 4}};
        user.consumes = {{23, 6}};
    });
    pd->resetData();
    for (const SStartLoad& load : startLoads())
        expectSuccess(load.send(*net, *pd), load.label);

    EXPECT_EQ(pd->getQuestClearNum(1), 2);
    EXPECT_EQ(pd->getDataUseParty(), 2);
    EXPECT_EQ(pd->getHeroIndex(2, 2), -1); // an id the player does not hold
    EXPECT_TRUE(pd->isGetEnemy(1001));
    // HX2 has the same status as HX0 but is not myHeroId, so it stays agreed, while HX0 is checked
    // as the player's own in the full comparison below.
    ASSERT_NE(pd->getDataHero("HX2"), nullptr);
    EXPECT_EQ(pd->getDataHero("HX2")->position, HeroPositionAgree);
    ASSERT_NE(pd->getDataHero("HX1"), nullptr);
    EXPECT_EQ(pd->getDataHero("HX1")->position, HeroPositionRental);
    EXPECT_GT(pd->getDataHero("HX1")->rentalEndDate, 0);
    expectPlayerIsTheServers(uuid);
}

} // namespace
