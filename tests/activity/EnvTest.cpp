/*
 * Checks the in-process environment that stands between native code and activity methods: parsing
 * signatures, finding and calling registered static methods, and calling registered natives back.
 * Arguments and results cross as local references, which the receiving side copies from and frees,
 * so most tests end by checking that no live reference remains. Misuse is refused and counted in
 * an error list rather than crashing. The fixture resets the one shared environment before and
 * after each test, so registrations, logged calls and errors do not carry over.
 */
#include "activity/Env.h"
#include "activity/Signature.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

namespace {

using activity::Env;
using activity::JObject;
using activity::Value;

// No class is declared under this name anywhere in the tests; it can be found once a static method
// is registered for it.
const char* const kClass = "test/EnvActivity";

class EnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env().reset();
        engine::Log::setSink(engine::LogSink::Capture);
        engine::Log::clearCaptured();
    }
    void TearDown() override
    {
        env().reset();
        engine::Log::setSink(engine::LogSink::Stdout);
    }
    // Gives the process-wide instance, so state set through it is seen by the helper and the test
    // alike.
    static Env& env() { return Env::shared(); }

    // The caller's side of the default-on-missing rule, as a bridge would write it.
    static bool callBool(const char* name, const char* signature, std::initializer_list<activity::JValue> args,
                         bool fallback)
    {
        // Nothing was obtained when the class is missing, so that path returns without freeing
        // anything.
        activity::JClass* cls = env().findClass(kClass);
        if (cls == nullptr)
            return fallback;
        const activity::MethodId method = env().getStaticMethodId(cls, name, signature);
        // A missing method is not called at all; the fallback takes its place, and the class
        // reference is still freed afterwards.
        const bool result = method != nullptr ? env().callStaticBooleanMethod(cls, method, args) : fallback;
        env().deleteLocalRef(cls);
        return result;
    }
};

// Parsing needs no environment, so this test does without the fixture.
TEST(SignatureTest, ParsesWellFormedAndRefusesBroken)
{
    activity::Signature sig;
    ASSERT_TRUE(activity::Signature::parse("(ILjava/lang/String;[BII)V", sig));
    // An object type runs up to and including its semicolon, and an array marker stays with its
    // element type, so the text yields five parameters.
    EXPECT_EQ(sig.parameters(), (std::vector<std::string>{"I", "Ljava/lang/String;", "[B", "I", "I"}));
    EXPECT_EQ(sig.returnType(), "V");
    ASSERT_TRUE(activity::Signature::parse("()[B", sig));
    EXPECT_TRUE(sig.parameters().empty());
    EXPECT_EQ(sig.returnType(), "[B");

    // Each text breaks one rule, among them a missing bracket, a missing return type, void as a
    // parameter or array element, a class name without its semicolon or with no letters, an
    // unknown type letter, and text after the return type.
    for (const char* broken : {"", "V", "(I", "(V)V", "()", "(Ljava/lang/String)V", "(L;)V", "()VV", "(Q)V", "([V)V"})
        EXPECT_FALSE(activity::Signature::parse(broken, sig)) << broken;
}

TEST_F(EnvTest, MissingMethodOrClassGivesTheCallersDefault)
{
    // The method answers false while the fallback is true, so the result shows which was used; the
    // counter confirms it.
    int calls = 0;
    ASSERT_TRUE(env().registerStaticMethod(kClass, "isThing", "()Z", [&](const std::vector<Value>&) {
        ++calls;
        return Value(false);
    }));
    EXPECT_FALSE(callBool("isThing", "()Z", {}, true));
    EXPECT_EQ(calls, 1);
    // Same name, other signature: not found.
    EXPECT_TRUE(callBool("isThing", "(I)Z", {int32_t{1}}, true));

    ASSERT_TRUE(env().removeStaticMethod(kClass, "isThing", "()Z"));
    EXPECT_TRUE(callBool("isThing", "()Z", {}, true));
    EXPECT_EQ(calls, 1);
    // A class can be found just as long as something is registered under it.
    EXPECT_EQ(env().findClass(kClass), nullptr); // nothing left under the class
    EXPECT_EQ(env().liveLocalRefs(), 0);
    // A failed lookup is an ordinary outcome and must not be recorded as an error.
    EXPECT_TRUE(env().errors().empty());
}

