// Round-trip cost of the engine's HTTP client against plain libcurl, over loopback.
// Each client iteration sends one POST and drains MainQueue as a frame would (synchronous
// delivery, so the first drain after the send delivers the answer); the baseline makes the same
// POST with one reused curl easy handle on the calling thread. Both talk to the same in-process
// server, so the ratio is the cost of the worker hand-off and the main-thread delivery.
#include "engine/HttpClient.h"
#include "engine/HttpResponse.h"
#include "engine/MainQueue.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int kRequests = 1000;
const std::string kBody = "json_data={\"token\":\"0123456789abcdef\",\"uuid\":\"device\"}";

class Server {
public:
    Server()
    {
        m_Server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "text/plain");
        });
        m_Server.set_tcp_nodelay(true); // else Nagle and delayed acks cost ~25 ms a round trip
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        while (!m_Server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server()
    {
        m_Server.stop();
        m_Thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/echo"; }

private:
    httplib::Server m_Server;
    int m_Port = 0;
    std::thread m_Thread;
};

Server& server()
{
    static Server instance;
    return instance;
}

double g_clientSeconds = 0;
double g_curlSeconds = 0;

void BM_ClientThousandPosts(benchmark::State& state)
{
    const std::string url = server().url();
    auto* client = engine::HttpClient::getInstance();
    client->setSynchronousDelivery(true);
    size_t failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            bool delivered = false;
            auto* request = new engine::HttpRequest();
            request->setMethod(engine::HttpRequest::Method::Post);
            request->setUrl(url);
            request->setBody(kBody);
            request->setCallback([&](engine::HttpClient*, engine::HttpResponse* response) {
                delivered = true;
                failures += response->succeeded() ? 0 : 1;
            });
            client->send(request);
            request->release();
            engine::MainQueue::shared().drain();
            failures += delivered ? 0 : 1;
        }
        g_clientSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        client->clearSentRequests();
    }
    state.counters["us_per_request"] = g_clientSeconds * 1e6 / kRequests;
    state.counters["failures"] = static_cast<double>(failures);
    engine::HttpClient::destroyInstance();
}

size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_PlainCurlThousandPosts(benchmark::State& state)
{
    const std::string url = server().url();
    CURL* easy = curl_easy_init();
    std::string received;
    size_t failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            received.clear();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
            long code = 0;
            const CURLcode result = curl_easy_perform(easy);
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            failures += (result == CURLE_OK && code == 200 && received == kBody) ? 0 : 1;
        }
        g_curlSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    curl_easy_cleanup(easy);
    state.counters["us_per_request"] = g_curlSeconds * 1e6 / kRequests;
    state.counters["failures"] = static_cast<double>(failures);
}

// One pass of 1,000 requests each: the loops are bounded and the two figures come from one run.
BENCHMARK(BM_PlainCurlThousandPosts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClientThousandPosts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_curlSeconds > 0 && g_clientSeconds > 0) {
        std::printf("plain libcurl: %.1f us/request, engine client: %.1f us/request, overhead ratio %.2f\n",
                    g_curlSeconds * 1e6 / kRequests, g_clientSeconds * 1e6 / kRequests,
                    g_clientSeconds / g_curlSeconds);
    }
    return 0;
}
