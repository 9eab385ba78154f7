/*
 * Carries calls both ways between the game and the activity. A call from the game goes through
 * prepareCall, which checks it against the parsed signature and copies its arguments into plain
 * values; invoke then logs it and runs the registered function, and an object result comes back as
 * a new reference. callNative goes the other way, turning values into references and freeing them
 * once the native returns. m_Refs owns the live objects, so an object pointer is looked up there
 * before it is dereferenced. Refused operations go through error() and give a default result.
 */
#include "activity/Env.h"

#include "activity/Signature.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstring>

namespace activity {

namespace {

const char* const kStringType = "Ljava/lang/String;";
const char* const kByteArrayType = "[B";

} // namespace

// One registration. Its address is the MethodId that callers hold, so removal sets the flag and
// leaves the entry in m_MethodStore, where prepareCall can still read it through an old id.
struct StaticMethodEntry {
    std::string className;
    std::string name;
    std::string signatureText;
    Signature signature;
    Env::StaticMethod method;
    bool removed = false;
};

// Its address is the FieldId. getFieldId adds one entry per class, name and signature, and reset
// keeps them, so ids obtained earlier stay readable.
struct FieldEntry {
    std::string className;
    std::string name;
    std::string signature;
};

Env& Env::shared()
{
    static Env env;
    return env;
}

void Env::reset()
{
    m_Methods.clear();
    // Ids handed out earlier may still be held, so the entries are flagged instead of freed; a
    // later call through one is refused as "no such method".
    for (auto& entry : m_MethodStore)
        entry->removed = true;
    m_Natives.clear();
    // This destroys the objects, so pointers still held become stale. m_NextSerial is not set
    // back, which keeps serials rising across resets.
    m_Refs.clear();
    m_Calls.clear();
    m_Errors.clear();
}

// Nothing is thrown, so after calling this each caller has to return its own default.
void Env::error(const std::string& message)
{
    m_Errors.push_back(message);
    engine::Log::write("activity: %s\n", message.c_str());
}

// --- Registry ------------------------------------------------------------------------------

bool Env::registerStaticMethod(const std::string& className, const std::string& name, const std::string& signature,
                               StaticMethod method)
{
    Signature parsed;
    // Everything is checked before the tables are touched, so a refused registration leaves an
    // earlier one with the same key in place.
    if (className.empty() || name.empty() || !method || !Signature::parse(signature, parsed)) {
        error("refused to register " + className + "." + name + " " + signature);
        return false;
    }
    // Replacing a method flags its old entry, so a MethodId obtained before the replacement is
    // refused afterwards and has to be looked up again.
    removeStaticMethod(className, name, signature);
    auto entry = std::make_unique<StaticMethodEntry>();
    entry->className = className;
    entry->name = name;
    entry->signatureText = signature;
    entry->signature = std::move(parsed);
    entry->method = std::move(method);
    // The address is read before the move below empties entry. The object itself stays where it is
    // on the heap, so the pointer in the map remains valid.
    m_Methods[{className, name, signature}] = entry.get();
    m_MethodStore.push_back(std::move(entry));
    return true;
}

bool Env::removeStaticMethod(const std::string& className, const std::string& name, const std::string& signature)
{
    const auto it = m_Methods.find({className, name, signature});
    if (it == m_Methods.end())
        return false;
    // MethodId points to const, but registerStaticMethod creates the entry as non-const, so
    // casting to set the flag is well defined. It must happen before the erase, which invalidates
    // the iterator.
    const_cast<StaticMethodEntry*>(it->second)->removed = true;
    m_Methods.erase(it);
    return true;
}

bool Env::hasStaticMethod(const std::string& className, const std::string& name, const std::string& signature) const
{
    return m_Methods.count({className, name, signature}) != 0;
}

MethodId Env::findStaticMethod(const std::string& className, const std::string& name,
                               const std::string& signature) const
{
    const auto it = m_Methods.find({className, name, signature});
    return it == m_Methods.end() ? nullptr : it->second;
}

bool Env::registerNative(const std::string& className, const std::string& name, const std::string& signature,
                         NativeMethod method)
{
    Signature parsed;
    // NativeMethod returns nothing, so a signature with any return type but V is refused.
    if (className.empty() || name.empty() || !method || !Signature::parse(signature, parsed) ||
        parsed.returnType() != "V") {
        error("refused to register native " + className + "." + name + " " + signature);
        return false;
    }
    // The key has no signature, so a class holds one native per name: registering the same name
    // with another signature replaces the first. callNative compares the signature when it calls.
    m_Natives[{className, name}] = Native{signature, std::move(method)};
    return true;
}

bool Env::hasNative(const std::string& className, const std::string& name) const
{
    return m_Natives.count({className, name}) != 0;
}

void Env::removeNative(const std::string& className, const std::string& name)
{
    m_Natives.erase({className, name});
}

bool Env::knowsClass(const std::string& name) const
{
    // Keys sort by class first and an empty string sorts before any other, so lower_bound lands on
    // the first method of the class if it has one. With keys for "a" and "c", a search for "b"
    // lands on "c" and the name comparison rejects it.
    const auto method = m_Methods.lower_bound({name, "", ""});
    if (method != m_Methods.end() && std::get<0>(method->first) == name)
        return true;
    const auto native = m_Natives.lower_bound({name, ""});
    return native != m_Natives.end() && native->first.first == name;
}

// --- References ----------------------------------------------------------------------------

template <typename T>
T* Env::addRef(std::unique_ptr<T> object)
{
    // The address becomes the key and must be read before object is moved from. The rising serial
    // lets callNative tell references made during a call from older ones.
    T* raw = object.get();
    m_Refs.emplace(raw, Ref{std::move(object), m_NextSerial++});
    return raw;
}

// Searches by address alone and does not read the object, so a pointer whose object has been freed
// can be refused without touching its memory.
JObject* Env::checkRef(JObject* object, const char* operation)
{
    if (object == nullptr) {
        error(std::string(operation) + ": null reference");
        return nullptr;
    }
    if (m_Refs.count(object) == 0) {
        error(std::string(operation) + ": stale or unknown reference");
        return nullptr;
    }
    return object;
}

template <typename T>
T* Env::checkRefAs(JObject* object, JObject::Kind kind, const char* operation)
{
    // Liveness comes first because kind() reads the object.
    JObject* checked = checkRef(object, operation);
    if (checked == nullptr)
        return nullptr;
    if (checked->kind() != kind) {
        error(std::string(operation) + ": reference of the wrong kind");
        return nullptr;
    }
    // The cast relies on kind naming the class T, so callers must pass the two as a matching pair.
    return static_cast<T*>(checked);
}

void Env::deleteLocalRef(JObject* object)
{
    if (object == nullptr)
        return;
    // Erasing the entry destroys the object, so deleting the same reference twice finds nothing
    // the second time and is recorded as an error.
    if (m_Refs.erase(object) == 0)
        error("deleteLocalRef: stale or unknown reference");
}

// The new object holds its own copy of the text, bytes or record. Any other alternative, nullptr
// included, gives null without an error.
JObject* Env::makeRef(const Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return addRef(std::unique_ptr<JString>(new JString(*text)));
    if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&value))
        return addRef(std::unique_ptr<JByteArray>(new JByteArray(*bytes)));
    if (const auto* record = std::get_if<Record>(&value))
        return addRef(std::unique_ptr<JRecord>(new JRecord(*record)));
    return nullptr;
}

