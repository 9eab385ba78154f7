#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request. Reference counted: the caller may release its reference right after
// HttpClient::send(), which keeps one of its own until the completion has been delivered.
// The client copies what it transfers at send(), so later changes do not reach the wire.
class HttpRequest : public Ref {
public:
    enum class Method { Get, Post };
    // Runs on the main thread, from MainQueue::drain(), never inside send(). The response
    // lives for the call; retain it to keep it.
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;

    void setMethod(Method method) { m_Method = method; }
    Method getMethod() const { return m_Method; }

    void setUrl(const std::string& url) { m_Url = url; }
    const std::string& getUrl() const { return m_Url; }

    void setBody(const void* data, size_t size);
    void setBody(const std::string& text) { setBody(text.data(), text.size()); }
    const std::vector<uint8_t>& getBody() const { return m_Body; }

    // Whole header lines such as "Content-Type: application/zip;".
    void setHeaders(const std::vector<std::string>& headers) { m_Headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_Headers; }

    void setTag(const std::string& tag) { m_Tag = tag; }
    const std::string& getTag() const { return m_Tag; }

    void setCallback(Callback callback) { m_Callback = std::move(callback); }
    const Callback& getCallback() const { return m_Callback; }

private:
    Method m_Method = Method::Get;
    std::string m_Url;
    std::vector<uint8_t> m_Body;
    std::vector<std::string> m_Headers;
    std::string m_Tag;
    Callback m_Callback;
};

} // namespace engine
