/*
 * Builds property list values and converts them on demand. The make functions fix a value's type
 * and fill the field that type uses; the as functions switch on that type and give the caller's
 * fallback, or empty text, when no conversion applies. A dictionary is spread over three
 * containers: m_Index maps a key to one position that holds in both m_Keys and m_Items, so a new
 * key must grow all of them together.
 */
#include "engine/PlistValue.h"

#include <cerrno>
#include <cstdlib>

namespace engine {
namespace {

// Needs only a numeric start, so "12px" gives 12. Empty text, "abc" and a result strtod flags as
// out of range fail and leave `out` as it was.
bool parseDouble(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE)
        return false;
    out = value;
    return true;
}

} // namespace

PlistValue PlistValue::makeString(std::string text, Type type)
{
    PlistValue value;
    value.m_Type = type;
    value.m_Text = std::move(text);
    return value;
}

PlistValue PlistValue::makeInteger(int64_t number)
{
    PlistValue value;
    value.m_Type = Type::Integer;
    value.m_Integer = number;
    return value;
}

PlistValue PlistValue::makeReal(double number)
{
    PlistValue value;
    value.m_Type = Type::Real;
    value.m_Real = number;
    return value;
}

PlistValue PlistValue::makeBool(bool flag)
{
    PlistValue value;
    value.m_Type = Type::Bool;
    value.m_Bool = flag;
    return value;
}

PlistValue PlistValue::makeArray()
{
    PlistValue value;
    value.m_Type = Type::Array;
    return value;
}

PlistValue PlistValue::makeDict()
{
    PlistValue value;
    value.m_Type = Type::Dict;
    return value;
}

std::string PlistValue::asString() const
{
    switch (m_Type) {
    case Type::String:
    case Type::Date:
    case Type::Data: return m_Text;
    case Type::Integer: return std::to_string(m_Integer);
    // std::to_string prints six decimals: 0.5 gives "0.500000".
    case Type::Real: return std::to_string(m_Real);
    case Type::Bool: return m_Bool ? "true" : "false";
    default: return {};
    }
}

double PlistValue::asDouble(double fallback) const
{
    switch (m_Type) {
    case Type::Integer: return static_cast<double>(m_Integer);
    case Type::Real: return m_Real;
    case Type::Bool: return m_Bool ? 1 : 0;
    case Type::String: {
        double value = 0;
        return parseDouble(m_Text, value) ? value : fallback;
    }
    default: return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const
{
    switch (m_Type) {
    case Type::Integer: return m_Integer;
    case Type::Real:
    case Type::String: {
        // The negated test below also sends NaN to the fallback, because comparisons with NaN are
        // false.
        const double value = asDouble(static_cast<double>(fallback));
        // Out-of-range doubles would be undefined as integers.
        if (!(value >= -9.2e18 && value <= 9.2e18))
            return fallback;
        // The cast drops the fraction towards zero: "3.9" gives 3 and "-3.9" gives -3.
        return static_cast<int64_t>(value);
    }
    case Type::Bool: return m_Bool ? 1 : 0;
    default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const
{
    switch (m_Type) {
    case Type::Bool: return m_Bool;
    case Type::Integer: return m_Integer != 0;
    case Type::Real: return m_Real != 0;
    case Type::String:
        if (m_Text == "true" || m_Text == "YES" || m_Text == "1")
            return true;
        if (m_Text == "false" || m_Text == "NO" || m_Text == "0")
            return false;
        // Matching is exact, so "yes" or "True" ends here.
        return fallback;
    default: return fallback;
    }
}

void PlistValue::append(PlistValue value)
{
    if (m_Type == Type::Array)
        m_Items.push_back(std::move(value));
}

void PlistValue::set(const std::string& key, PlistValue value)
{
    if (m_Type != Type::Dict)
        return;
    // A repeated key is overwritten in place: setting a, b, a leaves the keys a, b and the second
    // value of a at position 0.
    if (auto found = m_Index.find(key); found != m_Index.end()) {
        m_Items[found->second] = std::move(value);
        return;
    }
    // The position must be taken before the push, while the size still equals the new item's
    // index.
    m_Index.emplace(key, m_Items.size());
    m_Keys.push_back(key);
    m_Items.push_back(std::move(value));
}

// The result points into m_Items, so adding another key may reallocate the vector and leave it
// dangling.
const PlistValue* PlistValue::find(const std::string& key) const
{
    if (m_Type != Type::Dict)
        return nullptr;
    auto found = m_Index.find(key);
    return found == m_Index.end() ? nullptr : &m_Items[found->second];
}

const PlistValue& PlistValue::operator[](const std::string& key) const
{
    // A static null outlives the call, so the reference stays valid and lookups can be chained
    // through a missing key.
    static const PlistValue kNull;
    const PlistValue* value = find(key);
    return value != nullptr ? *value : kNull;
}

} // namespace engine
