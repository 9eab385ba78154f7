// The request skeleton: log-in and registration, in-flight drops, refusals, the download.

#include "System/Network/NetComFixture.h"
#include "System/PlaydataFixture.h"

#include "engine/HttpRequest.h"

namespace {

// Adds nothing to the fixture. The name groups the tests that follow a request from the call
// through the drains to its two flags: in flight, and succeeded.
class NetComFlowTest : public NetComFixture {};

TEST_F(NetComFlowTest, FreshDeviceRegistersSavesItsIdAndLogsIn)
{
    ASSERT_TRUE(net->tryUserLogin());
    EXPECT_TRUE(net->getIsNetProcess());
    // The registration and the log-in read as one request in flight.
    int drains = 0;
    // Drained by hand instead of with pump(), so that the result flag can be read between drains:
    // it must stay false after the registration answer while the log-in is still to come. The
    // bound of 20 turns a request that never ends into failed checks instead of a hang.
    while (net->getIsNetProcess() && drains < 20) {
        engine::MainQueue::shared().drain();
        ++drains;
        if (net->getIsNetProcess()) {
            EXPECT_FALSE(net->getIsNetResult());
        }
    }
    EXPECT_TRUE(net->getIsNetResult());
    EXPECT_TRUE(net->hasToken());
    EXPECT_EQ(pd->getUserUUID(), m_Activity->deviceId());
    EXPECT_FALSE(m_Saved.empty()); // the id was written to the save document
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/user/save", "/user/login"}));
    bool known = false;
    // The server hands its user map to the callback, so the finding is carried out in a local and
    // checked afterwards.
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        known = users.count(m_Activity->deviceId()) == 1;
    });
    EXPECT_TRUE(known);
    // Neither the device id nor the token reaches the log in full.
    for (const auto& line : engine::Log::captured())
        EXPECT_EQ(line.find(m_Activity->deviceId()), std::string::npos) << line;
}

TEST_F(NetComFlowTest, RegistrationIsTriedThreeTimesThenBothFlagsFalse)
{
    gameserver::WallClockAnswer error;
    error.kind = gameserver::WallClockAnswer::Kind::HttpError;
    // This script goes on answering for all three attempts, until clearScripts() removes it below.
    m_Server->script("/user/save", error);
    ASSERT_TRUE(net->tryUserLogin());
    ASSERT_TRUE(pump());
    EXPECT_FALSE(net->getIsNetResult());
    EXPECT_FALSE(net->getIsNetProcess());
    // One call makes three sends. The retries belong to the same in-flight period, so pump()
    // returns only after the third failure, and the count stays at 3 for the caller to read.
    EXPECT_EQ(net->getTryCount(), 3);
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>(3, "/user/save")));
    EXPECT_TRUE(engine::Log::contains("ERR:network transmission err. tryCount[3]"));
    EXPECT_FALSE(net->hasToken());
    // The device id enters the player state only once the server has accepted it, so a failed
    // registration leaves it empty.
    EXPECT_TRUE(pd->getUserUUID().empty());

    // The next log-in starts counting again and succeeds once the server answers.
    m_Server->clearScripts();
    m_Server->clearRequests();
    ASSERT_TRUE(net->tryUserLogin());
    ASSERT_TRUE(pump());
    EXPECT_TRUE(net->getIsNetResult());
    // The count reads 1 and not 4, because it restarts with each log-in instead of carrying on
    // from the failed one.
    EXPECT_EQ(net->getTryCount(), 1);
}

TEST_F(NetComFlowTest, SecondRequestInTheSameFrameIsDroppedAndReportedAsNotSent)
{
    // logIn() empties the server's request list at its end, so the paths compared below are this
    // test's own.
    logIn();
    ASSERT_TRUE(net->getRentalNew());
    EXPECT_FALSE(net->getUserGet());
    // The other two flags describe the request in flight, so this one is how a caller learns that
    // its own call sent nothing.
    EXPECT_FALSE(net->getLastRequestSent());
    EXPECT_TRUE(engine::Log::contains("ERR:double transmission."));
    EXPECT_TRUE(net->getIsNetProcess()); // the first is still in flight
    ASSERT_TRUE(pump());
    EXPECT_TRUE(net->getIsNetResult()); // the first one's result
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/rental/new"}));
}

