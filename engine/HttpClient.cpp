#include "engine/HttpClient.h"

#include "engine/HttpResponse.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

// Releases a request on the main thread when its completion has been delivered or dropped.
struct ReleaseRequest {
    void operator()(HttpRequest* request) const { request->release(); }
};
using RequestHold = std::unique_ptr<HttpRequest, ReleaseRequest>;

struct Outcome {
    bool succeeded = false;
    long responseCode = 0;
    std::vector<uint8_t> body;
    std::string errorText;
};

bool isSuccessCode(long code)
{
    return code >= 200 && code < 300;
}

// One transfer as the worker sees it: copies only, no engine objects.
struct Transfer {
    uint64_t id = 0;
    HttpClient::SentRequest request;
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    size_t maxAnswerBytes = 0;
    bool answerTooLarge = false;
    bool outOfMemory = false;
    int attempts = 0;           // times curl was about to send the request
    bool resendRefused = false; // curl wanted to send a POST a second time
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<uint8_t> received;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }
};

// Runs inside curl: it must not throw, so a failed allocation ends the transfer like an
// oversized answer does (a short count makes curl stop with a write error).
size_t collectBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    auto& received = transfer->received;
    if (bytes > transfer->maxAnswerBytes - received.size()) {
        transfer->answerTooLarge = true;
        return 0;
    }
    try {
        received.insert(received.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + bytes);
    } catch (...) {
        transfer->outOfMemory = true;
        return 0;
    }
    return bytes;
}

// Runs inside curl before each attempt to send the request. curl sends a request again by itself
// when a reused connection drops before an answer, but the server may have applied a POST by
// then: a second attempt ends the transfer as a failure, and only the game decides to resend.
int refuseSecondPost(void* user, char*, char*, int, int)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (++transfer->attempts > 1 && transfer->request.method == HttpRequest::Method::Post) {
        transfer->resendRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct HttpClient::Core {
    // Shared between the main thread and the worker.
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<std::unique_ptr<Transfer>> queue;
    int unfinished = 0; // real transfers sent and not yet finished by the worker
    bool stopping = false;
    CURLM* multi = nullptr;

    // Main thread only.
    bool alive = true;
    HttpClient* client = nullptr;
    std::unordered_map<uint64_t, RequestHold> pending;
};

namespace {

// Main thread: hands one completion to its request's callback, unless the client is gone.
void deliver(const std::shared_ptr<HttpClient::Core>& core, uint64_t id, Outcome outcome)
{
    const auto it = core->pending.find(id);
    if (it == core->pending.end())
        return;
    RequestHold request = std::move(it->second);
    core->pending.erase(it);
    if (!core->alive)
        return;
    auto* response = new HttpResponse(request.get(), outcome.succeeded, outcome.responseCode, std::move(outcome.body),
                                      std::move(outcome.errorText));
    // A copy: the callback may replace the request's callback or destroy the client.
    const HttpRequest::Callback callback = request->getCallback();
    if (callback)
        callback(core->client, response);
    response->release();
}

// Delivery after a number of drains: each drain re-posts the task, which runs on the next one.
void postAfterDrains(const std::shared_ptr<HttpClient::Core>& core, uint64_t id, std::shared_ptr<Outcome> outcome,
                     int drains)
{
    MainQueue::shared().post([core, id, outcome, drains] {
        if (drains > 1)
            postAfterDrains(core, id, outcome, drains - 1);
        else
            deliver(core, id, std::move(*outcome));
    });
}

bool startTransfer(CURLM* multi, Transfer& transfer)
{
    transfer.easy = curl_easy_init();
    if (!transfer.easy)
        return false;
    CURL* easy = transfer.easy;
    const auto& request = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, refuseSecondPost);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    // An announced length above the limit fails before any byte is kept.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxAnswerBytes));
    if (request.method == HttpRequest::Method::Post) {
        static const char empty[] = "";
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         request.body.empty() ? empty : reinterpret_cast<const char*>(request.body.data()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    bool expectSet = false;
    for (const auto& line : request.headers) {
        transfer.headers = curl_slist_append(transfer.headers, line.c_str());
        expectSet = expectSet || line.rfind("Expect:", 0) == 0;
    }
    if (!expectSet) {
        // No "100-continue" round trip before larger bodies.
        transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    return curl_multi_add_handle(multi, easy) == CURLM_OK;
}

void finishTransfer(const std::shared_ptr<HttpClient::Core>& core, Transfer& transfer, CURLcode result)
{
    auto outcome = std::make_shared<Outcome>();
    if (transfer.easy)
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &outcome->responseCode);
    const bool tooLarge = transfer.answerTooLarge || result == CURLE_FILESIZE_EXCEEDED;
    const bool refused = tooLarge || transfer.outOfMemory;
    if (refused) {
        outcome->errorText = tooLarge ? "answer larger than " + std::to_string(transfer.maxAnswerBytes) + " bytes"
                                      : std::string("out of memory while receiving the answer");
    } else {
        outcome->body = std::move(transfer.received);
        if (transfer.resendRefused)
            outcome->errorText = "connection lost before the answer; the request is not sent again";
        else if (result != CURLE_OK)
            outcome->errorText = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(result);
        else if (!isSuccessCode(outcome->responseCode))
            outcome->errorText = "HTTP status " + std::to_string(outcome->responseCode);
    }
    std::vector<uint8_t>().swap(transfer.received);
    outcome->succeeded = !refused && result == CURLE_OK && isSuccessCode(outcome->responseCode);
    // Posted before the count drops, so a synchronous drain that sees no transfer unfinished
    // also finds every completion queued.
    postAfterDrains(core, transfer.id, std::move(outcome), 1);
    {
        std::lock_guard lock(core->mutex);
        --core->unfinished;
    }
    // Told once the lock is free: a waiter woken under it would only block again on the lock.
    core->idle.notify_all();
}

void workerLoop(std::shared_ptr<HttpClient::Core> core)
{
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    while (true) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(core->mutex);
            if (core->stopping)
                break;
            fresh.swap(core->queue);
        }
        for (auto& transfer : fresh) {
            if (startTransfer(core->multi, *transfer)) {
                CURL* easy = transfer->easy;
                running.emplace(easy, std::move(transfer));
            } else {
                finishTransfer(core, *transfer, CURLE_FAILED_INIT);
            }
        }
        int stillRunning = 0;
        curl_multi_perform(core->multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(core->multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto node = running.extract(easy);
            curl_multi_remove_handle(core->multi, easy);
            if (node)
                finishTransfer(core, *node.mapped(), result);
        }
        curl_multi_poll(core->multi, nullptr, 0, 1000, nullptr);
    }
    // Stopping: abandon what is left; the main thread drops the matching requests.
    for (auto& [easy, transfer] : running)
        curl_multi_remove_handle(core->multi, easy);
    running.clear();
    std::lock_guard lock(core->mutex);
    core->queue.clear();
    core->unfinished = 0;
    core->idle.notify_all();
}

std::unique_ptr<HttpClient>& instanceSlot()
{
    // The queue is built first so that it outlives a client still alive at exit, whose
    // destructor removes its drain hook.
    MainQueue::shared();
    static std::unique_ptr<HttpClient> client;
    return client;
}

} // namespace

HttpClient* HttpClient::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new HttpClient());
    return slot.get();
}

