#pragma once

#include "engine/HttpRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// The HTTP client: transfers run with libcurl on one worker thread of the client; each
// completion is posted to MainQueue, so the request's callback runs on the main thread in
// phase 2 of a later frame and never inside send() (a callback may send the next request).
// Every transfer has a connect and a total time-out and a maximum answer size; past any of them
// it completes as a failure. A POST is sent once: when its connection drops before the answer
// (the server may have applied it), it completes as a failure rather than being sent again.
//
// Synchronous delivery (tests): the client hooks MainQueue::drain() and waits there until every
// transfer in flight has finished, so the drain after a send delivers its answer and frame counts
// are exact over a real socket. Production never blocks the main thread.
//
// All member functions are for the main thread.
class HttpClient {
public:
    // What a request looked like when it was sent (the test-side log).
    struct SentRequest {
        HttpRequest::Method method = HttpRequest::Method::Get;
        std::string url;
        std::vector<uint8_t> body;
        std::string tag;
        std::vector<std::string> headers;
    };

    // A scripted answer in place of a transfer (tests without a server), counted in frames: the
    // completion is delivered by the afterFrames-th MainQueue drain after send (one drain a
    // frame, in phase 2; 1: the next frame), so a screen's wait is exact; a negative count never
    // answers. The success rule is the real one: no transport failure and a 2xx code. (The game
    // server's scripted answers, gameserver::WallClockAnswer, count milliseconds instead.)
    struct FrameScriptedAnswer {
        long responseCode = 200;
        std::string body;
        bool transportFailed = false;
        std::string errorText;
        int afterFrames = 1;
    };
    // Asked at every send; no answer means a real transfer.
    using Script = std::function<std::optional<FrameScriptedAnswer>(const SentRequest&)>;

    static constexpr long kDefaultConnectTimeoutMs = 10000;
    static constexpr long kDefaultTotalTimeoutMs = 60000;
    // The largest resource package is a few tens of megabytes; an answer beyond this is no
    // answer of the game server's.
    static constexpr size_t kDefaultMaxAnswerBytes = size_t(256) << 20;

    static HttpClient* getInstance();
    // Cancels transfers in flight and joins the worker; no callback runs after this.
    static void destroyInstance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Null is ignored. The client keeps a reference until the completion is delivered and
    // copies the method, URL, body and headers now.
    void send(HttpRequest* request);

    // Taken by transfers sent afterwards; values below 1 ms are raised to 1 ms (curl reads 0 as
    // "no limit", which a game waiting on a flag cannot afford).
    void setConnectTimeoutMs(long milliseconds);
    long getConnectTimeoutMs() const { return m_ConnectTimeoutMs; }
    void setTotalTimeoutMs(long milliseconds);
    long getTotalTimeoutMs() const { return m_TotalTimeoutMs; }
    // Taken by transfers sent afterwards: an answer body longer than this ends the transfer as a
    // failure with an empty body (values below 1 are raised to 1).
    void setMaxAnswerBytes(size_t bytes);
    size_t getMaxAnswerBytes() const { return m_MaxAnswerBytes; }

    void setSynchronousDelivery(bool on);
    bool isSynchronousDelivery() const { return m_DrainHook != 0; }

    // Test side.
    void setScript(Script script) { m_Script = std::move(script); }
    const std::vector<SentRequest>& getSentRequests() const { return m_Sent; }
    void clearSentRequests() { m_Sent.clear(); }
    // Sent, completion not yet delivered to the callback.
    size_t getInFlightCount() const;

    struct Core; // shared with the worker and with queued completions

private:
    friend struct std::default_delete<HttpClient>;
    HttpClient();
    ~HttpClient();
    void sendScripted(uint64_t id, const FrameScriptedAnswer& answer);

    std::shared_ptr<Core> m_Core;
    std::thread m_Worker;
    long m_ConnectTimeoutMs = kDefaultConnectTimeoutMs;
    long m_TotalTimeoutMs = kDefaultTotalTimeoutMs;
    size_t m_MaxAnswerBytes = kDefaultMaxAnswerBytes;
    int m_DrainHook = 0;
    uint64_t m_NextId = 1;
    std::vector<SentRequest> m_Sent;
    Script m_Script;
};

} // namespace engine
