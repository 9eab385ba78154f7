#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class HttpRequest;

// The outcome of one transfer, handed to the request's callback.
//
// "Succeeded" means the transfer completed AND the server answered with a 2xx status: a
// non-2xx answer is a failure for the game, so it reads as failed while keeping its code and
// body. A transfer that never got an answer (refused, timed out, cancelled) has code 0. The
// error text is empty on success and says what went wrong otherwise.
class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, bool succeeded, long responseCode, std::vector<uint8_t> body,
                 std::string errorText);
    ~HttpResponse() override;

    HttpRequest* getRequest() const { return m_request; }
    bool succeeded() const { return m_succeeded; }
    long getResponseCode() const { return m_responseCode; }
    const std::vector<uint8_t>& getBody() const { return m_body; }
    std::string getBodyText() const { return std::string(m_body.begin(), m_body.end()); }
    const std::string& getErrorText() const { return m_errorText; }

private:
    HttpRequest* m_request; // retained
    bool m_succeeded;
    long m_responseCode;
    std::vector<uint8_t> m_body;
    std::string m_errorText;
};

} // namespace engine