TEST_F(EnvTest, CallCopiesArgumentsIntoTheLogAndChecksThemAgainstTheSignature)
{
    std::vector<Value> seen;
    env().registerStaticMethod(kClass, "send", "(ILjava/lang/String;[BFZ)V", [&](const std::vector<Value>& args) {
        seen = args;
        return Value();
    });
    activity::JClass* cls = env().findClass(kClass);
    const auto method = env().getStaticMethodId(cls, "send", "(ILjava/lang/String;[BFZ)V");
    ASSERT_NE(method, nullptr);

    activity::JString* text = env().newStringUTF("hi");
    activity::JByteArray* bytes = env().newByteArray(2);
    const uint8_t raw[2] = {7, 9};
    env().setByteArrayRegion(bytes, 0, 2, raw);
    env().callStaticVoidMethod(cls, method, {int32_t{3}, text, bytes, 0.5f, true});
    // Plain values, not references: the handler and the call log both hold copies that do not
    // depend on the text and array objects.
    const std::vector<Value> expected{int32_t{3}, std::string("hi"), std::vector<uint8_t>{7, 9}, 0.5f, true};
    EXPECT_EQ(seen, expected);
    ASSERT_NE(env().lastCall("send"), nullptr);
    EXPECT_EQ(env().lastCall("send")->className, kClass);
    EXPECT_EQ(env().lastCall("send")->signature, "(ILjava/lang/String;[BFZ)V");
    EXPECT_EQ(env().lastCall("send")->args, expected);

    // A null array is a valid object argument; wrong kinds, counts or call forms are refused.
    seen.clear();
    // The list was cleared first, so finding the null at index 2 proves that the handler ran
    // again.
    env().callStaticVoidMethod(cls, method, {int32_t{3}, text, nullptr, 0.5f, true});
    EXPECT_EQ(seen.at(2), Value(nullptr));
    const size_t before = env().calls().size();
    // Four refusals follow: string and array swapped, an int where a float belongs, two arguments
    // instead of five, and a boolean call on a void method. Each adds one error, and none reaches
    // the call log.
    env().callStaticVoidMethod(cls, method, {int32_t{3}, bytes, text, 0.5f, true});
    env().callStaticVoidMethod(cls, method, {int32_t{3}, text, bytes, int32_t{1}, true});
    env().callStaticVoidMethod(cls, method, {int32_t{3}, text});
    EXPECT_FALSE(env().callStaticBooleanMethod(cls, method, {int32_t{3}, text, bytes, 0.5f, true}));
    EXPECT_EQ(env().calls().size(), before);
    EXPECT_EQ(env().errors().size(), 4u);

    env().deleteLocalRef(text);
    env().deleteLocalRef(bytes);
    env().deleteLocalRef(cls);
    EXPECT_EQ(env().liveLocalRefs(), 0);
}