void HttpClient::destroyInstance()
{
    // Moved out first, so a callback that asks for the client during teardown gets a new one
    // rather than the one being destroyed.
    std::unique_ptr<HttpClient> client = std::move(instanceSlot());
}

HttpClient::HttpClient() : m_Core(std::make_shared<Core>())
{
    initCurlOnce();
    m_Core->client = this;
    m_Core->multi = curl_multi_init();
    m_Worker = std::thread(workerLoop, m_Core);
}

HttpClient::~HttpClient()
{
    setSynchronousDelivery(false);
    m_Core->alive = false;
    {
        std::lock_guard lock(m_Core->mutex);
        m_Core->stopping = true;
    }
    curl_multi_wakeup(m_Core->multi);
    m_Worker.join();
    curl_multi_cleanup(m_Core->multi);
    m_Core->multi = nullptr;
    m_Core->client = nullptr;
    // Completions still queued in MainQueue find nothing pending and do nothing.
    m_Core->pending.clear();
}

void HttpClient::setConnectTimeoutMs(long milliseconds)
{
    m_ConnectTimeoutMs = std::max(1L, milliseconds);
}

void HttpClient::setTotalTimeoutMs(long milliseconds)
{
    m_TotalTimeoutMs = std::max(1L, milliseconds);
}

void HttpClient::setMaxAnswerBytes(size_t bytes)
{
    m_MaxAnswerBytes = std::max<size_t>(1, bytes);
}

void HttpClient::setSynchronousDelivery(bool on)
{
    if (on == isSynchronousDelivery())
        return;
    if (!on) {
        MainQueue::shared().removeDrainHook(m_DrainHook);
        m_DrainHook = 0;
        return;
    }
    std::weak_ptr<Core> weak = m_Core;
    m_DrainHook = MainQueue::shared().addDrainHook([weak] {
        if (const auto core = weak.lock()) {
            std::unique_lock lock(core->mutex);
            // Bounded by the transfers' own time-outs.
            core->idle.wait(lock, [&core] { return core->unfinished == 0 || core->stopping; });
        }
    });
}

size_t HttpClient::getInFlightCount() const
{
    return m_Core->pending.size();
}

void HttpClient::send(HttpRequest* request)
{
    if (!request)
        return;
    SentRequest sent;
    sent.method = request->getMethod();
    sent.url = request->getUrl();
    sent.body = request->getBody();
    sent.tag = request->getTag();
    sent.headers = request->getHeaders();
    m_Sent.push_back(sent);

    const uint64_t id = m_NextId++;
    request->retain();
    m_Core->pending.emplace(id, RequestHold(request));

    if (m_Script) {
        if (const auto answer = m_Script(sent)) {
            sendScripted(id, *answer);
            return;
        }
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(sent);
    transfer->connectTimeoutMs = m_ConnectTimeoutMs;
    transfer->totalTimeoutMs = m_TotalTimeoutMs;
    transfer->maxAnswerBytes = m_MaxAnswerBytes;
    {
        std::lock_guard lock(m_Core->mutex);
        m_Core->queue.push_back(std::move(transfer));
        ++m_Core->unfinished;
    }
    curl_multi_wakeup(m_Core->multi);
}

void HttpClient::sendScripted(uint64_t id, const FrameScriptedAnswer& answer)
{
    if (answer.afterFrames < 0)
        return; // stays in flight until the client is destroyed
    auto outcome = std::make_shared<Outcome>();
    outcome->responseCode = answer.transportFailed ? 0 : answer.responseCode;
    outcome->body.assign(answer.body.begin(), answer.body.end());
    outcome->succeeded = !answer.transportFailed && isSuccessCode(answer.responseCode);
    if (answer.transportFailed)
        outcome->errorText = answer.errorText.empty() ? "scripted failure" : answer.errorText;
    else if (!outcome->succeeded)
        outcome->errorText = "HTTP status " + std::to_string(answer.responseCode);
    postAfterDrains(m_Core, id, std::move(outcome), std::max(1, answer.afterFrames));
}

} // namespace engine
