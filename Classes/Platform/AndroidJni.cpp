/*
 * Carries calls both ways between the game and the Android activity. An outgoing call builds a
 * StaticMethod, which registers the native callbacks and looks up the activity's method; if it was
 * found, the arguments become local references, the call is made and its result is turned into C++
 * values. Answers come in through the functions listed in kNatives, which check the argument
 * count, decode the values and hand them to PifPost for the waiting listener. The two paths meet
 * in requests such as a purchase, where the outgoing function reports just that the activity was
 * called.
 */
#include "Platform/AndroidJni.h"

#include "Platform/PifPost.h"
#include "Platform/PifTypes.h"

#include "activity/Env.h"
#include "engine/Log.h"

#include <climits>
#include <cstring>

const char* const AndroidJni::kActivityClass = "org/velorin/game/GameActivity";

namespace {

using activity::Env;
using activity::JObject;
using activity::JValue;

const char* const kStringType = "Ljava/lang/String;";

// One static method of the activity, looked up by name and signature; the class reference
// is released when the lookup goes out of scope.
class StaticMethod {
public:
    // Registers the callbacks before the lookup, so the activity can already answer while the
    // method runs. A class that isn't found leaves m_Method null, and found() then reports false.
    StaticMethod(const char* name, const char* signature) : m_Env(Env::shared())
    {
        AndroidJni::registerNatives();
        m_Class = m_Env.findClass(AndroidJni::kActivityClass);
        if (m_Class != nullptr)
            m_Method = m_Env.getStaticMethodId(m_Class, name, signature);
    }
    ~StaticMethod() { m_Env.deleteLocalRef(m_Class); }
    // Not copyable, because two copies would release the same class reference twice.
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    bool found() const { return m_Method != nullptr; }
    Env& env() { return m_Env; }

