/*
 * Sends requests through the HTTP client to a real server on the loopback interface, or to a
 * script, and checks what comes back and when. Transfers finish on their own time, but callbacks
 * run only while the test drains the main queue; there each answer is copied into m_Delivered,
 * which the tests then inspect. The server keeps its own record of what reached it, guarded by a
 * mutex because its handlers run on other threads. Client and queue are shared by the whole
 * process, so the fixture resets both around each test.
 */
#include "engine/HttpClient.h"
#include "engine/HttpResponse.h"
#include "engine/MainQueue.h"
#include "support/DroppingProxy.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::MainQueue;

namespace {

// Starts with the zero byte, so a body treated as a C string anywhere on the way would arrive
// empty.
std::string allBytes()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

// A copy of what a handler was given, since the server's request object does not outlive the
// handler.
struct SeenRequest {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;
};

// A loopback server: /echo answers with the body it got, /status/<n> answers with code n,
// /slow holds the answer until released or 3 s pass, /bytes/<n> answers n bytes with their length,
// /endless streams chunks until the client gives up.
class LoopbackServer {
public:
    LoopbackServer()
    {
        m_Server.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content(request.body, "application/octet-stream");
        });
        m_Server.Get("/file", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content("zip-bytes", "application/zip");
        });
        m_Server.Post(R"(/status/(\d+))",
                      [this](const httplib::Request& request, httplib::Response& response) {
                          record(request);
                          // The captured digits become the code: /status/404 answers 404.
                          response.status = std::stoi(request.matches[1]);
                          response.set_content("boom", "text/plain");
                      });
        m_Server.Post(
            "/slow",
            [this](const httplib::Request& request, httplib::Response& response) {
                // Recorded before the lock is taken: record() locks the same mutex, which is not
                // recursive.
                record(request);
                std::unique_lock lock(m_Mutex);
                // The wait gives the mutex up, so other handlers and seen() carry on while this
                // answer is held back.
                m_Released.wait_for(
                    lock, std::chrono::seconds(3), [this] { return m_Release; });
                response.set_content("late", "text/plain");
            });
        m_Server.Get(R"(/bytes/(\d+))",
                     [](const httplib::Request& request, httplib::Response& response) {
                         response.set_content(std::string(std::stoul(request.matches[1]), 'b'), "application/zip");
                     });
        m_Server.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            // A chunked answer announces no length, so the client can find out that it is too
            // large only by counting what arrives. The stream ends when a write fails or the
            // server is being torn down.
            response.set_chunked_content_provider("application/zip", [this](size_t, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'e');
                return !released() && sink.write(chunk.data(), chunk.size());
            });
        });
        m_Server.set_tcp_nodelay(true); // else Nagle and delayed acks cost ~25 ms a round trip
        // Bound before the thread starts, so the port is known to url() as soon as the constructor
        // returns.
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        // Waits for the accept loop, so that a test may send, and the destructor may stop the
        // server, right after construction.
        while (!m_Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        {
            // The flag is set under the mutex, so a /slow handler about to wait cannot miss it.
            // Without this release, the shutdown below would have to sit out a held answer of up
            // to 3 s, and /endless would go on streaming.
            std::lock_guard lock(m_Mutex);
            m_Release = true;
        }
        m_Released.notify_all();
        m_Server.stop();
        m_Thread.join();
    }
    int port() const { return m_Port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    // Returns a copy, as handlers may still be adding entries while the test reads.
    std::vector<SeenRequest> seen()
    {
        std::lock_guard lock(m_Mutex);
        return m_Seen;
    }

private:
    bool released()
    {
        std::lock_guard lock(m_Mutex);
        return m_Release;
    }
    // Runs on the server's threads; the caller must not hold m_Mutex.
    void record(const httplib::Request& request)
    {
        std::lock_guard lock(m_Mutex);
        m_Seen.push_back({request.method, request.path, request.body, request.headers});
    }

    httplib::Server m_Server;
    int m_Port = 0;
    std::thread m_Thread;
    // Guards m_Release and m_Seen.
    std::mutex m_Mutex;
    std::condition_variable m_Released;
    bool m_Release = false;
    std::vector<SeenRequest> m_Seen;
};

