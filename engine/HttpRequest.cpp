/*
 * Copies the caller's bytes in place of any earlier body, so the caller's buffer need not outlive
 * the call.
 */
#include "engine/HttpRequest.h"

namespace engine {

void HttpRequest::setBody(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_Body.assign(bytes, bytes + size);
}

} // namespace engine