// --- Calls from the game -------------------------------------------------------------------

JClass* Env::findClass(const std::string& name)
{
    // Natives count as well, so a class is found even if only a native is registered under its
    // name.
    if (!knowsClass(name))
        return nullptr;
    return addRef(std::unique_ptr<JClass>(new JClass(name)));
}

// A bad cls is recorded as an error, while a missing method gives null silently, so the game can
// probe for optional methods.
MethodId Env::getStaticMethodId(JClass* cls, const std::string& name, const std::string& signature)
{
    auto* checked = checkRefAs<JClass>(cls, JObject::Kind::Class, "getStaticMethodId");
    if (checked == nullptr)
        return nullptr;
    const auto it = m_Methods.find({checked->m_Name, name, signature});
    return it == m_Methods.end() ? nullptr : it->second;
}

// The shared gate of the three call forms. After false, copied may hold only the first few
// arguments, so the caller must not go on to invoke.
bool Env::prepareCall(JClass* cls, MethodId method, std::initializer_list<JValue> args, const char* form,
                      std::vector<Value>& copied)
{
    auto* checkedClass = checkRefAs<JClass>(cls, JObject::Kind::Class, form);
    if (checkedClass == nullptr)
        return false;
    if (method == nullptr || method->removed) {
        error(std::string(form) + ": no such method");
        return false;
    }
    const std::string where = method->name + " " + method->signatureText;
    if (checkedClass->m_Name != method->className) {
        error(std::string(form) + ": " + where + " called on another class");
        return false;
    }
    const std::string& ret = method->signature.returnType();
    // form is both the prefix of the messages and the selector of the expected return type, so the
    // callers' strings must match these exactly; any other text is refused.
    const bool formMatches = (std::strcmp(form, "CallStaticVoidMethod") == 0 && ret == "V") ||
                             (std::strcmp(form, "CallStaticBooleanMethod") == 0 && ret == "Z") ||
                             (std::strcmp(form, "CallStaticObjectMethod") == 0 && Signature::isObjectType(ret));
    if (!formMatches) {
        error(std::string(form) + ": " + where + " has another return type");
        return false;
    }
    const auto& params = method->signature.parameters();
    // The loop indexes params by argument position, so equal counts keep that index in range.
    if (params.size() != args.size()) {
        error(std::string(form) + ": " + where + " takes " + std::to_string(params.size()) + " arguments, got " +
              std::to_string(args.size()));
        return false;
    }
    copied.clear();
    size_t index = 0;
    for (const JValue& arg : args) {
        const std::string& type = params[index];
        const auto& v = arg.get();
        const std::string what = std::string(form) + ": " + where + " argument " + std::to_string(index);
        // Advanced before the type tests because the null case leaves the body through continue.
        ++index;
        // Types must match exactly, with no numeric conversion: an int32_t passed for F falls
        // through to the mismatch error.
        if (type == "I" && std::holds_alternative<int32_t>(v)) {
            copied.emplace_back(std::get<int32_t>(v));
        } else if (type == "F" && std::holds_alternative<float>(v)) {
            copied.emplace_back(std::get<float>(v));
        } else if (type == "Z" && std::holds_alternative<bool>(v)) {
            copied.emplace_back(std::get<bool>(v));
        } else if (Signature::isObjectType(type) && std::holds_alternative<JObject*>(v)) {
            JObject* object = std::get<JObject*>(v);
            // Null fits any object type. It is handled before checkRef, which would record it as
            // an error.
            if (object == nullptr) {
                copied.emplace_back(nullptr);
                continue;
            }
            if (checkRef(object, what.c_str()) == nullptr)
                return false;
            // A string is accepted for any L type, such as Ljava/lang/Object;, a byte array only
            // for [B, and a record for L types other than String.
            if (object->kind() == JObject::Kind::String && (type == kStringType || type[0] == 'L')) {
                copied.emplace_back(static_cast<JString*>(object)->m_Text);
            } else if (object->kind() == JObject::Kind::ByteArray && type == kByteArrayType) {
                copied.emplace_back(static_cast<JByteArray*>(object)->m_Bytes);
            } else if (object->kind() == JObject::Kind::Record && type[0] == 'L' && type != kStringType) {
                copied.emplace_back(static_cast<JRecord*>(object)->m_Record);
            } else {
                error(what + " is an object of the wrong kind for " + type);
                return false;
            }
        } else {
            error(what + " does not match " + type);
            return false;
        }
    }
    return true;
}