// A port nothing listens on: bound once to learn a free number, then closed.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Copied out of the response inside the callback, so the checks never touch a response after its
// callback has returned. The code starts at -1 to stand apart from the 0 of a transfer that got no
// answer.
struct Delivered {
    bool succeeded = false;
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    std::string url;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainQueue::shared().clear();
        HttpClient::destroyInstance();
    }
    void TearDown() override
    {
        // The client goes first, so a completion it posted before ending is swept out by the
        // clear. Both happen before the server member is destroyed.
        HttpClient::destroyInstance();
        MainQueue::shared().clear();
    }

    // Sends a request and releases the local reference at once, as the game does.
    void send(HttpRequest::Method method, const std::string& url, const std::string& body = {},
              const std::vector<std::string>& headers = {}, const std::string& tag = "2900001")
    {
        auto* request = new HttpRequest();
        request->setMethod(method);
        request->setUrl(url);
        request->setBody(body);
        request->setHeaders(headers);
        request->setTag(tag);
        // Captures the fixture, which holds because TearDown destroys the client before the
        // fixture goes away.
        request->setCallback([this](HttpClient*, HttpResponse* response) { record(response); });
        HttpClient::getInstance()->send(request);
        // From here on the request lives only by the reference the client took in send.
        request->release();
    }
    void record(HttpResponse* response)
    {
        m_Delivered.push_back({response->succeeded(), response->getResponseCode(), response->getBodyText(),
                               response->getErrorText(), response->getRequest()->getTag(),
                               response->getRequest()->getUrl()});
    }
    // Drains as frames would until `count` completions arrived (bounded: 10 s of 1 ms frames).
    void drainUntil(size_t count)
    {
        // Stops at the first drain that reaches the count. The check after the loop is for
        // equality, so one completion too many fails just as a missing one does.
        for (int frame = 0; frame < 10000 && m_Delivered.size() < count; ++frame) {
            MainQueue::shared().drain();
            if (m_Delivered.size() < count)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(m_Delivered.size(), count);
    }

    LoopbackServer m_Server;
    std::vector<Delivered> m_Delivered;
};

TEST_F(HttpClientTest, PostAndGetCarryEveryByteValueAndTheHeadersBothWays)
{
    const std::string bytes = allBytes();
    send(HttpRequest::Method::Post, m_Server.url("/echo"), bytes, {"X-Probe: one"}, "2900001");
    // Waiting here fixes the order: index 0 is the POST and index 1 the GET, both in m_Delivered
    // and in the server's record.
    drainUntil(1);
    send(HttpRequest::Method::Get, m_Server.url("/file"), {}, {"Content-Type: application/zip;"}, "2900002");
    drainUntil(2);

    ASSERT_TRUE(m_Delivered[0].succeeded) << m_Delivered[0].error;
    EXPECT_EQ(m_Delivered[0].code, 200);
    EXPECT_EQ(m_Delivered[0].body, bytes);
    EXPECT_EQ(m_Delivered[0].tag, "2900001");
    EXPECT_TRUE(m_Delivered[1].succeeded);
    EXPECT_EQ(m_Delivered[1].body, "zip-bytes");
    EXPECT_EQ(m_Delivered[1].tag, "2900002");
    EXPECT_TRUE(m_Delivered[0].error.empty());

    const auto seen = m_Server.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, bytes);
    EXPECT_EQ(seen[0].headers.find("X-Probe")->second, "one");
    EXPECT_EQ(seen[1].method, "GET");
    // The trailing semicolon must survive: the header line is sent as given, not tidied up.
    EXPECT_EQ(seen[1].headers.find("Content-Type")->second, "application/zip;");

    // The client's own log keeps requests after they complete, with method, URL, body, headers and
    // tag.
    const auto& log = HttpClient::getInstance()->getSentRequests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, HttpRequest::Method::Post);
    EXPECT_EQ(log[0].url, m_Server.url("/echo"));
    EXPECT_EQ(std::string(log[0].body.begin(), log[0].body.end()), bytes);
    EXPECT_EQ(log[0].headers, std::vector<std::string>{"X-Probe: one"});
    EXPECT_EQ(log[1].method, HttpRequest::Method::Get);
    EXPECT_EQ(log[1].tag, "2900002");
}

