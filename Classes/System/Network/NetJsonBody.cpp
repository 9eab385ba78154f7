/*
 * Builds a form body through a streaming JSON writer. The constructor opens the outer object, the
 * chained calls append to one buffer, and formBody closes the object and adds the prefix. Values
 * are quoted for JSON first, then escaped for the form, and enter the buffer raw so that the
 * writer does not escape them again.
 */
#include "System/Network/NetJsonBody.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace {

// The value as a JSON string literal, quotes included, escaped by the JSON writer.
std::string jsonQuoted(std::string_view value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

NetJsonBody::NetJsonBody() : m_Writer(m_Buffer)
{
    m_Writer.StartObject();
}

void NetJsonBody::key(const char* key)
{
    // A null key marks an array element, which lets element and bareElement share the code of the
    // keyed calls.
    if (key != nullptr)
        m_Writer.Key(key);
}

NetJsonBody& NetJsonBody::text(const char* key, std::string_view value)
{
    this->key(key);
    // Example: a&b is quoted to "a&b" and goes out as "a%26b".
    raw(formEscape(jsonQuoted(value)), rapidjson::kStringType);
    return *this;
}

NetJsonBody& NetJsonBody::urlText(const char* key, std::string_view value)
{
    const std::string quoted = jsonQuoted(value);
    this->key(key);
    // The quotes are cut off before encoding and put back afterwards, or they would turn into %22.
    // The text "a b" gives "a%20b".
    raw('"' + percentEncode(std::string_view(quoted).substr(1, quoted.size() - 2)) + '"', rapidjson::kStringType);
    return *this;
}

NetJsonBody& NetJsonBody::number(const char* key, long long value)
{
    return text(key, std::to_string(value));
}

NetJsonBody& NetJsonBody::unsignedNumber(const char* key, unsigned long long value)
{
    return text(key, std::to_string(value));
}

void NetJsonBody::raw(const std::string& value, rapidjson::Type type)
{
    m_Writer.RawValue(value.data(), value.size(), type);
}

NetJsonBody& NetJsonBody::bare(const char* key, std::string_view value)
{
    // 12 goes out bare, but 12,"x":1 is no single scalar and falls back to a quoted text.
    if (!isJsonScalar(value))
        return text(key, value);
    this->key(key);
    // The bytes are copied as given, so the number type serves for an already quoted string too.
    // Escaping still applies: 1e+5 is sent as 1e%2b5.
    raw(formEscape(value), rapidjson::kNumberType);
    return *this;
}

NetJsonBody& NetJsonBody::beginArray(const char* key)
{
    this->key(key);
    m_Writer.StartArray();
    return *this;
}

NetJsonBody& NetJsonBody::endArray()
{
    m_Writer.EndArray();
    return *this;
}

NetJsonBody& NetJsonBody::beginObject(const char* key)
{
    this->key(key);
    m_Writer.StartObject();
    return *this;
}

NetJsonBody& NetJsonBody::endObject()
{
    m_Writer.EndObject();
    return *this;
}

NetJsonBody& NetJsonBody::element(std::string_view text)
{
    return this->text(nullptr, text);
}

NetJsonBody& NetJsonBody::bareElement(std::string_view value)
{
    return bare(nullptr, value);
}

std::string NetJsonBody::formBody()
{
    // A repeated call returns the same body. Add all members and close nested arrays and objects
    // before the first call.
    if (!m_Closed) {
        m_Writer.EndObject();
        m_Closed = true;
    }
    return "json_data=" + std::string(m_Buffer.GetString(), m_Buffer.GetSize());
}

std::string NetJsonBody::percentEncode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and print as more than two
        // digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", byte);
            out.append(hex, 3);
        }
    }
    return out;
}

std::string NetJsonBody::formEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '%': out += "%25"; break;
        case '&': out += "%26"; break;
        case '+': out += "%2b"; break;
        case '=': out += "%3d"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

bool NetJsonBody::isJsonScalar(std::string_view text)
{
    if (text.empty())
        return false;
    rapidjson::Document document;
    // The iterative parser keeps deeply nested input from using up the call stack. Anything after
    // the first value is a parse error, and true, false and null are refused below.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError() && (document.IsNumber() || document.IsString());
}
