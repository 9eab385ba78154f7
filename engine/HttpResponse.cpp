/*
 * Takes over the outcome's body and error text, and holds one reference on the request from
 * constructor to destructor, so getRequest() stays valid while the response lives; a null request
 * is accepted.
 */
#include "engine/HttpResponse.h"

#include "engine/HttpRequest.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request, bool succeeded, long responseCode, std::vector<uint8_t> body,
                           std::string errorText)
    : m_Request(request), m_Succeeded(succeeded), m_ResponseCode(responseCode), m_Body(std::move(body)),
      m_ErrorText(std::move(errorText))
{
    if (m_Request)
        m_Request->retain();
}

HttpResponse::~HttpResponse()
{
    if (m_Request)
        m_Request->release();
}

} // namespace engine