TEST_F(HttpClientTest, FailuresCompleteAsFailedTransfers)
{
    // Far below the 3 s that /slow holds its answer, so that request is sure to time out.
    HttpClient::getInstance()->setTotalTimeoutMs(300);
    send(HttpRequest::Method::Post, m_Server.url("/status/500"), "x");
    send(HttpRequest::Method::Post, m_Server.url("/status/404"), "x");
    send(HttpRequest::Method::Post, m_Server.url("/slow"), "x");
    send(HttpRequest::Method::Post, "http://127.0.0.1:" + std::to_string(closedPort()) + "/echo", "x");
    drainUntil(4);

    // The four transfers may end in any order, so the answers are looked up by URL and not by
    // position.
    std::map<std::string, Delivered> byUrl;
    for (const auto& delivered : m_Delivered)
        byUrl[delivered.url] = delivered;
    // A non-2xx answer is a completed transfer that keeps its code and body but reads as failed.
    for (const char* path : {"/status/500", "/status/404"}) {
        const auto& answer = byUrl.at(m_Server.url(path));
        EXPECT_FALSE(answer.succeeded) << path;
        // The prefix /status/ is 8 characters long, so what follows it is the expected code: 500
        // or 404.
        EXPECT_EQ(answer.code, std::stol(std::string(path).substr(8))) << path;
        EXPECT_EQ(answer.body, "boom");
        EXPECT_FALSE(answer.error.empty());
    }
    const auto& slow = byUrl.at(m_Server.url("/slow"));
    EXPECT_FALSE(slow.succeeded);
    EXPECT_EQ(slow.code, 0);
    EXPECT_TRUE(slow.error.find("timed out") != std::string::npos || slow.error.find("Timeout") != std::string::npos)
        << slow.error;
    // The closed port was picked inside the send call and not kept, so its answer is found by
    // path; no other request of this test uses /echo.
    for (const auto& delivered : m_Delivered) {
        if (delivered.url.find("/echo") != std::string::npos) {
            EXPECT_FALSE(delivered.succeeded);
            EXPECT_EQ(delivered.code, 0);
            EXPECT_FALSE(delivered.error.empty());
        }
    }
    // Failed transfers leave the in-flight count too, timeouts and refused connections included.
    EXPECT_EQ(HttpClient::getInstance()->getInFlightCount(), 0u);
}

TEST_F(HttpClientTest, AnAnswerBeyondTheMaximumSizeFailsAndKeepsNothing)
{
    auto* client = HttpClient::getInstance();
    // 1 << 20 is 1048576, the number the error text is expected to name below.
    constexpr size_t limit = 1u << 20;
    client->setMaxAnswerBytes(limit);
    // Generous, so that /endless is ended by the size limit and not by the timeout.
    client->setTotalTimeoutMs(20000);
    // The limit is inclusive: exactly 1048576 bytes pass and one more is refused. /endless covers
    // an answer whose size is not known beforehand.
    send(HttpRequest::Method::Get, m_Server.url("/bytes/" + std::to_string(limit)));
    send(HttpRequest::Method::Get, m_Server.url("/bytes/" + std::to_string(limit + 1)));
    send(HttpRequest::Method::Get, m_Server.url("/endless"));
    drainUntil(3);

    std::map<std::string, Delivered> byUrl;
    for (const auto& delivered : m_Delivered)
        byUrl[delivered.url] = delivered;
    const auto& exact = byUrl.at(m_Server.url("/bytes/" + std::to_string(limit)));
    EXPECT_TRUE(exact.succeeded) << exact.error;
    EXPECT_EQ(exact.body.size(), limit);
    for (const std::string& path : {"/bytes/" + std::to_string(limit + 1), std::string("/endless")}) {
        const auto& refused = byUrl.at(m_Server.url(path));
        EXPECT_FALSE(refused.succeeded) << path;
        // Not even the part that fitted is handed over, so a caller cannot mistake it for a whole
        // answer.
        EXPECT_TRUE(refused.body.empty()) << path << ": " << refused.body.size() << " bytes kept";
        EXPECT_NE(refused.error.find("larger than 1048576 bytes"), std::string::npos) << path << ": " << refused.error;
    }
}

TEST_F(HttpClientTest, CompletionsArriveOnlyInADrainAndAHandlerMaySendTheNext)
{
    auto* client = HttpClient::getInstance();
    auto* first = new HttpRequest();
    first->setMethod(HttpRequest::Method::Post);
    first->setUrl(m_Server.url("/echo"));
    first->setBody("one");
    first->setCallback([this](HttpClient* from, HttpResponse* response) {
        EXPECT_EQ(from, HttpClient::getInstance());
        record(response);
        // Sent from inside a callback, and so in the middle of a drain; the client has to accept a
        // new request there.
        send(HttpRequest::Method::Post, m_Server.url("/echo"), "two");
        EXPECT_EQ(m_Delivered.size(), 1u); // the chained request is not answered inside send
    });
    client->send(first);
    first->release();
    EXPECT_TRUE(m_Delivered.empty());
    // A request counts as in flight until its completion has been drained, not just until the
    // server has answered.
    EXPECT_EQ(client->getInFlightCount(), 1u);

    // Without drains nothing is delivered, however long the answer has been waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(m_Delivered.empty());

    drainUntil(2);
    EXPECT_EQ(m_Delivered[0].body, "one");
    EXPECT_EQ(m_Delivered[1].body, "two");
    EXPECT_EQ(client->getInFlightCount(), 0u);
}