TEST_F(NetComFlowTest, DelayedAnswerStaysInFlightAndAMissingOneEndsAsAFailure)
{
    logIn();
    // Delayed: in flight until the answer comes, every request meanwhile dropped, then success.
    gameserver::WallClockAnswer delayed;
    delayed.kind = gameserver::WallClockAnswer::Kind::Delay;
    delayed.delayMs = 300;
    delayed.times = 1;
    m_Server->script("/rental/new", delayed);
    // With synchronous delivery a single drain would bring the answer and hide the waiting state,
    // so it is off for the five frames, which are over long before the 300 ms delay. It must be on
    // again before pump(), whose cap of 50 drains could otherwise run out before the answer comes.
    engine::HttpClient::getInstance()->setSynchronousDelivery(false);
    ASSERT_TRUE(net->getRentalNew());
    for (int frame = 0; frame < 5; ++frame) {
        engine::MainQueue::shared().drain();
        EXPECT_TRUE(net->getIsNetProcess());
        EXPECT_FALSE(net->getIsNetResult());
        EXPECT_FALSE(net->getUserGet());
    }
    engine::HttpClient::getInstance()->setSynchronousDelivery(true);
    ASSERT_TRUE(pump());
    EXPECT_TRUE(net->getIsNetResult());
    // The five getUserGet() calls made while waiting left no trace on the server: they were
    // dropped, not queued.
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/rental/new"}));

    // No answer: the client's time-out ends the transfer as a failure, the state as it was.
    const std::string before = playdataSnapshot();
    gameserver::WallClockAnswer silent;
    silent.kind = gameserver::WallClockAnswer::Kind::NoAnswer;
    // Ten times the client's time-out of 300 ms set below, so it is the client that gives up
    // first.
    silent.delayMs = 3000;
    silent.times = 1;
    m_Server->script("/user/get", silent);
    m_Server->script("/public/package/UI.zip", silent);
    engine::HttpClient::getInstance()->setTotalTimeoutMs(300);
    engine::Log::clearCaptured();
    ASSERT_TRUE(net->getUserGet());
    ASSERT_TRUE(pump());
    EXPECT_FALSE(net->getIsNetResult());
    EXPECT_TRUE(engine::Log::contains("Failed to parse the response data."));
    EXPECT_EQ(playdataSnapshot(), before);
    ASSERT_TRUE(net->getDownloadFile(m_Server->baseUrl() + "/public/package/UI.zip"));
    ASSERT_TRUE(pump());
    EXPECT_FALSE(net->getIsNetResult());
    EXPECT_TRUE(net->getDownloadData().empty());
}

