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

    HttpRequest* getRequest() const { return m_Request; }
    bool succeeded() const { return m_Succeeded; }
    long getResponseCode() const { return m_ResponseCode; }
    const std::vector<uint8_t>& getBody() const { return m_Body; }
    std::string getBodyText() const { return std::string(m_Body.begin(), m_Body.end()); }
    const std::string& getErrorText() const { return m_ErrorText; }

private:
    HttpRequest* m_Request; // retained
    bool m_Succeeded;
    long m_ResponseCode;
    std::vector<uint8_t> m_Body;
    std::string m_ErrorText;
};

} // namespace engine
