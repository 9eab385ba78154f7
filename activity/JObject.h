#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace activity {

class Env;

// An object with string fields, the one kind of structured answer the activity hands over
// (for example product details). Fields keep their order.
struct Record {
    std::string className;
    std::vector<std::pair<std::string, std::string>> fields;

    bool operator==(const Record&) const = default;
};

// A value as it crosses the boundary by copy: the arguments an activity method receives, the
// result it gives (monostate for void, nullptr_t for a null object), and the call log.
using Value =
    std::variant<std::monostate, std::nullptr_t, int32_t, float, bool, std::string, std::vector<uint8_t>, Record>;

// The objects a local reference can point to. Only Env makes, reads and frees them; callers
// hold the pointers as opaque references.
class JObject {
public:
    enum class Kind { Class, String, ByteArray, Record };

    virtual ~JObject() = default;
    Kind kind() const { return m_Kind; }

protected:
    explicit JObject(Kind kind) : m_Kind(kind) {}

private:
    Kind m_Kind;
};

class JClass : public JObject {
private:
    friend class Env;
    explicit JClass(std::string name) : JObject(Kind::Class), m_Name(std::move(name)) {}
    std::string m_Name;
};

class JString : public JObject {
private:
    friend class Env;
    explicit JString(std::string text) : JObject(Kind::String), m_Text(std::move(text)) {}
    std::string m_Text;
};

class JByteArray : public JObject {
private:
    friend class Env;
    explicit JByteArray(std::vector<uint8_t> bytes) : JObject(Kind::ByteArray), m_Bytes(std::move(bytes)) {}
    std::vector<uint8_t> m_Bytes;
};

class JRecord : public JObject {
private:
    friend class Env;
    explicit JRecord(Record record) : JObject(Kind::Record), m_Record(std::move(record)) {}
    Record m_Record;
};

// One argument of a call, as the JNI's value union: an int, a float, a boolean or an object
// reference (null allowed). The constructors are exact so that a double or a long is a
// compile error instead of a silent conversion.
class JValue {
public:
    JValue(int32_t value) : m_Value(value) {}
    JValue(float value) : m_Value(value) {}
    JValue(bool value) : m_Value(value) {}
    JValue(JObject* object) : m_Value(object) {}
    JValue(std::nullptr_t) : m_Value(static_cast<JObject*>(nullptr)) {}
    JValue(double) = delete;
    JValue(int64_t) = delete;

    const std::variant<int32_t, float, bool, JObject*>& get() const { return m_Value; }

private:
    std::variant<int32_t, float, bool, JObject*> m_Value;
};

} // namespace activity
