// The local game server under hostile or endless use: what it keeps stays bounded, requests it
// cannot take get a clear refusal, and clients that stall do not hold up the others.

#include "gameserver/GameServer.h"
#include "gameserver/Routes.h"
#include "support/RawConnection.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using gameserver::GameServer;

namespace {

namespace fs = std::filesystem;

// Status stays 0 until an answer has been read, which equals no HTTP status.
struct RawAnswer {
    int status = 0;
    std::string body;
};

// Sends the bytes exactly as given, since an HTTP library would not produce most of the malformed
// requests needed here. The body is everything after the first blank line, whose four characters
// are skipped; without a blank line it is empty.
RawAnswer exchange(int port, const std::string& request)
{
    RawConnection connection(port);
    EXPECT_TRUE(connection.send(request));
    const std::string answer = connection.receiveAll();
    RawAnswer parsed;
    parsed.status = RawConnection::statusOf(answer);
    const size_t bodyStart = answer.find("\r\n\r\n");
    parsed.body = bodyStart == std::string::npos ? std::string() : answer.substr(bodyStart + 4);
    return parsed;
}

// Route rules are tested through handle(), without a socket; tests about connections, headers and
// body sizes use the port. Both reach the same server, started afresh for each test.
class GameServerLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_Packages);
        m_Server = std::make_unique<GameServer>(GameServer::Options{"", m_Packages.string(), 1700000000});
        ASSERT_TRUE(m_Server->start());
    }
    void TearDown() override
    {
        // The server goes first, so nothing can still be reading the folder when it is removed.
        m_Server.reset();
        fs::remove_all(m_Packages);
    }

    // Passes the request straight to the server's handling code. The JSON is put into the form
    // value unescaped, so it must not contain form characters of its own.
    rapidjson::Document handle(const std::string& path, const std::string& json)
    {
        const auto reply = m_Server->handle("POST", path, "json_data=" + json);
        rapidjson::Document document;
        document.Parse(reply.body.c_str());
        return document;
    }
    // Registers before each login; a device already known may register again, so the same id can
    // be logged in repeatedly. A refused login gives an empty token.
    std::string logIn(const std::string& uuid)
    {
        handle("/user/save", R"({"uuid":")" + uuid + R"("})");
        auto answer = handle("/user/login", R"({"uuid":")" + uuid + R"("})");
        return answer["results"].HasMember("token") ? answer["results"]["token"].GetString() : "";
    }
    bool tokenWorks(const std::string& token) { return status("/user/get", R"({"token":")" + token + R"("})") == "OK"; }
    // An empty text means an answer without a status, which no test mistakes for "OK" or "NG".
    std::string status(const std::string& path, const std::string& json)
    {
        const auto answer = handle(path, json);
        return answer.IsObject() && answer.HasMember("status") ? answer["status"].GetString() : "";
    }
    // Looks the device up before indexing, because operator[] would add an unknown one to the map.
    // An unknown device gives -1, which differs from an empty purse.
    int gems(const std::string& uuid)
    {
        int held = -1;
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            held = users.count(uuid) ? users[uuid].gem : -1;
        });
        return held;
    }

    // The process id keeps test processes running at the same time from sharing, and deleting, one
    // folder.
    fs::path m_Packages = fs::temp_directory_path() / ("gs-limits-" + std::to_string(::getpid()));
    std::unique_ptr<GameServer> m_Server;
};

