#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace gameserver {

// Reading a request body, where every value arrives as a JSON string (or, for a few ids, bare).
std::string textOf(const rapidjson::Value& object, const char* key);
int64_t numberOf(const rapidjson::Value& object, const char* key);
int64_t numberOf(const rapidjson::Value& value);

// The server's answers write every number as a JSON string.
class ResultWriter {
public:
    explicit ResultWriter(rapidjson::Document::AllocatorType& allocator) : m_Allocator(allocator) {}
    rapidjson::Value text(const std::string& value)
    {
        return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), m_Allocator);
    }
    rapidjson::Value number(int64_t value) { return text(std::to_string(value)); }
    void put(rapidjson::Value& object, const char* key, rapidjson::Value value)
    {
        object.AddMember(rapidjson::Value(key, m_Allocator), value, m_Allocator);
    }
    void putText(rapidjson::Value& object, const char* key, const std::string& value) { put(object, key, text(value)); }
    void putNumber(rapidjson::Value& object, const char* key, int64_t value) { put(object, key, number(value)); }
    void putBool(rapidjson::Value& object, const char* key, bool value) { put(object, key, rapidjson::Value(value)); }
    void push(rapidjson::Value& array, rapidjson::Value value) { array.PushBack(value, m_Allocator); }
    rapidjson::Document::AllocatorType& allocator() { return m_Allocator; }

private:
    rapidjson::Document::AllocatorType& m_Allocator;
};

std::string localDateText(int64_t seconds);         // "YYYY-MM-DD hh:mm:ss", local time
std::string formDecode(const std::string& encoded); // an application/x-www-form-urlencoded value
std::string jsonDataOf(const std::string& body);    // the decoded value of "json_data=", or ""

} // namespace gameserver