TEST_F(HttpClientTest, SynchronousDeliveryAnswersInTheNextDrain)
{
    auto* client = HttpClient::getInstance();
    client->setSynchronousDelivery(true);
    // Counts the answers so far and doubles as the next body, so the bodies run 0, 1, 2.
    int chained = 0;
    // Needs a name so that the callback can send again. It is captured by reference, so the chain
    // has to end before the test returns; it stops after the third answer.
    std::function<void()> sendNext = [&] {
        auto* request = new HttpRequest();
        request->setMethod(HttpRequest::Method::Post);
        request->setUrl(m_Server.url("/echo"));
        request->setBody(std::to_string(chained));
        request->setCallback([&, this](HttpClient*, HttpResponse* response) {
            record(response);
            if (++chained < 3)
                sendNext();
        });
        client->send(request);
        request->release();
    };
    sendNext();
    // One answer per drain, each in the drain right after its send: frame counts are exact.
    for (size_t frame = 1; frame <= 3; ++frame) {
        MainQueue::shared().drain();
        ASSERT_EQ(m_Delivered.size(), frame);
        EXPECT_EQ(m_Delivered.back().body, std::to_string(frame - 1));
    }
    // A fourth drain finds nothing to wait for and delivers nothing.
    MainQueue::shared().drain();
    EXPECT_EQ(m_Delivered.size(), 3u);

    client->setSynchronousDelivery(false);
    EXPECT_FALSE(client->isSynchronousDelivery());
}

