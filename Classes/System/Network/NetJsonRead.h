#pragma once

// Type-checked reading of a server answer. Every read that meets a value of the wrong type
// marks the reader failed instead of asserting, so a handler reads everything first and
// applies it only when ok() still holds. Numbers arrive as JSON strings (read as the utility
// layer reads a number text); a JSON number is taken too. Missing or null keys read as 0, an
// empty text, false or an empty list, and a null object reads as one without members.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

class NetJsonRead {
public:
    bool ok() const { return m_Ok; }
    void fail() { m_Ok = false; }

    static bool has(const rapidjson::Value& object, const char* key); // present and not null

    int32_t integer(const rapidjson::Value& object, const char* key);
    int32_t integer(const rapidjson::Value& value);
    std::string text(const rapidjson::Value& object, const char* key);
    bool boolean(const rapidjson::Value& object, const char* key);
    // A date-time text as seconds since the epoch (local time); a missing date gives 0.
    int32_t dateSeconds(const rapidjson::Value& object, const char* key);

    // The array under the key, empty when missing or null; another type fails. Null when failed.
    const rapidjson::Value* array(const rapidjson::Value& object, const char* key);
    // The object under the key, or null when missing; a value of another type fails.
    const rapidjson::Value* optionalObject(const rapidjson::Value& object, const char* key);
    // Each element of a list of records must be an object.
    bool isObject(const rapidjson::Value& value);

private:
    const rapidjson::Value* member(const rapidjson::Value& object, const char* key);

    bool m_Ok = true;
};