Value Env::invoke(MethodId method, std::vector<Value> args)
{
    // Logged before the function runs, so lastCall and callCount already see this call from inside
    // it, and nested calls follow it in the log. The method must have passed prepareCall, as
    // nothing is checked here.
    m_Calls.push_back(Call{method->className, method->name, method->signatureText, args});
    // Copy the function: the method may re-register itself while it runs.
    const StaticMethod function = method->method;
    return function(args);
}

void Env::callStaticVoidMethod(JClass* cls, MethodId method, std::initializer_list<JValue> args)
{
    std::vector<Value> copied;
    // Whatever the function returns is dropped unchecked, unlike in the boolean and object forms.
    if (prepareCall(cls, method, args, "CallStaticVoidMethod", copied))
        invoke(method, std::move(copied));
}

bool Env::callStaticBooleanMethod(JClass* cls, MethodId method, std::initializer_list<JValue> args)
{
    std::vector<Value> copied;
    if (!prepareCall(cls, method, args, "CallStaticBooleanMethod", copied))
        return false;
    const std::string name = method->name;
    const Value result = invoke(method, std::move(copied));
    // Only a bool counts: an int32_t 1 is recorded as an error and gives false.
    if (const auto* flag = std::get_if<bool>(&result))
        return *flag;
    error("CallStaticBooleanMethod: " + name + " gave no boolean");
    return false;
}