TEST_F(HttpClientTest, DestroyWhileATransferRunsJoinsAndNeverCallsBack)
{
    // Taken while no client exists, so that the client and its requests show up as a difference if
    // they are not let go.
    const int64_t liveBefore = engine::Ref::liveObjectCount();
    // In this mode a drain waits for transfers under way, so the drains after the destroy also
    // show that this waiting went with the client.
    HttpClient::getInstance()->setSynchronousDelivery(true);
    send(HttpRequest::Method::Post, m_Server.url("/slow"), "x");
    send(HttpRequest::Method::Post, m_Server.url("/echo"), "y");
    // Give the transfers time to reach the server, then tear down mid-transfer.
    for (int wait = 0; wait < 2000 && m_Server.seen().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    HttpClient::destroyInstance();
    EXPECT_EQ(engine::Ref::liveObjectCount(), liveBefore); // the client let go of its requests
    for (int frame = 0; frame < 5; ++frame)
        MainQueue::shared().drain(); // no hook left to wait in, no completion to deliver
    EXPECT_TRUE(m_Delivered.empty());
}

TEST_F(HttpClientTest, ACallbackMayDestroyTheClientAndLaterCompletionsAreDropped)
{
    const int64_t liveBefore = engine::Ref::liveObjectCount();
    auto* client = HttpClient::getInstance();
    // Makes one drain wait for both transfers, which brings both completions into it.
    client->setSynchronousDelivery(true);
    for (const char* body : {"first", "second"}) {
        auto* request = new HttpRequest();
        request->setMethod(HttpRequest::Method::Post);
        request->setUrl(m_Server.url("/echo"));
        request->setBody(body);
        request->setCallback([this](HttpClient*, HttpResponse* response) {
            record(response);
            // The client pointer held by the test is stale from here on; the later request goes
            // through getInstance, which makes a new one.
            HttpClient::destroyInstance(); // as the API client does when it shuts down
        });
        client->send(request);
        request->release();
    }
    // Both transfers finish before the drain runs their completions (in whichever order they
    // ended): the first callback tears the client down, so the other completion of the same
    // drain finds nothing to call.
    MainQueue::shared().drain();
    ASSERT_EQ(m_Delivered.size(), 1u);
    EXPECT_TRUE(m_Delivered[0].body == "first" || m_Delivered[0].body == "second") << m_Delivered[0].body;
    MainQueue::shared().drain();
    EXPECT_EQ(m_Delivered.size(), 1u);
    // The request whose callback was dropped has to be released as well, or the count would stay
    // higher.
    EXPECT_EQ(engine::Ref::liveObjectCount(), liveBefore);
    // A fresh client works afterwards.
    send(HttpRequest::Method::Post, m_Server.url("/echo"), "third");
    drainUntil(2);
    EXPECT_EQ(m_Delivered[1].body, "third");
}

// curl by itself sends a request again on a new connection when a reused one drops before the
// answer; for a POST the server may already have applied it, so the transfer fails instead.
TEST_F(HttpClientTest, APostWhoseAnswerIsLostOnAReusedConnectionFailsAndIsSentOnce)
{
    testing_support::DroppingProxy proxy(m_Server.port());
    const std::string echo = proxy.baseUrl() + "/echo";
    // Opens the connection that the next request reuses; the case under test needs one that has
    // already carried an answer.
    send(HttpRequest::Method::Post, echo, "one");
    drainUntil(1);
    ASSERT_TRUE(m_Delivered[0].succeeded) << m_Delivered[0].error;

    proxy.dropAnswerOf("/echo");
    send(HttpRequest::Method::Post, echo, "two");
    drainUntil(2);
    // Guards the setup: on a fresh connection the loss would not be the case this test is about.
    EXPECT_EQ(proxy.droppedOnConnection(), 1) << "the lost answer came on the reused connection";
    EXPECT_EQ(proxy.answersDropped(), 1);
    EXPECT_FALSE(m_Delivered[1].succeeded);
    EXPECT_EQ(m_Delivered[1].error, "connection lost before the answer; the request is not sent again");

    // The game's own next request goes out on a new connection and is answered.
    send(HttpRequest::Method::Post, echo, "three");
    drainUntil(3);
    EXPECT_TRUE(m_Delivered[2].succeeded) << m_Delivered[2].error;

    // The server did get "two", so its answer was lost and not the request. A silent resend would
    // list it twice.
    std::vector<std::string> bodies;
    for (const auto& seen : m_Server.seen())
        bodies.push_back(seen.body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(HttpClientTest, ScriptedAnswersFollowTheirFrameCounts)
{
    auto* client = HttpClient::getInstance();
    // The script sees each request as it is sent and picks an answer by the end of its URL. The
    // host name stands for no real server, since all four requests below match a branch.
    client->setScript([](const HttpClient::SentRequest& sent) -> std::optional<HttpClient::FrameScriptedAnswer> {
        HttpClient::FrameScriptedAnswer answer;
        if (sent.url.ends_with("/later")) {
            answer.body = "later";
            // Counted in drains: due in the third one after the send. The negative count below
            // means no answer at all.
            answer.afterFrames = 3;
        } else if (sent.url.ends_with("/never")) {
            answer.afterFrames = -1;
        } else if (sent.url.ends_with("/broken")) {
            answer.transportFailed = true;
            answer.errorText = "Connection reset";
        } else if (sent.url.ends_with("/denied")) {
            answer.responseCode = 403;
        } else {
            return std::nullopt;
        }
        return answer;
    });
    send(HttpRequest::Method::Post, "http://scripted/later");
    send(HttpRequest::Method::Post, "http://scripted/never");
    send(HttpRequest::Method::Post, "http://scripted/broken");
    send(HttpRequest::Method::Post, "http://scripted/denied");

    MainQueue::shared().drain();
    // The two answers without a frame count arrive in the first drain, in the order they were
    // sent. A transport failure has code 0, while the 403 keeps its code but still reads as
    // failed.
    ASSERT_EQ(m_Delivered.size(), 2u);
    EXPECT_FALSE(m_Delivered[0].succeeded);
    EXPECT_EQ(m_Delivered[0].error, "Connection reset");
    EXPECT_EQ(m_Delivered[0].code, 0);
    EXPECT_FALSE(m_Delivered[1].succeeded);
    EXPECT_EQ(m_Delivered[1].code, 403);

    MainQueue::shared().drain();
    // The second drain brings nothing, and the third brings the answer set to 3 frames.
    EXPECT_EQ(m_Delivered.size(), 2u);
    MainQueue::shared().drain();
    ASSERT_EQ(m_Delivered.size(), 3u);
    EXPECT_TRUE(m_Delivered[2].succeeded);
    EXPECT_EQ(m_Delivered[2].body, "later");

    for (int frame = 0; frame < 10; ++frame)
        MainQueue::shared().drain();
    EXPECT_EQ(m_Delivered.size(), 3u);
    EXPECT_EQ(client->getInFlightCount(), 1u); // the unanswered one
    // Scripted requests are logged like real ones, the unanswered one included.
    EXPECT_EQ(client->getSentRequests().size(), 4u);
}

} // namespace
