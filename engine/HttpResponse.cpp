#include "engine/HttpResponse.h"

#include "engine/HttpRequest.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request, bool succeeded, long responseCode, std::vector<uint8_t> body,
                           std::string errorText)
    : m_request(request), m_succeeded(succeeded), m_responseCode(responseCode), m_body(std::move(body)),
      m_errorText(std::move(errorText))
{
    if (m_request) {
        m_request->retain();
    }
}

HttpResponse::~HttpResponse()
{
    if (m_request) {
        m_request->release();
    }
}

} // namespace engine