JObject* Env::callStaticObjectMethod(JClass* cls, MethodId method, std::initializer_list<JValue> args)
{
    std::vector<Value> copied;
    if (!prepareCall(cls, method, args, "CallStaticObjectMethod", copied))
        return nullptr;
    const std::string name = method->name;
    const std::string ret = method->signature.returnType();
    const Value result = invoke(method, std::move(copied));
    // A null object is a valid result for any object type, so it returns before the type test and
    // records no error.
    if (std::holds_alternative<std::nullptr_t>(result))
        return nullptr;
    // Stricter than for arguments: a string result fits only a String return type, so a method
    // declared to return Ljava/lang/Object; must give a Record or null. Reading ret[0] relies on
    // prepareCall having accepted ret as an object type.
    const bool fits = (ret == kStringType && std::holds_alternative<std::string>(result)) ||
                      (ret == kByteArrayType && std::holds_alternative<std::vector<uint8_t>>(result)) ||
                      (ret[0] == 'L' && ret != kStringType && std::holds_alternative<Record>(result));
    if (!fits) {
        error("CallStaticObjectMethod: " + name + " gave a value that is not a " + ret);
        return nullptr;
    }
    return makeRef(result);
}

// --- Strings and arrays --------------------------------------------------------------------

JString* Env::newStringUTF(const std::string& text)
{
    return addRef(std::unique_ptr<JString>(new JString(text)));
}

std::string Env::getStringUTF(JObject* string)
{
    auto* checked = checkRefAs<JString>(string, JObject::Kind::String, "GetStringUTFChars");
    // A refused reference and an empty string both read as empty here; errors() tells them apart.
    return checked == nullptr ? std::string() : checked->m_Text;
}

int32_t Env::getStringUTFLength(JObject* string)
{
    auto* checked = checkRefAs<JString>(string, JObject::Kind::String, "GetStringUTFLength");
    // Counts bytes, not characters: a UTF-8 "é" gives 2.
    return checked == nullptr ? 0 : static_cast<int32_t>(checked->m_Text.size());
}

JByteArray* Env::newByteArray(int32_t length)
{
    // Tested before the cast to size_t, which would turn -1 into a huge size.
    if (length < 0) {
        error("NewByteArray: negative length");
        return nullptr;
    }
    // The vector value-initializes its elements, so a new array holds zeros.
    return addRef(std::unique_ptr<JByteArray>(new JByteArray(std::vector<uint8_t>(static_cast<size_t>(length)))));
}

