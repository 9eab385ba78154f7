#pragma once

#include "activity/JObject.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace activity {

struct StaticMethodEntry;
struct FieldEntry;
using MethodId = const StaticMethodEntry*;
using FieldId = const FieldEntry*;

// The JNI-like boundary between the game and the activity. The activity registers its static
// methods here by class, name and signature; the game looks them up, calls them with JNI-like
// values and registers its native callbacks, which the activity calls back through callNative.
//
// Every object handed to the game is a local reference that the game must free with
// deleteLocalRef; liveLocalRefs() lets tests check that none is left after a call. A call
// whose arguments do not match the signature, a stale or unknown reference, or a region out
// of bounds is refused with a safe default and recorded in errors(), instead of crashing.
//
// Main thread only (as a JNI environment belongs to its thread).
class Env {
public:
    // What an activity method does with the copied arguments; it returns the result in the
    // same form (monostate for void, nullptr for a null object).
    using StaticMethod = std::function<Value(const std::vector<Value>& args)>;
    // A native callback: the environment, the activity class and the arguments (objects are
    // local references, valid during the call).
    using NativeMethod = std::function<void(Env& env, JClass* cls, const std::vector<JValue>& args)>;

    struct Call {
        std::string className;
        std::string method;
        std::string signature;
        std::vector<Value> args;
    };

    static Env& shared();

    // Drops every method, native, reference, log and error (test reset).
    void reset();

    // --- The activity side -------------------------------------------------------------------
    // A malformed signature is refused (false).
    bool registerStaticMethod(const std::string& className, const std::string& name, const std::string& signature,
                              StaticMethod method);
    bool removeStaticMethod(const std::string& className, const std::string& name, const std::string& signature);
    bool hasStaticMethod(const std::string& className, const std::string& name, const std::string& signature) const;
    // The registration now in place (null when none): lets an owner remove only its own.
    MethodId findStaticMethod(const std::string& className, const std::string& name,
                              const std::string& signature) const;

    // Calls the native registered under (class, name) when its signature is the one given.
    // Object arguments become local references for the call and are freed after it, with any
    // reference the native made and left (a leak is also recorded as an error). False when no
    // such native is registered (the answer is dropped and logged).
    bool callNative(const std::string& className, const std::string& name, const std::string& signature,
                    const std::vector<Value>& args);

    // --- The game side -----------------------------------------------------------------------
    // A local reference to the class, or null when nothing is registered under that name.
    JClass* findClass(const std::string& name);
    // Null when the class has no such static method; the caller then takes its default.
    MethodId getStaticMethodId(JClass* cls, const std::string& name, const std::string& signature);

    void callStaticVoidMethod(JClass* cls, MethodId method, std::initializer_list<JValue> args);
    bool callStaticBooleanMethod(JClass* cls, MethodId method, std::initializer_list<JValue> args);
    // A new local reference (string or byte array), or null.
    JObject* callStaticObjectMethod(JClass* cls, MethodId method, std::initializer_list<JValue> args);

    JString* newStringUTF(const std::string& text);
    std::string getStringUTF(JObject* string);
    int32_t getStringUTFLength(JObject* string);

    JByteArray* newByteArray(int32_t length);
    void setByteArrayRegion(JObject* array, int32_t start, int32_t length, const uint8_t* bytes);
    int32_t getArrayLength(JObject* array);
    void getByteArrayRegion(JObject* array, int32_t start, int32_t length, uint8_t* out);

    JClass* getObjectClass(JObject* object);
    FieldId getFieldId(JClass* cls, const std::string& name, const std::string& signature);
    JObject* getObjectField(JObject* object, FieldId field);

    void deleteLocalRef(JObject* object); // null is ignored

    bool registerNative(const std::string& className, const std::string& name, const std::string& signature,
                        NativeMethod method);
    bool hasNative(const std::string& className, const std::string& name) const;
    void removeNative(const std::string& className, const std::string& name);

    // --- For tests ---------------------------------------------------------------------------
    int liveLocalRefs() const { return static_cast<int>(m_Refs.size()); }
    const std::vector<Call>& calls() const { return m_Calls; }
    void clearCalls() { m_Calls.clear(); }
    // The last call of a method, or null.
    const Call* lastCall(const std::string& method) const;
    int callCount(const std::string& method) const;
    const std::vector<std::string>& errors() const { return m_Errors; }
    void clearErrors() { m_Errors.clear(); }

private:
    Env() = default;

    using Key = std::tuple<std::string, std::string, std::string>;
    struct Native {
        std::string signature;
        NativeMethod method;
    };

    template <typename T>
    T* addRef(std::unique_ptr<T> object);
    JObject* checkRef(JObject* object, const char* operation);
    template <typename T>
    T* checkRefAs(JObject* object, JObject::Kind kind, const char* operation);
    void error(const std::string& message);
    bool knowsClass(const std::string& name) const;
    bool prepareCall(JClass* cls, MethodId method, std::initializer_list<JValue> args, const char* form,
                     std::vector<Value>& copied);
    Value invoke(MethodId method, std::vector<Value> args);
    JObject* makeRef(const Value& value);

    std::map<Key, const StaticMethodEntry*> m_Methods;
    std::deque<std::unique_ptr<StaticMethodEntry>> m_MethodStore; // ids stay valid after removal
    std::deque<std::unique_ptr<FieldEntry>> m_FieldStore;
    std::map<std::pair<std::string, std::string>, Native> m_Natives;

    struct Ref {
        std::unique_ptr<JObject> object;
        uint64_t serial;
    };
    std::unordered_map<const JObject*, Ref> m_Refs;
    uint64_t m_NextSerial = 1;

    std::vector<Call> m_Calls;
    std::vector<std::string> m_Errors;
};

} // namespace activity