TEST_F(GameServerLimitsTest, TheRequestLogKeepsARecentWindowOfCutBodies)
{
    httplib::Client client("127.0.0.1", m_Server->port());
    // Without this, small writes may wait for the other side's acknowledgement, which adds up over
    // a thousand requests.
    client.set_tcp_nodelay(true);
    // The growth is measured from here, so bytes the log already counts do not matter.
    const size_t before = m_Server->requestLogBytes();
    // A thousand of these are 62.5 MiB, and the log has two texts per request, the body and its
    // json_data value, hence the doubled figure below.
    const std::string body = "json_data=" + std::string(64 * 1024, 'x');
    // The number in the path shows afterwards which requests are left. Only the arrival of an
    // answer is checked here, not its status.
    for (int i = 0; i < 1000; ++i) {
        auto answer = client.Post("/common/mode/" + std::to_string(i), body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(answer) << i;
    }
    // 1,000 bodies of 64 KiB went through (125 MiB kept in full); the log holds a few megabytes at most.
    EXPECT_LT(m_Server->requestLogBytes() - before, size_t(4) << 20);
    const auto seen = m_Server->requests();
    // Fatal, since front() and back() need a filled list. The next two checks pin both ends: the
    // newest request is there and exactly the oldest were dropped, so a window of 200 would start
    // at number 800.
    ASSERT_EQ(seen.size(), GameServer::kMaxSeenRequests);
    EXPECT_EQ(seen.back().path, "/common/mode/999");
    EXPECT_EQ(seen.front().path, "/common/mode/" + std::to_string(1000 - GameServer::kMaxSeenRequests));
    // The body is cut with its "json_data=" prefix counted in, while jsonData has the full cut
    // length of its own. It is therefore taken from the whole body; taken from the cut one it
    // would be ten characters short.
    EXPECT_EQ(seen.back().body, body.substr(0, gameserver::SeenRequest::kSeenBodyBytes));
    EXPECT_EQ(seen.back().jsonData, std::string(gameserver::SeenRequest::kSeenBodyBytes, 'x'));

    m_Server->clearRequests();
    // Exactly zero: the count must follow removals as well as additions.
    EXPECT_EQ(m_Server->requestLogBytes(), 0u);
}

TEST_F(GameServerLimitsTest, TokensAreRandomHexAndOnlyTheMostRecentOnesStayValid)
{
    const std::string first = logIn("device-1");
    // A 'T' and 32 hexadecimal digits, that is 128 bits. Fatal because the next line reads the
    // first character.
    ASSERT_EQ(first.size(), 33u);
    EXPECT_EQ(first[0], 'T');
    // The search starts at index 1 to pass over the 'T', which is no hexadecimal digit.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef", 1), std::string::npos) << first;
    std::set<std::string> tokens{first};
    std::string last;
    // With the first login this makes one token more than are kept, so exactly the first has to
    // give way.
    for (size_t i = 0; i < gameserver::ServerWorld::kMaxTokens; ++i) {
        last = logIn("device-1");
        tokens.insert(last);
    }
    EXPECT_EQ(tokens.size(), gameserver::ServerWorld::kMaxTokens + 1); // never the same twice
    EXPECT_FALSE(tokenWorks(first));                                   // the oldest gave way
    EXPECT_TRUE(tokenWorks(last));
}

TEST_F(GameServerLimitsTest, TutorialProgressKeepsEachIdOnceInTheOrderFirstSaved)
{
    const std::string token = logIn("device-2");
    std::string progress;
    constexpr int kIds = 50000;
    // Ids are sent from high to low, so a server that sorted them would fail the order checks
    // below.
    for (int id = kIds; id > 0; --id)
        progress += R"({"progressId":")" + std::to_string(id) + R"("},)";
    // Neither entry may lengthen the list: 7 is in it already, and 0 is not kept as a step.
    progress += R"({"progressId":"7"},{"progressId":"0"})";
    const auto saved = handle("/etc/tutorial/save", R"({"token":")" + token + R"(","progress":[)" + progress + "]}");
    EXPECT_STREQ(saved["status"].GetString(), "OK");
    // A later save holding only a new id adds to the list and does not replace it.
    handle("/etc/tutorial/save", R"({"token":")" + token + R"(","progress":[{"progressId":"50001"}]})");

    auto stored = handle("/etc/tutorial/get", R"({"token":")" + token + R"("})");
    const auto& list = stored["results"]["progress"];
    // 50000 from the first save and one from the second. Fatal because the lines below index up to
    // the last entry.
    ASSERT_EQ(list.Size(), rapidjson::SizeType(kIds + 1));
    EXPECT_STREQ(list[0]["progressId"].GetString(), "50000");
    EXPECT_STREQ(list[kIds - 1]["progressId"].GetString(), "1");
    EXPECT_STREQ(list[kIds]["progressId"].GetString(), "50001");
}

TEST_F(GameServerLimitsTest, RequestsItCannotTakeGetAClearRefusal)
{
    // The file exists so that a name cut at the zero byte would find it; a plain "not found" would
    // prove less.
    std::ofstream(m_Packages / "UI.zip", std::ios::binary) << "PK";
    // Has no closing blank line, so each case can add headers before ending them.
    const std::string head = "POST /common/mode HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    // Each case expects its own status, so the refusals can be told apart and are not one general
    // error.
    const struct {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"body without a length", head + "Content-Type: application/x-www-form-urlencoded\r\n\r\njson_data=%7B%7D",
         411},
        {"multipart body",
         head + "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 44\r\n\r\n"
                "--b\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b--",
         415},
        {"package name with a zero byte",
         "GET /public/package/UI.zip%00.txt HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        const auto answer = exchange(m_Server->port(), c.request);
        EXPECT_EQ(answer.status, c.status) << c.name;
        // A refusal must carry some text, yet not "OK" anywhere in it, so it cannot be read as a
        // successful answer.
        EXPECT_FALSE(answer.body.empty()) << c.name;
        EXPECT_EQ(answer.body.find("OK"), std::string::npos) << c.name << ": " << answer.body;
    }
    // The body-less POST of the mode and date requests is answered as ever.
    const auto normal = exchange(m_Server->port(), head + "Content-Length: 0\r\n\r\n");
    EXPECT_EQ(normal.status, 200);
    EXPECT_NE(normal.body.find(R"("status":"OK")"), std::string::npos) << normal.body;
}

TEST_F(GameServerLimitsTest, StalledConnectionsDoNotHoldUpOtherClients)
{
    // Holding the connections here keeps them open until the test ends.
    std::vector<std::unique_ptr<RawConnection>> stalled;
    // The even ones never send the blank line that ends the headers; the odd ones announce 100
    // bytes and send ten. Each leaves the server waiting for more.
    for (int i = 0; i < 20; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(m_Server->port()));
        // Half stop inside the headers, half inside the body.
        ASSERT_TRUE(stalled.back()->send(i % 2 == 0 ? std::string("POST /common/mode HTTP/1.1\r\nHost: x\r\n")
                                                    : std::string("POST /common/mode HTTP/1.1\r\nHost: x\r\n"
                                                                  "Content-Length: 100\r\n\r\njson_data=")));
    }
    httplib::Client client("127.0.0.1", m_Server->port());
    client.set_read_timeout(2, 0); // well inside the server's read time-out that frees the stalled ones
    auto answer = client.Post("/common/date", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find(R"("status":"OK")"), std::string::npos);
}

