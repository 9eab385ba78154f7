#pragma once

// Writes a request body: "json_data=" and a JSON object, members in the order they are added, no
// white space, numbers as JSON strings. The server reads the form value and decodes it once, so
// every text is first escaped for JSON by the writer (a quote, a backslash, a control byte); a
// text sent url-encoded is then percent-encoded whole; in every other text "%", "&", "+" and "="
// are percent-encoded, the four bytes a form decoding would change. Any other byte goes out as it
// is. A bare value is written without quotes only when it is a single JSON number or string by
// itself, so a text from outside can never add members or break the object.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <string_view>

class NetJsonBody {
public:
    NetJsonBody();

    NetJsonBody& text(const char* key, std::string_view value);
    // A text the server expects url-encoded: JSON-escaped, then percent-encoded byte by byte.
    NetJsonBody& urlText(const char* key, std::string_view value);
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

    // "json_data=" followed by the object: the request body as sent (closes the object once).
    std::string formBody();

    // Percent-encodes every byte but letters, digits and "-._~" as "%" and two lower-case
    // hexadecimal digits.
    static std::string percentEncode(std::string_view text);
    // Percent-encodes only "%", "&", "+" and "=".
    static std::string formEscape(std::string_view text);
    // True when the text is exactly one JSON number or string literal.
    static bool isJsonScalar(std::string_view text);

private:
    void key(const char* key);
    void raw(const std::string& value, rapidjson::Type type);

    rapidjson::StringBuffer m_Buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_Writer;
    bool m_Closed = false;
};
