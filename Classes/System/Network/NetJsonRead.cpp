/*
 * Reads typed values from a parsed answer without tripping the JSON library's type assertions.
 * Keyed reads go through member, which turns a missing or null key into a null pointer, and each
 * reader then supplies its default. A wrong type clears m_Ok and no later read sets it again, so
 * one check at the end covers a whole batch.
 */
#include "System/Network/NetJsonRead.h"

#include "Utility/kputil/Util.h"

#include <climits>

const rapidjson::Value* NetJsonRead::member(const rapidjson::Value& object, const char* key)
{
    if (object.IsNull())
        return nullptr;
    if (!object.IsObject()) {
        m_Ok = false;
        return nullptr;
    }
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd() || found->value.IsNull())
        return nullptr;
    return &found->value;
}

bool NetJsonRead::has(const rapidjson::Value& object, const char* key)
{
    // Only answers the question: a value that is no object gives false and does not mark a reader
    // as failed.
    if (!object.IsObject())
        return false;
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() && !found->value.IsNull();
}

int32_t NetJsonRead::integer(const rapidjson::Value& value)
{
    if (value.IsNull())
        return 0;
    if (value.IsString())
        return Util::getInstance()->StringToInt(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsInt())
        return value.GetInt();
    if (value.IsNumber()) {
        // Clamped first because casting a double outside the int range is undefined: 3000000000
        // gives INT_MAX. Fractions are cut, so 2.9 gives 2.
        const double number = value.GetDouble();
        if (number >= static_cast<double>(INT_MAX))
            return INT_MAX;
        if (number <= static_cast<double>(INT_MIN))
            return INT_MIN;
        return static_cast<int32_t>(number);
    }
    m_Ok = false;
    return 0;
}

int32_t NetJsonRead::integer(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    return value == nullptr ? 0 : integer(*value);
}

std::string NetJsonRead::text(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr)
        return {};
    if (!value->IsString()) {
        m_Ok = false;
        return {};
    }
    return std::string(value->GetString(), value->GetStringLength());
}

bool NetJsonRead::boolean(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    if (value == nullptr)
        return false;
    if (!value->IsBool()) {
        m_Ok = false;
        return false;
    }
    return value->GetBool();
}

int32_t NetJsonRead::dateSeconds(const rapidjson::Value& object, const char* key)
{
    const std::string date = text(object, key);
    if (date.empty())
        return 0;
    const long long seconds = static_cast<long long>(Util::getInstance()->getLocalTimeSec(date));
    // Times beyond 32 bits are held at the nearest limit instead of wrapping around.
    if (seconds > INT_MAX || seconds < INT_MIN)
        return seconds > 0 ? INT_MAX : INT_MIN;
    return static_cast<int32_t>(seconds);
}

const rapidjson::Value* NetJsonRead::array(const rapidjson::Value& object, const char* key)
{
    // Static, so the pointer handed out stays valid after the call.
    static const rapidjson::Value empty(rapidjson::kArrayType);
    const rapidjson::Value* value = member(object, key);
    // After an earlier failure a missing key gives null, not the empty list, which stops the
    // caller's loop.
    if (value == nullptr)
        return m_Ok ? &empty : nullptr;
    if (!value->IsArray()) {
        m_Ok = false;
        return nullptr;
    }
    return value;
}

const rapidjson::Value* NetJsonRead::optionalObject(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    if (value != nullptr && !value->IsObject()) {
        m_Ok = false;
        return nullptr;
    }
    return value;
}

bool NetJsonRead::isObject(const rapidjson::Value& value)
{
    // Stricter than member: a null value fails here.
    if (!value.IsObject())
        m_Ok = false;
    return value.IsObject();
}