TEST_F(GameServerLimitsTest, ABodyLargerThanAnyRequestOfTheGameIsRefusedUnread)
{
    const std::string head = "POST /common/mode HTTP/1.1\r\nHost: localhost\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n";
    // 64 KiB is 10000 in hexadecimal, the form in which chunked encoding writes the size line, so
    // this length and that line must change together.
    const std::string chunk = std::string(64 * 1024, 'x');
    std::string chunked;
    // The test is "less or equal", so the chunks together always exceed the limit. No closing zero
    // chunk follows: the refusal has to come from the running sum, not from the end of the body.
    for (size_t sent = 0; sent <= GameServer::kMaxBodyBytes; sent += chunk.size())
        chunked += "10000\r\n" + chunk + "\r\n";
    const struct {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        // Only the first bytes of 5 MB are sent: the answer comes without the rest.
        {"5 MB announced", head + "Content-Length: 5000000\r\n\r\njson_data=", 413},
        {"one byte above the limit",
         head + "Content-Length: " + std::to_string(GameServer::kMaxBodyBytes + 1) + "\r\n\r\n", 413},
        {"a length past 64 bits", head + "Content-Length: 99999999999999999999\r\n\r\n", 413},
        {"a length that is no number", head + "Content-Length: 12x\r\n\r\n", 400},
        {"chunks adding up past the limit", head + "Transfer-Encoding: chunked\r\n\r\n" + chunked, 413},
    };
    for (const auto& c : cases) {
        // The time shows that the refusal does not wait for bytes that never come, as several
        // cases announce far more than they send.
        const auto started = std::chrono::steady_clock::now();
        const auto answer = exchange(m_Server->port(), c.request);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << c.name;
    }
    // A large body the game could send still goes through whole.
    httplib::Client client("127.0.0.1", m_Server->port());
    // Half the longest accepted save text, so the request stays under the body limit with its
    // wrapping.
    const std::string data = std::string(gameserver::ServerWorld::kMaxSaveTextBytes / 2, 'd');
    auto answer =
        client.Post("/common/mode", "json_data={\"data\":\"" + data + "\"}", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST_F(GameServerLimitsTest, SixtySlowConnectionsDoNotStopItAnsweringOthers)
{
    // Each sends its request a byte at a time, well inside the silence a single read allows.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // One byte each leaves even the request line unfinished.
    for (int i = 0; i < 60; ++i) {
        slow.push_back(std::make_unique<RawConnection>(m_Server->port()));
        ASSERT_TRUE(slow.back()->send("P"));
    }
    // Shared by both threads, hence atomic.
    std::atomic<bool> done{false};
    // Sends one more byte per connection about once a second, for four seconds at most. It wakes
    // every 100 milliseconds to look at the flag, so the join below is quick. Only this thread
    // touches the slow connections while it runs.
    std::thread trickle([&] {
        for (int round = 0; round < 40 && !done; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (round % 10 == 9)
                for (auto& connection : slow)
                    connection->send("O");
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // every slow one holds the server
    httplib::Client client("127.0.0.1", m_Server->port());
    client.set_read_timeout(3, 0); // a generous cap: only a stall misses it
    auto answer = client.Post("/common/date", "", "application/x-www-form-urlencoded");
    // The thread is stopped and joined before the fatal check, because leaving the test with a
    // joinable thread would end the whole process.
    done = true;
    trickle.join();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find(R"("status":"OK")"), std::string::npos);
}

TEST_F(GameServerLimitsTest, NumbersOutOfTheirRangeAreRefusedNotClamped)
{
    const std::string token = logIn("device-3");
    // The starting balance is read, not assumed, and put back before each case.
    const int before = gems("device-3");
    // Amounts are pasted into the JSON as they stand: with inner quotes they are text, without
    // them a bare number, and both forms must keep the same range. 5000000000 fits 64 bits but not
    // an int, "12abc" has a tail, and 2.5 is no whole number. Only INT_MAX is accepted.
    const struct {
        const char* gem;
        const char* status;
    } cases[] = {
        {R"("99999999999999999999")", "NG"},
        {R"("1e999")", "NG"},
        {"99999999999999999999", "NG"},
        {"1e999", "NG"},
        {R"("5000000000")", "NG"},
        {R"("12abc")", "NG"},
        {"2.5", "NG"},
        {R"("2147483647")", "OK"},
    };
    for (const auto& c : cases) {
        // Undoes the previous case, so each balance depends on its own amount alone.
        m_Server->withState(
            [&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) { users["device-3"].gem = before; });
        const std::string json = R"({"token":")" + token + R"(","payment":"1","gem":)" + c.gem + R"(,"kind":"1"})";
        EXPECT_EQ(status("/charge_log/charge", json), c.status) << c.gem;
        // A positive balance plus 2147483647 would pass the range of int; the sum stops at INT_MAX
        // and does not wrap to a negative number.
        EXPECT_EQ(gems("device-3"), std::string(c.status) == "OK" ? INT_MAX : before) << c.gem;
    }
    // Deep inside the body too: nothing of the request is applied.
    const std::string buy =
        R"({"token":")" + token +
        R"(","mileage":"0","gem":"0","items":{"consumes":[{"itemId":"23","itemCount":"99999999999999999999"}]}})";
    EXPECT_EQ(status("/shop/item/buy", buy), "NG");
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        // operator[] gives 0 for an absent item, so this holds whether the entry is missing or was
        // never raised.
        EXPECT_EQ(users["device-3"].consumes[23], 0);
    });
}

