/*
 * Drives a desktop activity through the shared Env the way a game would, calling it by method name
 * and signature, and checks what comes back. Some calls return a value at once; others queue an
 * answer on the shared MainQueue, and it reaches a registered native when the queue is drained, so
 * a test calls first, then drains, then reads the recorded hits. Env, MainQueue, Log and the
 * writable path are process-wide, so the fixture sets them up and clears them around each test.
 * The files the activity keeps go into a temporary folder that belongs to one test.
 */
#include "activity/DesktopActivity.h"
#include "activity/Env.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using activity::DesktopActivity;
using activity::DesktopStore;
using activity::Env;
using activity::JObject;
using activity::Reply;
using activity::Value;

// The activity's settings, the registered natives and the class lookup must share this name, or
// calls and answers miss each other.
const char* const kClass = "test/DesktopActivity";

// Catches what the activity answers, as the game's natives would.
struct Natives {
    // One answer, held as plain copies. The references passed to a native belong to that call, so
    // strings are copied out before it returns and can be compared later.
    struct Hit {
        std::string native;
        std::vector<Value> args;
        std::thread::id thread;
    };
    // Grows in order of arrival across drains; tests clear it between steps so that sizes and
    // indexes count from zero.
    std::vector<Hit> hits;

    // The lambda keeps both this object's address and the name pointer. The name must therefore
    // outlive the registration, which string literals do, and the object must not move while it is
    // registered.
    void add(const char* name, const char* signature)
    {
        Env::shared().registerNative(
            kClass, name, signature,
            [this, name](Env& env, activity::JClass*, const std::vector<activity::JValue>& args) {
                Hit hit{name, {}, std::this_thread::get_id()};
                for (const auto& arg : args) {
                    const auto& v = arg.get();
                    // Ints, bools and strings keep their value. A null reference, a non-string
                    // object or another kind such as a float is stored as null, so a test that
                    // needs one of those has to register its own native.
                    if (const auto* i = std::get_if<int32_t>(&v))
                        hit.args.emplace_back(*i);
                    else if (const auto* b = std::get_if<bool>(&v))
                        hit.args.emplace_back(*b);
                    else if (const auto* o = std::get_if<JObject*>(&v);
                             o && *o && (*o)->kind() == JObject::Kind::String)
                        hit.args.emplace_back(env.getStringUTF(*o));
                    else
                        hit.args.emplace_back(nullptr);
                }
                hits.push_back(std::move(hit));
            });
    }
};