    // The call functions don't check the method themselves; callers test found() first.
    void callVoid(std::initializer_list<JValue> args) { m_Env.callStaticVoidMethod(m_Class, m_Method, args); }
    bool callBool(std::initializer_list<JValue> args) { return m_Env.callStaticBooleanMethod(m_Class, m_Method, args); }
    JObject* callObject(std::initializer_list<JValue> args)
    {
        return m_Env.callStaticObjectMethod(m_Class, m_Method, args);
    }

private:
    Env& m_Env;
    activity::JClass* m_Class = nullptr;
    activity::MethodId m_Method = nullptr;
};

// A local reference released at the end of its scope.
class LocalRef {
public:
    // Takes over the reference: whoever passes it in must not release it as well.
    explicit LocalRef(JObject* object) : m_Object(object) {}
    ~LocalRef() { Env::shared().deleteLocalRef(m_Object); }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    JObject* get() const { return m_Object; }

private:
    JObject* m_Object;
};

// The caller owns the returned reference, usually by wrapping it in a LocalRef. The cast doesn't
// check its range, so callers keep the size within INT32_MAX beforehand.
JObject* newByteArray(Env& env, const unsigned char* data, size_t size)
{
    const auto length = static_cast<int32_t>(size);
    JObject* array = env.newByteArray(length);
    env.setByteArrayRegion(array, 0, length, data);
    return array;
}

// Consumes the reference: the text is copied into the result first, and ref releases the object on
// the way out.
std::string takeString(Env& env, JObject* object)
{
    const LocalRef ref(object);
    return object != nullptr ? env.getStringUTF(object) : std::string();
}

// A new[] copy of the array with one zero byte after it; null for a null or empty array.
unsigned char* takeBuffer(Env& env, JObject* object, unsigned int* length)
{
    const LocalRef ref(object);
    // Cleared before the early returns, so a null result comes with length 0.
    if (length != nullptr)
        *length = 0;
    if (object == nullptr)
        return nullptr;
    const int32_t size = env.getArrayLength(object);
    if (size <= 0)
        return nullptr;
    // For an array of 3 bytes this allocates 4, sets the last to zero and reports a length of 3.
    // The caller frees the buffer with delete[].
    auto* buffer = new unsigned char[static_cast<size_t>(size) + 1];
    env.getByteArrayRegion(object, 0, size, buffer);
    buffer[size] = 0;
    if (length != nullptr)
        *length = static_cast<unsigned int>(size);
    return buffer;
}

// An argument of another type than the signature says reads as null, never as an exception.
JObject* objectArg(const JValue& value)
{
    JObject* const* object = std::get_if<JObject*>(&value.get());
    return object != nullptr ? *object : nullptr;
}

// Unlike takeString this leaves the reference alone, since the argument still belongs to the
// caller of the native function.
std::string stringArg(Env& env, const JValue& value)
{
    JObject* object = objectArg(value);
    return object != nullptr ? env.getStringUTF(object) : std::string();
}

// A value of another type gives 0, which the callbacks then convert like a 0 that was really sent.
int32_t intArg(const JValue& value)
{
    const auto* i = std::get_if<int32_t>(&value.get());
    return i != nullptr ? *i : 0;
}

bool boolArg(const JValue& value)
{
    const auto* b = std::get_if<bool>(&value.get());
    return b != nullptr && *b;
}

// A size in pixels as the activity takes it: fractions cut off, kept inside the int range.
int32_t toPixels(float value)
{
    // Written as a negation so that NaN, which fails every ordered comparison, enters this branch
    // too and becomes 0. Other values that get here are at or below the int range and become
    // INT32_MIN.
    if (!(value > static_cast<float>(INT32_MIN)))
        return value != value ? 0 : INT32_MIN;
    // INT32_MAX rounds up to 2147483648 as a float, so the comparison has to include equality:
    // that very value no longer fits the cast below. In between, 640.9 becomes 640 and -3.7
    // becomes -3.
    if (value >= static_cast<float>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Guards the indexing in the callbacks. With too few arguments they post nothing, so the
// listener's slot stays as it was; extra arguments are ignored.
bool hasArgs(const std::vector<JValue>& args, size_t count)
{
    return args.size() >= count;
}

// A field the class doesn't have and a field holding null both read as an empty text.
std::string readStringField(Env& env, JObject* object, activity::JClass* cls, const char* name)
{
    const activity::FieldId field = env.getFieldId(cls, name, kStringType);
    if (field == nullptr)
        return std::string();
    return takeString(env, env.getObjectField(object, field));
}

// --- Native callbacks ----------------------------------------------------------------------

void nativePurchaseResult(Env& env, activity::JClass*, const std::vector<JValue>& args)
{
    if (hasArgs(args, 2))
        pif::PifPost::postPurchaseResult(stringArg(env, args[0]), pif::toPurchaseErrorKind(intArg(args[1])));
}

void nativeConsumeResult(Env& env, activity::JClass*, const std::vector<JValue>& args)
{
    if (hasArgs(args, 2))
        pif::PifPost::postConsumeResult(stringArg(env, args[0]), pif::toPurchaseErrorKind(intArg(args[1])));
}

// Whether the product asked with isPurchasedItem is bought and not yet consumed.
void nativeIsPurchased(Env& env, activity::JClass*, const std::vector<JValue>& args)
{
    if (hasArgs(args, 2))
        pif::PifPost::postIsPurchased(stringArg(env, args[0]), boolArg(args[1]));
}

// A null details object still posts an answer, with empty texts and the error kind, so the waiting
// listener hears of the failure instead of staying pending.
void nativePurchaseItemInfo(Env& env, activity::JClass*, const std::vector<JValue>& args)
{
    if (!hasArgs(args, 2))
        return;
    pif::SPurchaseItemInfo info;
    JObject* details = objectArg(args[0]);
    if (details != nullptr) {
        // The class reference is a local one of its own; cls holds it until the four fields are
        // read.
        const LocalRef cls(env.getObjectClass(details));
        auto* detailsClass = static_cast<activity::JClass*>(cls.get());
        info.sku = readStringField(env, details, detailsClass, "mSku");
        info.title = readStringField(env, details, detailsClass, "mTitle");
        info.description = readStringField(env, details, detailsClass, "mDescription");
        info.price = readStringField(env, details, detailsClass, "mPrice");
    }
    pif::PifPost::postPurchaseItemInfo(info, pif::toPurchaseErrorKind(intArg(args[1])));
}

void nativeSnsPostResult(Env&, activity::JClass*, const std::vector<JValue>& args)
{
    if (hasArgs(args, 1))
        pif::PifPost::postSnsResult(pif::toSnsRespons(intArg(args[0])));
}

void nativeSnsLoginResult(Env&, activity::JClass*, const std::vector<JValue>& args)
{
    if (hasArgs(args, 1))
        pif::PifPost::postSnsIsLogin(boolArg(args[0]));
}

void nativeGameFeatPopupResult(Env&, activity::JClass*, const std::vector<JValue>& args)
{
    if (hasArgs(args, 1))
        pif::PifPost::postGameFeatPopupResult(boolArg(args[0]));
}

// Carries no arguments, so there is no count to check.
void nativeFinishMovie(Env&, activity::JClass*, const std::vector<JValue>&)
{
    pif::PifPost::postMovieFinish();
}

// Reported by the activity, but the game has no use for them.
void nativeIgnored(Env&, activity::JClass*, const std::vector<JValue>&) {}

// Ties a callback's name and JNI signature to the function that serves it. In
// "(Ljava/lang/String;I)V" the method takes a text and an int and returns nothing.
struct NativeEntry {
    const char* name;
    const char* signature;
    void (*function)(Env&, activity::JClass*, const std::vector<JValue>&);
};

// The signature and the decoding in the function have to change together. If the second argument
// of nativePurchaseResult became a boolean, intArg would quietly read it as 0 instead of failing.
const NativeEntry kNatives[] = {
    {"nativePurchaseResult", "(Ljava/lang/String;I)V", nativePurchaseResult},
    {"nativeConsumeResult", "(Ljava/lang/String;I)V", nativeConsumeResult},
    {"nativeIsPurchased", "(Ljava/lang/String;Z)V", nativeIsPurchased},
    {"nativePurchaseItemInfo", "(Ljava/lang/Object;I)V", nativePurchaseItemInfo},
    {"nativeSnsPostResult", "(I)V", nativeSnsPostResult},
    {"nativeSnsLoginResult", "(Z)V", nativeSnsLoginResult},
    {"nativeGameFeatPopupResult", "(Z)V", nativeGameFeatPopupResult},
    {"nativeFinishMovie", "()V", nativeFinishMovie},
    {"nativeAppNewVersion", "(Ljava/lang/String;)V", nativeIgnored},
    {"nativeFinishAppResult", "()V", nativeIgnored},
    {"nativeHomeButtonActive", "()V", nativeIgnored},
    {"nativePowerButtonActive", "()V", nativeIgnored},
    {"nativeSystemDialogResult", "()V", nativeIgnored},
};

} // namespace

void AndroidJni::registerNatives()
{
    Env& env = Env::shared();
    for (const NativeEntry& entry : kNatives)
        if (!env.hasNative(kActivityClass, entry.name))
            env.registerNative(kActivityClass, entry.name, entry.signature, entry.function);
}

// --- Static methods ------------------------------------------------------------------------

namespace {

// A missing method is passed over silently; callVoidReported is the variant for callers that need
// to know.
void callVoid(const char* name)
{
    StaticMethod method(name, "()V");
    if (method.found())
        method.callVoid({});
}

// True means that the method existed and was called, not that what it started succeeded.
bool callVoidReported(const char* name)
{
    StaticMethod method(name, "()V");
    if (!method.found())
        return false;
    method.callVoid({});
    return true;
}

// False stands for a missing method as well as for a false answer; callers can't tell them apart.
bool callBool(const char* name)
{
    StaticMethod method(name, "()Z");
    return method.found() && method.callBool({});
}

std::string callString(const char* name)
{
    StaticMethod method(name, "()Ljava/lang/String;");
    if (!method.found())
        return std::string();
    return takeString(method.env(), method.callObject({}));
}

// A method taking one text: (Ljava/lang/String;)V.
bool callWithText(const char* name, const std::string& text)
{
    StaticMethod method(name, "(Ljava/lang/String;)V");
    if (!method.found())
        return false;
    // A named object, not a temporary inside the call, keeps the reference valid until the
    // activity returns.
    const LocalRef jtext(method.env().newStringUTF(text));
    method.callVoid({jtext.get()});
    return true;
}

} // namespace

void AndroidJni::startGameFeatActivityJNI()
{
    callVoid("startGameFeatActivity");
}
void AndroidJni::initGameFeatPopupJNI()
{
    callVoid("initGameFeatPopup");
}
bool AndroidJni::showGameFeatPopupJNI()
{
    return callVoidReported("showGameFeatPopup");
}
bool AndroidJni::viewGameFeatPopupJNI()
{
    return callBool("viewGameFeatPopup");
}
void AndroidJni::finishSplashView()
{
    callVoid("finishSplashView");
}
std::string AndroidJni::getAppVersion()
{
    return callString("getAppVersion");
}
std::string AndroidJni::getUUID()
{
    return callString("getUUID");
}
bool AndroidJni::isConnectedNetwork()
{
    return callBool("isConnectedNetwork");
}
void AndroidJni::showBrowser(const std::string& url)
{
    // Whether the activity was called is dropped here, so a missing method goes unnoticed.
    callWithText("showBrowser", url);
}

void AndroidJni::showIndicator(int kind, float x, float y, float width, float height)
{
    // One int and four floats, in the order of the arguments below; int32_t{kind} makes the first
    // one an int value as the signature asks.
    StaticMethod method("showIndicator", "(IFFFF)V");
    if (method.found())
        method.callVoid({int32_t{kind}, x, y, width, height});
}

void AndroidJni::closeIndicator()
{
    callVoid("closeIndicator");
}

bool AndroidJni::writeFile(const std::string& folder, const std::string& fileName, const unsigned char* data,
                           unsigned int size)
{
    // Array lengths are signed 32-bit, so larger sizes are refused before newByteArray casts them.
    // Null data is accepted with size 0 and writes an empty array.
    if (size > static_cast<unsigned int>(INT32_MAX) || (data == nullptr && size > 0))
        return false;
    StaticMethod method("writeFile", "(Ljava/lang/String;Ljava/lang/String;[B)Z");
    if (!method.found())
        return false;
    Env& env = method.env();
    const LocalRef jfolder(env.newStringUTF(folder));
    const LocalRef jname(env.newStringUTF(fileName));
    const LocalRef jdata(newByteArray(env, data, size));
    return method.callBool({jfolder.get(), jname.get(), jdata.get()});
}

unsigned char* AndroidJni::readFile(const std::string& folder, const std::string& fileName, unsigned int* length)
{
    // Needed besides the reset in takeBuffer, which isn't reached when the method is missing.
    if (length != nullptr)
        *length = 0;
    StaticMethod method("readFile", "(Ljava/lang/String;Ljava/lang/String;)[B");
    if (!method.found())
        return nullptr;
    Env& env = method.env();
    const LocalRef jfolder(env.newStringUTF(folder));
    const LocalRef jname(env.newStringUTF(fileName));
    // takeBuffer releases the returned array; the two name references go when this function ends.
    return takeBuffer(env, method.callObject({jfolder.get(), jname.get()}), length);
}

void AndroidJni::deleteFile(const std::string& folder, const std::string& fileName)
{
    StaticMethod method("deleteFile", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!method.found())
        return;
    Env& env = method.env();
    const LocalRef jfolder(env.newStringUTF(folder));
    const LocalRef jname(env.newStringUTF(fileName));
    method.callVoid({jfolder.get(), jname.get()});
}

std::string AndroidJni::getFilePath()
{
    return callString("getFilePath");
}
bool AndroidJni::existPlayData()
{
    return callBool("existPlayData");
}

bool AndroidJni::writePlayData(const unsigned char* data, unsigned int length)
{
    // The same limits as in writeFile: the length must fit a signed 32-bit array, and null data
    // goes with length 0.
    if (length > static_cast<unsigned int>(INT32_MAX) || (data == nullptr && length > 0))
        return false;
    StaticMethod method("writePlayData", "([B)Z");
    if (!method.found())
        return false;
    const LocalRef jdata(newByteArray(method.env(), data, length));
    return method.callBool({jdata.get()});
}

unsigned char* AndroidJni::readPlayData(unsigned int* length)
{
    if (length != nullptr)
        *length = 0;
    StaticMethod method("readPlayData", "()[B");
    if (!method.found())
        return nullptr;
    // The buffer follows the rules of takeBuffer: null for an empty answer, otherwise one extra
    // zero byte that length doesn't count.
    return takeBuffer(method.env(), method.callObject({}), length);
}

std::string AndroidJni::getStoragePath()
{
    return callString("getStoragePath");
}
bool AndroidJni::getPurchaseItemInfo(const std::string& sku)
{
    return callWithText("getPurchaseItemInfo", sku);
}
bool AndroidJni::purchaseItem(const std::string& sku)
{
    return callWithText("purchaseItem", sku);
}
bool AndroidJni::consumeItem(const std::string& sku)
{
    return callWithText("consumeItem", sku);
}
// The result tells whether the question was asked, not whether the product is bought; that answer
// comes through nativeIsPurchased.
bool AndroidJni::isPurchasedItem(const std::string& sku)
{
    return callWithText("isPurchasedItem", sku);
}
void AndroidJni::showAppListJNI()
{
    callVoid("showAppList");
}

bool AndroidJni::playMovie(const std::string& name, int width, int height, bool flag)
{
    StaticMethod method("playMovie", "(Ljava/lang/String;IIZ)V");
    if (!method.found())
        return false;
    const LocalRef jname(method.env().newStringUTF(name));
    // The order follows the signature: text, two ints, boolean. The end of the movie is reported
    // separately through nativeFinishMovie.
    method.callVoid({jname.get(), int32_t{width}, int32_t{height}, flag});
    return true;
}

void AndroidJni::stopMovie() {}

bool AndroidJni::isEnabledSns(int kind)
{
    StaticMethod method("isEnabledSns", "(I)Z");
    return method.found() && method.callBool({int32_t{kind}});
}

bool AndroidJni::sendSns(int kind, const std::string& text, const std::vector<std::string>* images,
                         const engine::Size& size)
{
    StaticMethod method("sendSns", "(ILjava/lang/String;[BII)V");
    if (!method.found())
        return false;
    engine::Log::write("check1\n");
    Env& env = method.env();
    const LocalRef jtext(env.newStringUTF(text));
    engine::Log::write("check2\n");
    // The image list holds raw image bytes in texts; only the first one goes along.
    JObject* image = nullptr;
    // An image too large for an array is left out and the text is still sent. An empty first entry
    // passes this test and goes as an array of length 0, not as null.
    if (images != nullptr && !images->empty() && images->front().size() <= static_cast<size_t>(INT32_MAX)) {
        const std::string& bytes = images->front();
        image = newByteArray(env, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    // Wrapped after the choice is made, because a LocalRef can't be assigned a new object later.
    const LocalRef jimage(image);
    engine::Log::write("check3\n");
    // A size of 320.7 by 480 goes out as 320 and 480.
    method.callVoid({int32_t{kind}, jtext.get(), jimage.get(), toPixels(size.width), toPixels(size.height)});
    engine::Log::write("check4\n");
    return true;
}

bool AndroidJni::isLoginFacebook()
{
    return callBool("isLoginFacebook");
}
// Reports just that the login was started; its outcome arrives through nativeSnsLoginResult.
bool AndroidJni::loginFacebook()
{
    return callVoidReported("loginFacebook");
}
bool AndroidJni::logoutFacebook()
{
    return callVoidReported("logoutFacebook");
}
