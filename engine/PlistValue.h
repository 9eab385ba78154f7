#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One value of a property list: a string, number, flag, array or dictionary. Dictionaries keep
// their keys in file order (the game reads the raw key list of a sheet); a key given twice
// keeps its first place and its last value.
class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Bool, Date, Data, Array, Dict };

    PlistValue() = default;
    static PlistValue makeString(std::string text, Type type = Type::String);
    static PlistValue makeInteger(int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBool(bool value);
    static PlistValue makeArray();
    static PlistValue makeDict();

    Type getType() const { return m_Type; }
    bool isNull() const { return m_Type == Type::Null; }
    bool isString() const { return m_Type == Type::String; }
    bool isNumber() const { return m_Type == Type::Integer || m_Type == Type::Real; }
    bool isArray() const { return m_Type == Type::Array; }
    bool isDict() const { return m_Type == Type::Dict; }

    // Conversions as a reader of sheets needs them: numbers from number text and flags,
    // flags from numbers and "true"/"YES"; anything else gives the fallback.
    std::string asString() const;
    double asDouble(double fallback = 0) const;
    int64_t asInt(int64_t fallback = 0) const;
    bool asBool(bool fallback = false) const;

    // Arrays and dictionaries: items in order (a dictionary's values line up with its keys).
    size_t size() const { return m_Items.size(); }
    const std::vector<PlistValue>& getItems() const { return m_Items; }
    const std::vector<std::string>& getKeys() const { return m_Keys; }
    void append(PlistValue value);
    void set(const std::string& key, PlistValue value);
    // Null when this is not a dictionary or has no such key.
    const PlistValue* find(const std::string& key) const;
    // The value under the key, or a null value.
    const PlistValue& operator[](const std::string& key) const;

private:
    Type m_Type = Type::Null;
    std::string m_Text;
    int64_t m_Integer = 0;
    double m_Real = 0;
    bool m_Bool = false;
    std::vector<PlistValue> m_Items;
    std::vector<std::string> m_Keys;
    std::unordered_map<std::string, size_t> m_Index;
};

} // namespace engine