TEST_F(NetComFlowTest, GameRequestsWithoutTokenOrFailingGuardSendNothing)
{
    // Each call is wrapped to give a bool, so that two return types fit one table: setChargeLog()
    // returns a text, which is empty when nothing was sent. These must run before logIn(), while
    // there is no token.
    const std::pair<const char*, std::function<bool()>> refused[] = {
        {"no token", [&] { return net->getUserGet(); }},
        {"no token charge log", [&] { return !net->setChargeLog("1", "1", 5).empty(); }},
    };
    for (const auto& [name, call] : refused) {
        EXPECT_FALSE(call()) << name;
        EXPECT_FALSE(net->getIsNetProcess()) << name;
        EXPECT_FALSE(net->getIsNetResult()) << name;
    }
    EXPECT_TRUE(engine::Log::contains("ERR token size < 0"));

    logIn();
    // Noted before the refused calls, since a rejected getFriendList() must not leave its bad
    // status number behind.
    const int friendStatus = net->getFriendStatus();
    // Decks and locations count from 1, so 0 is refused for either. The calls return false before
    // anything is sent, which is why no pump() follows them.
    const std::pair<const char*, std::function<bool()>> guarded[] = {
        {"friend status 5", [&] { return net->getFriendList(5); }},
        {"friend status -1", [&] { return net->getFriendList(-1); }},
        {"add deck 0", [&] { return net->addUnitHero(0, "H1", 1); }},
        {"add empty id", [&] { return net->addUnitHero(1, "", 1); }},
        {"add location 0", [&] { return net->addUnitHero(1, "H1", 0); }},
        {"del deck 0", [&] { return net->delUnitHero(0, 1); }},
        {"del location 0", [&] { return net->delUnitHero(1, 0); }},
        {"no presents", [&] { return net->getGift({}); }},
    };
    for (const auto& [name, call] : guarded) {
        EXPECT_FALSE(call()) << name;
        EXPECT_FALSE(net->getIsNetProcess()) << name;
        // logIn() left this flag true, so a refusal has to clear it. Otherwise a caller would read
        // the earlier success as its own.
        EXPECT_FALSE(net->getIsNetResult()) << name;
    }
    EXPECT_EQ(net->getFriendStatus(), friendStatus);
    EXPECT_TRUE(m_Server->paths().empty());
}

TEST_F(NetComFlowTest, DownloadKeepsTheBytesAndAnEmptyBodyKeepsThePreviousOnes)
{
    gameserver::WallClockAnswer zip;
    zip.kind = gameserver::WallClockAnswer::Kind::Body;
    // The length is given because the bytes contain a zero, at which the one-argument constructor
    // would stop after four. P, K, 3, 4, 0 and the four letters make 9.
    zip.body = std::string("PK\x03\x04\0data", 9);
    zip.times = 1;
    m_Server->script("/public/package/UI.zip", zip);
    ASSERT_TRUE(net->getDownloadFile(m_Server->baseUrl() + "/public/package/UI.zip"));
    ASSERT_TRUE(pump());
    ASSERT_TRUE(net->getIsNetResult());
    EXPECT_EQ(net->getDownloadData(), std::vector<uint8_t>(zip.body.begin(), zip.body.end()));

    zip.body.clear();
    m_Server->script("/public/package/UI.zip", zip);
    engine::Log::clearCaptured();
    ASSERT_TRUE(net->getDownloadFile(m_Server->baseUrl() + "/public/package/UI.zip"));
    ASSERT_TRUE(pump());
    EXPECT_FALSE(net->getIsNetResult());
    // An empty download fails without the parser's message. The captured log was emptied just
    // before, so an older message cannot disturb this check.
    EXPECT_FALSE(engine::Log::contains("Failed to parse the response data."));
    EXPECT_EQ(net->getDownloadData().size(), 9u);

    // A missing package is a transfer failure.
    ASSERT_TRUE(net->getDownloadFile(m_Server->baseUrl() + "/public/package/None.zip"));
    ASSERT_TRUE(pump());
    EXPECT_FALSE(net->getIsNetResult());
    EXPECT_EQ(net->getDownloadData().size(), 9u);
}

TEST_F(NetComFlowTest, ServerUrlComesFromTheSetterWithoutATrailingSlash)
{
    // Paths are appended with their own leading slash, so a kept trailing one would make the
    // request "//common/mode".
    net->setServerUrl(m_Server->baseUrl() + "/");
    EXPECT_EQ(net->getServerUrl(), m_Server->baseUrl());
    ASSERT_TRUE(net->getCmServerStatus());
    ASSERT_TRUE(pump());
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/common/mode"}));
    EXPECT_TRUE(net->getIsNetResult());
    EXPECT_FALSE(net->getIsServerMainte());
}

} // namespace