TEST_F(GameServerLimitsTest, RegistrationsAndStoredTextsAreBoundedPerDeviceAndInAll)
{
    using gameserver::ServerWorld;
    const std::string token = logIn("device-4");
    // Saves a text of the given length for device-4; the boundary is tried at exactly the limit
    // and one byte above it.
    auto save = [&](size_t bytes) {
        return status("/etc/data/save", R"({"token":")" + token + R"(","data":")" + std::string(bytes, 's') + R"("})");
    };
    // Reads the stored length from the server's state, which shows what was kept after a refusal.
    auto savedBytes = [&](const std::string& uuid) {
        size_t bytes = 0;
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            bytes = users[uuid].savedData.size();
        });
        return bytes;
    };
    EXPECT_EQ(save(ServerWorld::kMaxSaveTextBytes), "OK");
    EXPECT_EQ(save(ServerWorld::kMaxSaveTextBytes + 1), "NG");
    EXPECT_EQ(savedBytes("device-4"), ServerWorld::kMaxSaveTextBytes); // the last accepted text is kept
    // Here and in the next two checks a single byte too many in one field is enough to refuse the
    // request.
    EXPECT_EQ(status("/user/save", R"({"uuid":")" + std::string(ServerWorld::kMaxIdBytes + 1, 'u') + R"("})"), "NG");
    EXPECT_EQ(status("/user/save",
                     R"({"uuid":"long-name","name":")" + std::string(ServerWorld::kMaxNameBytes + 1, 'n') + R"("})"),
              "NG");
    EXPECT_EQ(status("/user/mod", R"({"token":")" + token + R"(","name":"a","mail":")" +
                                      std::string(ServerWorld::kMaxMailBytes + 1, 'm') + R"("})"),
              "NG");

    // In all: full save texts until the store is full.
    size_t devices = 1;
    const std::string full = std::string(ServerWorld::kMaxSaveTextBytes, 'f');
    std::string refusedAt;
    // The bound ends the loop even if no save is ever refused; the text then stays empty and the
    // check below fails. The counter also advances after the refusal, which is why the device's id
    // is remembered instead.
    for (; refusedAt.empty() && devices <= ServerWorld::kMaxStoredTextBytes / ServerWorld::kMaxSaveTextBytes + 1;
         ++devices) {
        const std::string uuid = "filler-" + std::to_string(devices);
        const std::string filler = logIn(uuid);
        // Each filler logs in first, as saving needs a token, and its registration also puts an id
        // into the store.
        if (status("/etc/data/save", R"({"token":")" + filler + R"(","data":")" + full + R"("})") != "OK")
            refusedAt = uuid;
    }
    // device-4's full text and the ids take the room of one.
    EXPECT_EQ(refusedAt,
              "filler-" + std::to_string(ServerWorld::kMaxStoredTextBytes / ServerWorld::kMaxSaveTextBytes - 1));
    // A refused save leaves no part of its text behind.
    EXPECT_EQ(savedBytes(refusedAt), 0u);

    // Devices in all.
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        // The map is filled directly, since registering so many devices would be slow. Each key is
        // new, so the size ends exactly at the limit.
        for (size_t i = users.size(); i < ServerWorld::kMaxDevices; ++i)
            users["placed-" + std::to_string(i)] = gameserver::User{};
    });
    // The limit counts devices, not requests: a new id is refused where a known one is still
    // accepted.
    EXPECT_EQ(status("/user/save", R"({"uuid":"one-too-many"})"), "NG");
    EXPECT_EQ(status("/user/save", R"({"uuid":"device-4"})"), "OK"); // a known device still registers again
}

} // namespace