void Env::setByteArrayRegion(JObject* array, int32_t start, int32_t length, const uint8_t* bytes)
{
    auto* checked = checkRefAs<JByteArray>(array, JObject::Kind::ByteArray, "SetByteArrayRegion");
    if (checked == nullptr)
        return;
    const auto size = static_cast<int64_t>(checked->m_Bytes.size());
    // The sum is taken in 64 bits because start 2147483647 with length 1 would overflow int32_t.
    // In an array of 8, start 6 with length 2 ends at exactly 8 and passes; length 3 ends at 9 and
    // is refused.
    if (start < 0 || length < 0 || int64_t{start} + length > size || (length > 0 && bytes == nullptr)) {
        error("SetByteArrayRegion: region out of bounds");
        return;
    }
    // With length 0 a null bytes gets this far, and nothing is copied.
    std::copy_n(bytes, length, checked->m_Bytes.begin() + start);
}

int32_t Env::getArrayLength(JObject* array)
{
    auto* checked = checkRefAs<JByteArray>(array, JObject::Kind::ByteArray, "GetArrayLength");
    return checked == nullptr ? 0 : static_cast<int32_t>(checked->m_Bytes.size());
}

void Env::getByteArrayRegion(JObject* array, int32_t start, int32_t length, uint8_t* out)
{
    auto* checked = checkRefAs<JByteArray>(array, JObject::Kind::ByteArray, "GetByteArrayRegion");
    if (checked == nullptr)
        return;
    const auto size = static_cast<int64_t>(checked->m_Bytes.size());
    // Follows the bounds rule of setByteArrayRegion. A refused region copies nothing, so out keeps
    // its earlier contents.
    if (start < 0 || length < 0 || int64_t{start} + length > size || (length > 0 && out == nullptr)) {
        error("GetByteArrayRegion: region out of bounds");
        return;
    }
    std::copy_n(checked->m_Bytes.begin() + start, length, out);
}

// --- Object fields -------------------------------------------------------------------------

JClass* Env::getObjectClass(JObject* object)
{
    JObject* checked = checkRef(object, "GetObjectClass");
    if (checked == nullptr)
        return nullptr;
    // A record names its own class, which need not be registered, so knowsClass is not asked as it
    // is in findClass.
    switch (checked->kind()) {
    case JObject::Kind::Record:
        return addRef(std::unique_ptr<JClass>(new JClass(static_cast<JRecord*>(checked)->m_Record.className)));
    case JObject::Kind::String: return addRef(std::unique_ptr<JClass>(new JClass("java/lang/String")));
    case JObject::Kind::ByteArray: return addRef(std::unique_ptr<JClass>(new JClass("[B")));
    case JObject::Kind::Class: return addRef(std::unique_ptr<JClass>(new JClass("java/lang/Class")));
    }
    return nullptr;
}

// Does not know which fields a record holds: any name with the string signature gets an id, and a
// missing field shows up only in getObjectField.
FieldId Env::getFieldId(JClass* cls, const std::string& name, const std::string& signature)
{
    auto* checked = checkRefAs<JClass>(cls, JObject::Kind::Class, "GetFieldID");
    if (checked == nullptr)
        return nullptr;
    // Records only hold string fields.
    if (signature != kStringType) {
        error("GetFieldID: no field " + name + " " + signature + " in " + checked->m_Name);
        return nullptr;
    }
    // Repeated lookups give the same pointer and do not grow the store.
    for (const auto& field : m_FieldStore)
        if (field->className == checked->m_Name && field->name == name && field->signature == signature)
            return field.get();
    m_FieldStore.push_back(std::make_unique<FieldEntry>(FieldEntry{checked->m_Name, name, signature}));
    return m_FieldStore.back().get();
}