TEST_F(EnvTest, ObjectResultsAreLocalReferencesTheCallerCopiesOutAndFrees)
{
    env().registerStaticMethod(
        kClass, "name", "()Ljava/lang/String;", [](const std::vector<Value>&) { return Value(std::string("abc")); });
    env().registerStaticMethod(
        kClass, "blob", "()[B",
        [](const std::vector<Value>&) {
            return Value(std::vector<uint8_t>{1, 2, 3});
        });
    env().registerStaticMethod(
        kClass, "nothing", "()[B", [](const std::vector<Value>&) { return Value(nullptr); });
    // Declares a byte array but returns a string, to test the check on results.
    env().registerStaticMethod(kClass, "wrong", "()[B",
                               [](const std::vector<Value>&) { return Value(std::string("x")); });
    activity::JClass* cls = env().findClass(kClass);

    JObject* name = env().callStaticObjectMethod(cls, env().getStaticMethodId(cls, "name", "()Ljava/lang/String;"), {});
    EXPECT_EQ(env().getStringUTF(name), "abc");
    EXPECT_EQ(env().getStringUTFLength(name), 3);
    JObject* blob = env().callStaticObjectMethod(cls, env().getStaticMethodId(cls, "blob", "()[B"), {});
    ASSERT_EQ(env().getArrayLength(blob), 3);
    uint8_t out[3] = {};
    env().getByteArrayRegion(blob, 0, 3, out);
    EXPECT_EQ(out[2], 3);
    // The class, the string and the array; each object result adds a reference that the caller
    // must free.
    EXPECT_EQ(env().liveLocalRefs(), 3);

    // Null is a valid object result and adds no error. The mismatched result on the next line also
    // gives null, but is the one error counted.
    EXPECT_EQ(env().callStaticObjectMethod(cls, env().getStaticMethodId(cls, "nothing", "()[B"), {}), nullptr);
    EXPECT_EQ(env().callStaticObjectMethod(cls, env().getStaticMethodId(cls, "wrong", "()[B"), {}), nullptr);
    EXPECT_EQ(env().errors().size(), 1u);

    // Copy-out out of bounds is refused and leaves the buffer alone.
    uint8_t guard[4] = {0xee, 0xee, 0xee, 0xee};
    // Offset 1 plus length 3 ends at 4, past the array's 3 bytes, so nothing may be copied.
    env().getByteArrayRegion(blob, 1, 3, guard);
    EXPECT_EQ(guard[0], 0xee);

    env().deleteLocalRef(name);
    env().deleteLocalRef(blob);
    env().deleteLocalRef(cls);
    EXPECT_EQ(env().liveLocalRefs(), 0);

    // A freed reference is stale: using or freeing it again is an error, not a crash.
    env().clearErrors();
    // Both variables still hold their old pointers. This use and the second free below give one
    // error each, counted from the cleared list.
    EXPECT_EQ(env().getStringUTF(name), "");
    env().deleteLocalRef(blob);
    EXPECT_EQ(env().errors().size(), 2u);
}

TEST_F(EnvTest, NativeGetsReferencesForItsCallAndLeaksAreFreedAndReported)
{
    std::string sku;
    std::string price;
    int32_t code = 0;
    ASSERT_TRUE(env().registerNative(
        kClass, "nativeInfo", "(Ljava/lang/Object;I)V",
        [&](Env& e, activity::JClass*, const std::vector<activity::JValue>& args) {
            JObject* details = std::get<JObject*>(args.at(0).get());
            activity::JClass* cls = e.getObjectClass(details);
            // Pairs each field name with the string that receives it, so one loop body reads and
            // frees both fields.
            for (auto [name, out] : {std::pair{"mSku", &sku}, std::pair{"mPrice", &price}}) {
                JObject* field = e.getObjectField(details, e.getFieldId(cls, name, "Ljava/lang/String;"));
                *out = e.getStringUTF(field);
                e.deleteLocalRef(field);
            }
            e.deleteLocalRef(cls);
            code = std::get<int32_t>(args.at(1).get());
        }));
    activity::Record record{"test/Info", {{"mSku", "gem_1"}, {"mTitle", "t"}, {"mDescription", "d"}, {"mPrice", "$1"}}};
    EXPECT_TRUE(env().callNative(kClass, "nativeInfo", "(Ljava/lang/Object;I)V", {record, int32_t{7}}));
    EXPECT_EQ(sku, "gem_1");
    EXPECT_EQ(price, "$1");
    EXPECT_EQ(code, 7);
    // The native freed the class and the fields but not the record object, so that reference was
    // released by the environment.
    EXPECT_EQ(env().liveLocalRefs(), 0);
    EXPECT_TRUE(env().errors().empty());

    // Creates a string and returns without freeing it; the call must still succeed, with the
    // leftover reference freed and one error recorded.
    env().registerNative(
        kClass, "nativeLeaky", "(Ljava/lang/String;)V",
        [](Env& e, activity::JClass*, const std::vector<activity::JValue>&) { e.newStringUTF("lost"); });
    EXPECT_TRUE(env().callNative(kClass, "nativeLeaky", "(Ljava/lang/String;)V", {std::string("x")}));
    EXPECT_EQ(env().liveLocalRefs(), 0);
    EXPECT_EQ(env().errors().size(), 1u);

    // Not registered, or registered with another signature: dropped.
    EXPECT_FALSE(env().callNative(kClass, "nativeMissing", "()V", {}));
    // nativeInfo is registered for an object parameter, so asking for it with a string parameter
    // finds no match.
    EXPECT_FALSE(env().callNative(kClass, "nativeInfo", "(Ljava/lang/String;I)V", {std::string("x"), int32_t{1}}));
}

} // namespace
