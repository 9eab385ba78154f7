/*
 * Turns a form-encoded request body into text, reads JSON members as plain strings and integers,
 * and formats dates. jsonDataOf cuts one field out of the body and hands it to formDecode; on the
 * parsed JSON, textOf and the keyed numberOf look up members, and the single-value numberOf does
 * the conversion. Input of the wrong shape gives an empty string or 0 instead of an error, so a
 * caller cannot tell an absent member from an empty or zero one.
 */
#include "gameserver/JsonIo.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace gameserver {

int64_t numberOf(const rapidjson::Value& value)
{
    // Parsing stops at the first character that is no digit, so "12ab" gives 12 and "" gives 0;
    // strtoll holds an overflowing text at the int64 limits.
    if (value.IsString())
        return std::strtoll(value.GetString(), nullptr, 10);
    if (value.IsInt64())
        return value.GetInt64();
    if (value.IsNumber()) {
        // Out of range, the conversion itself would be undefined.
        const double number = value.GetDouble();
        // Written as a negation so that NaN, which fails both comparisons, also lands here; it
        // then returns INT64_MIN.
        if (!(number > -9.2e18 && number < 9.2e18))
            return number > 0 ? INT64_MAX : INT64_MIN;
        return static_cast<int64_t>(number);
    }
    if (value.IsBool())
        return value.GetBool() ? 1 : 0;
    return 0;
}

std::string textOf(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return {};
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd())
        return {};
    if (member->value.IsString())
        return std::string(member->value.GetString(), member->value.GetStringLength());
    if (member->value.IsNumber())
        return std::to_string(numberOf(member->value));
    return {};
}

int64_t numberOf(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return 0;
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? 0 : numberOf(member->value);
}

std::string localDateText(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string formDecode(const std::string& encoded)
{
    std::string out;
    out.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            auto hex = [](char h) -> int {
                if (h >= '0' && h <= '9')
                    return h - '0';
                if (h >= 'a' && h <= 'f')
                    return h - 'a' + 10;
                if (h >= 'A' && h <= 'F')
                    return h - 'A' + 10;
                return -1;
            };
            // A truncated or malformed escape keeps its percent sign: "%4" at the end stays "%4",
            // while "%41" gives 4 * 16 + 1 = 65, the letter A.
            const int high = i + 1 < encoded.size() ? hex(encoded[i + 1]) : -1;
            const int low = i + 2 < encoded.size() ? hex(encoded[i + 2]) : -1;
            if (high < 0 || low < 0) {
                out.push_back(c);
                continue;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string jsonDataOf(const std::string& body)
{
    static const std::string prefix = "json_data=";
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        // The first match wins. In "a=1&json_data=%7B%7D" the start moves from 0 to 4 and the
        // result is "{}".
        if (body.compare(start, prefix.size(), prefix) == 0)
            return formDecode(body.substr(start + prefix.size(), end - start - prefix.size()));
        start = end + 1;
    }
    return {};
}

} // namespace gameserver
