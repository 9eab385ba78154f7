#pragma once

// Writes the JSON object of a request body: members in the order they are added, no white
// space, every text escaped by the JSON writer, numbers as JSON strings. A bare value is
// written without quotes only when it is a single JSON number or string by itself, so a text
// from outside can never add members or break the object.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <string_view>

class NetJsonBody {
public:
    NetJsonBody();

    NetJsonBody& text(const char* key, std::string_view value);
    NetJsonBody& number(const char* key, long long value); // signed decimal, quoted
    NetJsonBody& unsignedNumber(const char* key, unsigned long long value);
    NetJsonBody& bare(const char* key, std::string_view value);

    // Arrays and nested objects: open with a key (or none inside an array), then close.
    NetJsonBody& beginArray(const char* key);
    NetJsonBody& endArray();
    NetJsonBody& beginObject(const char* key = nullptr);
    NetJsonBody& endObject();
    NetJsonBody& element(std::string_view text); // a quoted text element of an array
    NetJsonBody& bareElement(std::string_view value);

    // The finished JSON object text (closes the outer object once).
    std::string json();
    // "json_data=" followed by the form-encoded JSON text: the request body as sent.
    std::string formBody();

    // Percent-encodes every byte but letters, digits and "-._~" as "%" and two lower-case
    // hexadecimal digits.
    static std::string percentEncode(std::string_view text);
    // True when the text is exactly one JSON number or string literal.
    static bool isJsonScalar(std::string_view text);

private:
    void key(const char* key);
    void bareValue(std::string_view value);

    rapidjson::StringBuffer m_buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_writer;
    bool m_closed = false;
};