namespace {

// The development aid that answers from fixed test data, without the network.
TEST_F(NetComFlowTest, OfflineAnswersComeFromTheTestTable)
{
    // Hero 81 gets a weapon and an armor number here, and the first rental offer below must show
    // the same two, 5001 and 1001.
    FakeMaster master;
    master.addHero(81, 1, 1).weaponNo = 5001;
    master.heroes[81].armorNo = 1001;
    master.addHero(26, 1, 1);
    master.settingInfo.heroMaxNo = 3;
    MasterLookup::install(&master);
    // master is a local whose address the lookup holds. This guard is declared after it and so is
    // destroyed before it, also when an ASSERT leaves the test early.
    struct Uninstall {
        ~Uninstall() { MasterLookup::install(nullptr); }
    } uninstall;
    // A fixed clock makes the computed end date predictable: the second offer ends at 11000, which
    // is 10000 seconds after this 1000.
    setNetTimeSource([] { return 1000LL; });
    auto offline = [&](const std::string& path) {
        auto* request = new engine::HttpRequest();
        request->setUrl(net->getServerUrl() + path);
        // sendOfflineTest() is called directly, so the in-flight flag of a normal send is raised
        // by hand. The check at the end then shows that the offline path lowers it.
        net->setNetProcessForTest(true);
        net->sendOfflineTest(request);
        request->release();
        EXPECT_TRUE(net->getIsNetResult()) << path;
        EXPECT_FALSE(net->getIsNetProcess()) << path;
    };

    offline("/common/version");
    EXPECT_EQ(net->getAppNewVersion(), "1.0.0");
    EXPECT_EQ(net->getPackageVersion(), 1);
    offline("/common/mode");
    EXPECT_FALSE(net->getIsServerMainte());
    offline("/common/date");
    EXPECT_EQ(net->getServerDate(), "2014-08-15 00:05:31");
    offline("/user/login");
    EXPECT_TRUE(net->hasToken());
    // A value to overwrite: the 0 read after /user/get shows that the offline record really
    // replaced the gold.
    pd->setValGold(500);
    offline("/user/get");
    EXPECT_EQ(pd->getUserID(), "TestUser");
    EXPECT_EQ(pd->getMyHeroID(), "TestMyHeroID");
    EXPECT_EQ(pd->getValLevel(), 1);
    EXPECT_EQ(pd->getValGold(), 0u);

    offline("/rental/list");
    const auto offer = net->getRentalHeroList();
    ASSERT_EQ(offer.size(), 2u);
    EXPECT_EQ(offer[0].trnHeroId, "TestRentalHero1");
    EXPECT_EQ(offer[0].weaponId, 5001); // the master hero's own equipment
    EXPECT_EQ(offer[0].armorId, 1001);
    EXPECT_EQ(offer[1].heroId, 26);
    EXPECT_EQ(offer[1].rentalEndDate, 11000);
    EXPECT_EQ(offer[1].gem, 100);
    offline("/rental/end");
    EXPECT_FALSE(net->getRentalStatus().isRental);
    EXPECT_EQ(net->getRentalStatus().rentalEndDate, "2015-08-15 00:05:31");

    offline("/friend/list");
    ASSERT_EQ(net->getReceiveFriend().size(), 1u);
    EXPECT_EQ(net->getRequestFriend()[0].userId, "TestFriendUserID");
    EXPECT_EQ(net->getMyFriend()[0].hero.heroId, 5);
    offline("/friend/attendant");
    const auto helpers = net->getQuestUseFriend();
    ASSERT_EQ(helpers.size(), 3u);
    EXPECT_EQ(helpers[2].userId, "TestFriendUserID:3");
    EXPECT_EQ(helpers[2].name, "フレ3");
    EXPECT_EQ(helpers[2].hero.heroId, 3);
    offline("/friend/search");
    EXPECT_EQ(net->getFriendDetail().userId, "TestFriendUserId");

    // Any other address only reports success.
    const std::string before = playdataSnapshot();
    offline("/shop/item/buy");
    EXPECT_EQ(playdataSnapshot(), before);
    // Nothing in this test contacted the server, not even for the log-in, whose token came from
    // the offline answer.
    EXPECT_TRUE(m_Server->paths().empty());
}

} // namespace