class DesktopActivityTest : public ::testing::Test {
protected:
    // The order matters: the environment is emptied before the activity is built, because the
    // tests call its methods with no further set-up, and the log is captured from before that
    // point so that construction is covered too.
    void SetUp() override
    {
        Env::shared().reset();
        engine::MainQueue::shared().clear();
        engine::Log::setSink(engine::LogSink::Capture);
        engine::Log::clearCaptured();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run in parallel processes out of each
        // other's files.
        m_Root =
            fs::temp_directory_path() / ("activity-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // Clears leftovers but does not create the folder. The first write of a test has to cope
        // with a missing root.
        fs::remove_all(m_Root);
        // The path is set with a trailing slash, while getFilePath is expected to answer without
        // one.
        engine::FileUtils::shared().setWritablePath(m_Root.string() + "/");
        m_Activity = std::make_unique<DesktopActivity>(DesktopActivity::Settings{.className = kClass});
        m_Natives.add("nativePurchaseResult", "(Ljava/lang/String;I)V");
        m_Natives.add("nativeConsumeResult", "(Ljava/lang/String;I)V");
        m_Natives.add("nativeIsPurchased", "(Ljava/lang/String;Z)V");
        m_Natives.add("nativeSnsPostResult", "(I)V");
        m_Natives.add("nativeSnsLoginResult", "(Z)V");
        m_Natives.add("nativeFinishMovie", "()V");
        m_Natives.add("nativeGameFeatPopupResult", "(Z)V");
    }
    void TearDown() override
    {
        // The activity goes first, while the queue and environment it works with are still there.
        // The environment is reset before the fixture ends because the registered lambdas point
        // into m_Natives.
        m_Activity.reset();
        engine::MainQueue::shared().clear();
        Env::shared().reset();
        engine::Log::setSink(engine::LogSink::Stdout);
        fs::remove_all(m_Root);
    }

    // A call as the bridge makes it: look up, call, free every reference. Gives the result as
    // a copied value (monostate when the method is missing).
    static Value call(const char* name, const char* signature, const std::vector<Value>& args = {})
    {
        // The result has three distinct empty-looking outcomes: monostate for a missing method or
        // a void call, null for a null object, and a real value otherwise. Tests that expect null
        // therefore also prove that the method exists.
        Env& env = Env::shared();
        activity::JClass* cls = env.findClass(kClass);
        const activity::MethodId method = cls != nullptr ? env.getStaticMethodId(cls, name, signature) : nullptr;
        // Covers both a missing class and a missing method, since the method stays null when the
        // class was not found.
        if (method == nullptr) {
            env.deleteLocalRef(cls);
            return Value();
        }
        std::vector<activity::JValue> values;
        // Collects each reference made for an argument so that all can be freed after the call;
        // tests check that the live count returns to zero.
        std::vector<JObject*> refs;
        for (const auto& arg : args) {
            // Strings and byte vectors become local references, numbers and bools are passed by
            // value, and whatever is left, such as nullptr, becomes a null argument.
            if (const auto* text = std::get_if<std::string>(&arg)) {
                refs.push_back(env.newStringUTF(*text));
                values.emplace_back(refs.back());
            } else if (const auto* bytes = std::get_if<std::vector<uint8_t>>(&arg)) {
                auto* array = env.newByteArray(static_cast<int32_t>(bytes->size()));
                env.setByteArrayRegion(array, 0, static_cast<int32_t>(bytes->size()), bytes->data());
                refs.push_back(array);
                values.emplace_back(array);
            } else if (const auto* i = std::get_if<int32_t>(&arg)) {
                values.emplace_back(*i);
            } else if (const auto* f = std::get_if<float>(&arg)) {
                values.emplace_back(*f);
            } else if (const auto* b = std::get_if<bool>(&arg)) {
                values.emplace_back(*b);
            } else {
                values.emplace_back(nullptr);
            }
        }
        // The environment takes an initializer list; up to five arguments are enough here.
        auto at = [&](size_t i) { return values.at(i); };
        const std::string sig = signature;
        // The last character picks the call form. For "()Z" it is Z right after the closing
        // bracket, so the boolean form is used; the bracket check keeps a boolean array, "()[Z",
        // out of that branch. "()[B" and "()Ljava/lang/String;" fall through to the object form.
        const char ret = sig.back();
        Value result;
        auto invoke = [&](std::initializer_list<activity::JValue> list) {
            if (ret == 'V') {
                env.callStaticVoidMethod(cls, method, list);
            } else if (ret == 'Z' && sig[sig.size() - 2] == ')') {
                result = env.callStaticBooleanMethod(cls, method, list);
            } else {
                JObject* object = env.callStaticObjectMethod(cls, method, list);
                if (object == nullptr) {
                    result = nullptr;
                } else if (object->kind() == JObject::Kind::String) {
                    result = env.getStringUTF(object);
                } else {
                    // Any object that is not a string is read as a byte array, so methods tested
                    // through this helper must return one of those two.
                    std::vector<uint8_t> bytes(static_cast<size_t>(env.getArrayLength(object)));
                    env.getByteArrayRegion(object, 0, static_cast<int32_t>(bytes.size()), bytes.data());
                    result = bytes;
                }
                // Freed after the contents are copied; the returned value no longer depends on the
                // reference.
                env.deleteLocalRef(object);
            }
        };
        switch (values.size()) {
        case 0: invoke({}); break;
        case 1: invoke({at(0)}); break;
        case 2: invoke({at(0), at(1)}); break;
        case 3: invoke({at(0), at(1), at(2)}); break;
        case 4: invoke({at(0), at(1), at(2), at(3)}); break;
        // Stands for exactly five arguments. A longer signature needs its own case, because values
        // past the fifth are not passed on.
        default: invoke({at(0), at(1), at(2), at(3), at(4)}); break;
        }
        // Argument references must stay alive until the call has returned, so they are freed here
        // and not as they are used.
        for (JObject* ref : refs)
            env.deleteLocalRef(ref);
        env.deleteLocalRef(cls);
        return result;
    }

    // Throws when the value is not a string, so a null or missing answer fails the test instead of
    // passing for empty text.
    static std::string text(const Value& v) { return std::get<std::string>(v); }

    fs::path m_Root;
    std::unique_ptr<DesktopActivity> m_Activity;
    Natives m_Natives;
};

// The native must stay silent during the call itself and hear the answer on the draining thread,
// whatever the outcome of the purchase.
TEST_F(DesktopActivityTest, StoreAnswersReachTheNativeOnlyAtADrainOnTheMainThread)
{
    m_Activity->store().addProduct({"gem_100", "100 gems", "A bag", "$0.99"});
    // An empty script leaves the store to its normal behaviour; a set one replaces the outcome for
    // that purchase.
    struct Case {
        const char* name;
        std::optional<Reply> script;
        const char* sku;
        std::optional<int> code; // none: no answer ever
    };
    // The default success has to come before other uses of gem_100, because it leaves the product
    // owned and an unscripted purchase would then answer kAlreadyOwned. The later rows show that a
    // scripted reply wins over ownership.
    const Case cases[] = {
        {"default success", std::nullopt, "gem_100", DesktopStore::kSuccess},
        {"unknown product", std::nullopt, "gem_x", DesktopStore::kUnknownProduct},
        {"scripted error", DesktopStore::error(), "gem_100", DesktopStore::kError},
        {"scripted cancel", DesktopStore::cancel(), "gem_100", DesktopStore::kCancelled},
        {"any code", Reply::withCode(7), "gem_100", 7},
        {"no answer", DesktopStore::noAnswer(), "gem_100", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Natives.hits.clear();
        if (c.script)
            m_Activity->store().script(DesktopStore::Operation::Purchase, *c.script);
        call("purchaseItem", "(Ljava/lang/String;)V", {std::string(c.sku)});
        EXPECT_TRUE(m_Natives.hits.empty()); // never inside the call
        EXPECT_EQ(Env::shared().liveLocalRefs(), 0);
        // The first drain delivers the answer. The second shows that nothing follows it, and gives
        // the silent case another chance to answer wrongly.
        engine::MainQueue::shared().drain();
        engine::MainQueue::shared().drain();
        if (!c.code) {
            EXPECT_TRUE(m_Natives.hits.empty());
            continue;
        }
        // Stops here on a wrong count, since the checks below index the first hit.
        ASSERT_EQ(m_Natives.hits.size(), 1u);
        EXPECT_EQ(m_Natives.hits[0].native, "nativePurchaseResult");
        EXPECT_EQ(m_Natives.hits[0].args, (std::vector<Value>{std::string(c.sku), int32_t{*c.code}}));
        EXPECT_EQ(m_Natives.hits[0].thread, std::this_thread::get_id());
        EXPECT_EQ(Env::shared().liveLocalRefs(), 0);
    }
    // One entry after six attempts: the unknown product, the error, the cancel, code 7 and the
    // silent case are not recorded as purchases.
    EXPECT_EQ(m_Activity->store().purchases(), (std::vector<std::string>{"gem_100"}));
}

TEST_F(DesktopActivityTest, AnswerDelayCountsFramesAndDestructionDropsQueuedAnswers)
{
    // A delay of 2 lets two drains pass, so the answer arrives in the third.
    m_Activity->scriptSnsPost(Reply::withCode(3).after(2));
    call("sendSns", "(ILjava/lang/String;[BII)V",
         {int32_t{1}, std::string("hello"), nullptr, int32_t{240}, int32_t{320}});
    ASSERT_EQ(m_Activity->snsPosts().size(), 1u);
    // The null image array must be recorded as absent, not as an empty image.
    EXPECT_FALSE(m_Activity->snsPosts()[0].image.has_value());
    EXPECT_EQ(m_Activity->snsPosts()[0].width, 240);
    engine::MainQueue::shared().drain();
    engine::MainQueue::shared().drain();
    EXPECT_TRUE(m_Natives.hits.empty());
    // The post is still queued after two drains, which tells a delayed answer from a lost one.
    EXPECT_EQ(m_Activity->pendingAnswers(), 1);
    engine::MainQueue::shared().drain();
    ASSERT_EQ(m_Natives.hits.size(), 1u);
    EXPECT_EQ(m_Natives.hits[0].args, (std::vector<Value>{int32_t{3}}));

    // A movie ends in the drain of its k-th frame.
    m_Natives.hits.clear();
    // Counted differently from the post above: a movie with 3 ends in drain 3, whereas a post with
    // 2 also arrives in drain 3.
    m_Activity->scriptMovie(Reply{}.after(3));
    call("playMovie", "(Ljava/lang/String;IIZ)V",
         {std::string("Movie/mov_001.mp4"), int32_t{640}, int32_t{1136}, true});
    int frames = 0;
    // The limit of ten ends the loop when no answer comes, so a broken movie fails the test
    // instead of hanging it.
    while (m_Natives.hits.empty() && frames < 10) {
        engine::MainQueue::shared().drain();
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(m_Natives.hits.at(0).native, "nativeFinishMovie");

    // Answers still queued when the activity goes away reach nobody.
    m_Natives.hits.clear();
    // The answer is queued but not drained before the activity is destroyed, so the drain below
    // runs over what a dead activity left behind.
    call("loginFacebook", "()V");
    m_Activity.reset();
    engine::MainQueue::shared().drain();
    EXPECT_TRUE(m_Natives.hits.empty());
}

// As a real store does, a bought product stays owned until it is consumed.
TEST_F(DesktopActivityTest, ABoughtProductIsOwnedUntilConsumedAndAnswersCanComeTwice)
{
    m_Activity->store().addProduct({"gem_100", "100 gems", "A bag", "$0.99"});
    const std::string sku = "gem_100";
    struct Step {
        const char* method;
        std::vector<Value> answer; // the arguments of the native answer
    };
    // Each step depends on the ownership left by the ones before it, so the order is part of the
    // test. The same purchase answers kSuccess at first and kAlreadyOwned once the product is
    // held.
    const Step steps[] = {
        {"isPurchasedItem", {sku, false}},
        {"consumeItem", {sku, int32_t{DesktopStore::kError}}}, // nothing to consume
        {"purchaseItem", {sku, int32_t{DesktopStore::kSuccess}}},
        {"isPurchasedItem", {sku, true}},
        {"purchaseItem", {sku, int32_t{DesktopStore::kAlreadyOwned}}},
        {"consumeItem", {sku, int32_t{DesktopStore::kSuccess}}},
        {"isPurchasedItem", {sku, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.method);
        m_Natives.hits.clear();
        call(step.method, "(Ljava/lang/String;)V", {sku});
        // One drain is enough here, as an unscripted answer has no delay.
        engine::MainQueue::shared().drain();
        ASSERT_EQ(m_Natives.hits.size(), 1u);
        EXPECT_EQ(m_Natives.hits[0].args, step.answer);
    }
    // The refused second purchase and the first failed consumption leave no entry; just the
    // successful ones are listed.
    EXPECT_EQ(m_Activity->store().purchases(), std::vector<std::string>{sku});
    EXPECT_EQ(m_Activity->store().consumptions(), std::vector<std::string>{sku});

    // A purchase answered twice, a frame apart, and a late answer about ownership.
    m_Natives.hits.clear();
    // The final 2 asks for two answers to a single purchase.
    m_Activity->store().script(DesktopStore::Operation::Purchase, DesktopStore::success(), {}, 2);
    m_Activity->store().script(DesktopStore::Operation::IsPurchased, DesktopStore::success().after(3));
    call("purchaseItem", "(Ljava/lang/String;)V", {sku});
    call("isPurchasedItem", "(Ljava/lang/String;)V", {sku});
    // Holds running totals, not hits per frame, since the hits are not cleared between drains.
    std::vector<size_t> hitsPerDrain;
    for (int drain = 0; drain < 5; ++drain) {
        engine::MainQueue::shared().drain();
        hitsPerDrain.push_back(m_Natives.hits.size());
    }
    // Purchase answers land in drains 1 and 2, drain 3 is empty, the ownership answer delayed by 3
    // lands in drain 4, and drain 5 adds nothing.
    EXPECT_EQ(hitsPerDrain, (std::vector<size_t>{1, 2, 2, 3, 3})); // three frames pass, then the late one
    EXPECT_EQ(m_Natives.hits[2].args, (std::vector<Value>{sku, true}));
    // The two entries are the purchase made in the steps above and this one; the repeated answer
    // adds no third.
    EXPECT_EQ(m_Activity->store().purchases().size(), 2u) << "one charge, however many answers";
}

TEST_F(DesktopActivityTest, ProductDetailsArriveAsARecordOfStringFields)
{
    m_Activity->store().addProduct({"gem_5", "5 gems", "Small", "¥120"});
    std::vector<std::string> fields;
    // Differs from the expected 0, so a native that did not run cannot look like success.
    int32_t code = -99;
    // Registered here because the shared recorder would reduce the details object to null. The
    // lambda refers to local variables, so the drain has to happen inside this test.
    Env::shared().registerNative(kClass, "nativePurchaseItemInfo", "(Ljava/lang/Object;I)V",
                                 [&](Env& env, activity::JClass*, const std::vector<activity::JValue>& args) {
                                     // The object is valid for the length of this call, so its
                                     // fields are copied out here. It is not freed here, unlike
                                     // the class and field references obtained from it.
                                     JObject* details = std::get<JObject*>(args.at(0).get());
                                     activity::JClass* cls = env.getObjectClass(details);
                                     for (const char* name : {"mSku", "mTitle", "mDescription", "mPrice"}) {
                                         JObject* field = env.getObjectField(
                                             details, env.getFieldId(cls, name, "Ljava/lang/String;"));
                                         fields.push_back(env.getStringUTF(field));
                                         env.deleteLocalRef(field);
                                     }
                                     env.deleteLocalRef(cls);
                                     code = std::get<int32_t>(args.at(1).get());
                                 });
    call("getPurchaseItemInfo", "(Ljava/lang/String;)V", {std::string("gem_5")});
    engine::MainQueue::shared().drain();
    EXPECT_EQ(fields, (std::vector<std::string>{"gem_5", "5 gems", "Small", "¥120"}));
    EXPECT_EQ(code, 0);
    // Zero also shows that the reference to the details object was released after the native
    // returned.
    EXPECT_EQ(Env::shared().liveLocalRefs(), 0);
    EXPECT_TRUE(Env::shared().errors().empty());
}

TEST_F(DesktopActivityTest, SaveBytesRoundTripAndAreReplacedWhole)
{
    // Nothing has been written and the root folder does not exist yet; that must read as no data,
    // with null rather than an empty array.
    EXPECT_EQ(call("existPlayData", "()Z"), Value(false));
    EXPECT_EQ(call("readPlayData", "()[B"), Value(nullptr));

    // The trailing zero byte checks that the length is carried along and the data is not treated
    // as a terminated string.
    const std::vector<uint8_t> first{'<', 'a', '/', '>', 0};
    EXPECT_EQ(call("writePlayData", "([B)Z", {first}), Value(true));
    EXPECT_EQ(call("existPlayData", "()Z"), Value(true));
    EXPECT_EQ(call("readPlayData", "()[B"), Value(first));

    const std::vector<uint8_t> second(5000, 'x');
    EXPECT_EQ(call("writePlayData", "([B)Z", {second}), Value(true));
    EXPECT_EQ(call("readPlayData", "()[B"), Value(second));
    // Written through a temporary file and a rename: only the document is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Root))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"playdata.bin"}));

    // A null array writes nothing.
    EXPECT_EQ(call("writePlayData", "([B)Z", {nullptr}), Value(false));
    // The refused write must leave the earlier 5000 bytes untouched.
    EXPECT_EQ(call("readPlayData", "()[B"), Value(second));
}

// A plain existence check would accept a folder, so these calls have to tell a regular file from
// other entries.
TEST_F(DesktopActivityTest, AFolderWhereAFileIsExpectedReadsAsNoFile)
{
    fs::create_directories(m_Root / "playdata.bin");
    // Also creates Package itself, which gives the loop below one folder directly under the root
    // and one nested.
    fs::create_directories(m_Root / "Package" / "UI.zip");
    fs::create_directories(m_Root / "device_id");
    EXPECT_EQ(call("existPlayData", "()Z"), Value(false));
    EXPECT_EQ(call("readPlayData", "()[B"), Value(nullptr));
    for (const auto& [folder, name] : {std::pair<std::string, std::string>{"", "Package"}, {"Package", "UI.zip"}}) {
        EXPECT_EQ(call("readFile", "(Ljava/lang/String;Ljava/lang/String;)[B", {folder, name}), Value(nullptr))
            << folder << "/" << name;
    }
    // The device id cannot be kept, yet the game gets a well-formed one and goes on.
    EXPECT_EQ(text(call("getUUID", "()Ljava/lang/String;")).size(), 36u);
    // The blocking folder must be left alone, not removed to make room for the id file.
    EXPECT_TRUE(fs::is_directory(m_Root / "device_id"));
}

// Length 36 is the usual text form of a UUID: 32 hex digits and 4 hyphens.
TEST_F(DesktopActivityTest, DeviceIdIsMadeOnceKeptAcrossRestartsAndNeverLoggedWhole)
{
    const std::string id = text(call("getUUID", "()Ljava/lang/String;"));
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(text(call("getUUID", "()Ljava/lang/String;")), id);

    // The new activity is built before the old one is destroyed, so both exist for a moment under
    // the same class name. The calls after this need the old one's destructor to leave the new
    // one's methods in place.
    m_Activity = std::make_unique<DesktopActivity>(DesktopActivity::Settings{.className = kClass});
    EXPECT_EQ(text(call("getUUID", "()Ljava/lang/String;")), id);

    // A damaged file gives way to a fresh, well-formed id.
    std::ofstream(m_Root / "device_id") << "garbage";
    // The temporary stream above is closed at the end of its statement, so the damaged text is on
    // disk before this activity starts.
    m_Activity = std::make_unique<DesktopActivity>(DesktopActivity::Settings{.className = kClass});
    const std::string fresh = text(call("getUUID", "()Ljava/lang/String;"));
    EXPECT_NE(fresh, id);
    EXPECT_EQ(fresh.size(), 36u);

    // Covers the log since set-up, so both the creation and the reloading of the ids are checked.
    for (const auto& line : engine::Log::captured()) {
        EXPECT_EQ(line.find(id), std::string::npos) << line;
        EXPECT_EQ(line.find(fresh), std::string::npos) << line;
    }
}

TEST_F(DesktopActivityTest, FilesStayBelowTheFilePath)
{
    const std::string root = text(call("getFilePath", "()Ljava/lang/String;"));
    EXPECT_EQ(root, m_Root.string());

    const std::vector<uint8_t> zip{'P', 'K', 3, 4};
    EXPECT_EQ(call("writeFile", "(Ljava/lang/String;Ljava/lang/String;[B)Z",
                   {std::string("Package"), std::string("UI.zip"), zip}),
              Value(true));
    // The Package folder did not exist before, so writing also has to create missing parents.
    EXPECT_TRUE(fs::exists(m_Root / "Package" / "UI.zip"));
    EXPECT_EQ(
        call("readFile", "(Ljava/lang/String;Ljava/lang/String;)[B", {std::string("Package"), std::string("UI.zip")}),
        Value(zip));
    call("deleteFile", "(Ljava/lang/String;Ljava/lang/String;)V", {std::string("Package"), std::string("UI.zip")});
    EXPECT_FALSE(fs::exists(m_Root / "Package" / "UI.zip"));
    // Reading a deleted file gives null, the same answer as for a file that was never written.
    EXPECT_EQ(
        call("readFile", "(Ljava/lang/String;Ljava/lang/String;)[B", {std::string("Package"), std::string("UI.zip")}),
        Value(nullptr));

    // A victim next to the root that an escape would reach.
    const fs::path victim = m_Root.parent_path() / (m_Root.filename().string() + "-victim");
    std::ofstream(victim) << "keep";
    const std::string victimName = victim.filename().string();
    // The rows climb by folder, by name or by both parts joined, or use an absolute path. For
    // example, Package joined with ../../ and the victim's name leads out of the root to its
    // parent. The last three must be refused too: an empty name, a backslash in the folder, and a
    // name ending in a slash that names no file.
    const std::pair<std::string, std::string> escapes[] = {
        {"..", victimName},
        {"Package", "../../" + victimName},
        {"Package/../..", victimName},
        {"", "/tmp/" + victimName},
        {victim.string(), "x"},
        {"Package", ""},
        {"Package\\..", "x"},
        {"Package", "sub/"},
    };
    for (const auto& [folder, name] : escapes) {
        SCOPED_TRACE(folder + " | " + name);
        EXPECT_EQ(call("writeFile", "(Ljava/lang/String;Ljava/lang/String;[B)Z", {folder, name, zip}), Value(false));
        EXPECT_EQ(call("readFile", "(Ljava/lang/String;Ljava/lang/String;)[B", {folder, name}), Value(nullptr));
        // Returns nothing to check, so its refusal shows in the victim surviving the loop.
        call("deleteFile", "(Ljava/lang/String;Ljava/lang/String;)V", {folder, name});
    }
    EXPECT_TRUE(fs::exists(victim));
    // Existence alone would not reveal an overwrite, so the contents are compared as well.
    std::ifstream in(victim);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    // The victim lies beside the root, where the clean-up of the root folder does not reach it.
    fs::remove(victim);
    EXPECT_EQ(Env::shared().liveLocalRefs(), 0);
}

} // namespace