JObject* Env::getObjectField(JObject* object, FieldId field)
{
    auto* checked = checkRefAs<JRecord>(object, JObject::Kind::Record, "GetObjectField");
    if (checked == nullptr)
        return nullptr;
    // Null is tested first so that it is not dereferenced. Class names must be equal, so a field
    // id obtained for one class does not work on a record of another.
    if (field == nullptr || field->className != checked->m_Record.className) {
        error("GetObjectField: field of another class");
        return nullptr;
    }
    // The first field with the name wins, and its value comes back as a new string reference that
    // the caller must free.
    for (const auto& [name, value] : checked->m_Record.fields)
        if (name == field->name)
            return newStringUTF(value);
    error("GetObjectField: no field " + field->name + " in " + field->className);
    return nullptr;
}

// --- Native callbacks ----------------------------------------------------------------------

bool Env::callNative(const std::string& className, const std::string& name, const std::string& signature,
                     const std::vector<Value>& args)
{
    const auto it = m_Natives.find({className, name});
    // A missing native is only logged, while the signature mismatch below is also recorded in
    // errors(); both return false.
    if (it == m_Natives.end()) {
        engine::Log::write("activity: no native %s.%s registered; answer dropped\n", className.c_str(), name.c_str());
        return false;
    }
    if (it->second.signature != signature) {
        error("native " + name + " registered as " + it->second.signature + ", called as " + signature);
        return false;
    }
    // As a JNI native frame: references made for the call, or by the native and left behind,
    // are freed when it returns.
    const uint64_t mark = m_NextSerial;
    // This reference takes the serial equal to mark, so it is freed with the others after the
    // call.
    JClass* cls = addRef(std::unique_ptr<JClass>(new JClass(className)));
    std::vector<JValue> values;
    for (const Value& value : args)
        if (const auto* i = std::get_if<int32_t>(&value))
            values.emplace_back(*i);
        else if (const auto* f = std::get_if<float>(&value))
            values.emplace_back(*f);
        else if (const auto* b = std::get_if<bool>(&value))
            values.emplace_back(*b);
        else
            values.emplace_back(makeRef(value));
    // With mark at 10 and an int and a string as arguments, the class has serial 10, the string 11
    // and the int none, so argsEnd is 12. Anything the native creates gets 12 or more.
    const uint64_t argsEnd = m_NextSerial;
    // Copied out of the map because the native can remove or replace its own registration through
    // env while it runs.
    const NativeMethod method = it->second.method;
    method(*this, cls, values);

    int leaked = 0;
    for (auto ref = m_Refs.begin(); ref != m_Refs.end();) {
        // References older than mark belong to surrounding code and stay. The class and the
        // arguments lie below argsEnd and are freed without being counted; those from argsEnd on
        // were left by the native. A reference the native already deleted is no longer in the map,
        // so it is neither freed twice nor counted.
        if (ref->second.serial >= mark) {
            leaked += ref->second.serial >= argsEnd ? 1 : 0;
            // erase invalidates ref and returns the next position, so the loop steps forward
            // itself only for entries it keeps.
            ref = m_Refs.erase(ref);
        } else {
            ++ref;
        }
    }
    // Recorded after the references are freed; the callback has run, so the result is still true.
    if (leaked > 0)
        error("native " + name + " left " + std::to_string(leaked) + " local references");
    return true;
}

// --- Test view -----------------------------------------------------------------------------

const Env::Call* Env::lastCall(const std::string& method) const
{
    // Searches from the newest call back and matches the method name only, whatever the class or
    // signature. The pointer leads into m_Calls, so it must not be kept across another logged
    // call, clearCalls or reset.
    for (auto it = m_Calls.rbegin(); it != m_Calls.rend(); ++it)
        if (it->method == method)
            return &*it;
    return nullptr;
}

// Like lastCall, this goes by name alone, so overloads and same-named methods of different classes
// are counted together.
int Env::callCount(const std::string& method) const
{
    return static_cast<int>(std::count_if(
        m_Calls.begin(), m_Calls.end(), [&](const Call& call) { return call.method == method; }));
}

} // namespace activity
