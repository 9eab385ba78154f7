#include "engine/PlistValue.h"

#include <cerrno>
#include <cstdlib>

namespace engine {
namespace {

bool parseDouble(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

PlistValue PlistValue::makeString(std::string text, Type type)
{
    PlistValue value;
    value.m_type = type;
    value.m_text = std::move(text);
    return value;
}

PlistValue PlistValue::makeInteger(int64_t number)
{
    PlistValue value;
    value.m_type = Type::Integer;
    value.m_integer = number;
    return value;
}

PlistValue PlistValue::makeReal(double number)
{
    PlistValue value;
    value.m_type = Type::Real;
    value.m_real = number;
    return value;
}

PlistValue PlistValue::makeBool(bool flag)
{
    PlistValue value;
    value.m_type = Type::Bool;
    value.m_bool = flag;
    return value;
}

PlistValue PlistValue::makeArray()
{
    PlistValue value;
    value.m_type = Type::Array;
    return value;
}

PlistValue PlistValue::makeDict()
{
    PlistValue value;
    value.m_type = Type::Dict;
    return value;
}

std::string PlistValue::asString() const
{
    switch (m_type) {
    case Type::String:
    case Type::Date:
    case Type::Data: return m_text;
    case Type::Integer: return std::to_string(m_integer);
    case Type::Real: return std::to_string(m_real);
    case Type::Bool: return m_bool ? "true" : "false";
    default: return {};
    }
}

double PlistValue::asDouble(double fallback) const
{
    switch (m_type) {
    case Type::Integer: return static_cast<double>(m_integer);
    case Type::Real: return m_real;
    case Type::Bool: return m_bool ? 1 : 0;
    case Type::String: {
        double value = 0;
        return parseDouble(m_text, value) ? value : fallback;
    }
    default: return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const
{
    switch (m_type) {
    case Type::Integer: return m_integer;
    case Type::Real:
    case Type::String: {
        const double value = asDouble(static_cast<double>(fallback));
        // Out-of-range doubles would be undefined as integers.
        if (!(value >= -9.2e18 && value <= 9.2e18)) {
            return fallback;
        }
        return static_cast<int64_t>(value);
    }
    case Type::Bool: return m_bool ? 1 : 0;
    default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const
{
    switch (m_type) {
    case Type::Bool: return m_bool;
    case Type::Integer: return m_integer != 0;
    case Type::Real: return m_real != 0;
    case Type::String:
        if (m_text == "true" || m_text == "YES" || m_text == "1") {
            return true;
        }
        if (m_text == "false" || m_text == "NO" || m_text == "0") {
            return false;
        }
        return fallback;
    default: return fallback;
    }
}

void PlistValue::append(PlistValue value)
{
    if (m_type == Type::Array) {
        m_items.push_back(std::move(value));
    }
}

void PlistValue::set(const std::string& key, PlistValue value)
{
    if (m_type != Type::Dict) {
        return;
    }
    if (auto found = m_index.find(key); found != m_index.end()) {
        m_items[found->second] = std::move(value);
        return;
    }
    m_index.emplace(key, m_items.size());
    m_keys.push_back(key);
    m_items.push_back(std::move(value));
}

const PlistValue* PlistValue::find(const std::string& key) const
{
    if (m_type != Type::Dict) {
        return nullptr;
    }
    auto found = m_index.find(key);
    return found == m_index.end() ? nullptr : &m_items[found->second];
}

const PlistValue& PlistValue::operator[](const std::string& key) const
{
    static const PlistValue kNull;
    const PlistValue* value = find(key);
    return value != nullptr ? *value : kNull;
}

} // namespace engine
