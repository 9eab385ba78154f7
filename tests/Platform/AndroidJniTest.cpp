/*
 * Exercises the static bridge to the activity against the desktop activity's environment, which
 * records each call and counts live local references. One table drives the main test in two
 * passes: first each call must arrive with the right signature and converted arguments, then its
 * method is removed and the same call must give its default. The second pass takes the methods
 * away, so it has to come last. The other tests look closer at byte buffers handed to the caller
 * and at posts without an image.
 */
#include "PlatformFixture.h"

#include "Platform/AndroidJni.h"

#include <cstring>
#include <functional>

namespace {

using activity::Value;

// Adds nothing to the fixture, but the type's name becomes the suite name, which the fixture puts
// into the name of its folder.
class AndroidJniTest : public PlatformFixture {};

// Takes ownership of the buffer and frees it, so a caller must not touch the pointer afterwards. A
// null buffer becomes the text "<null>", which keeps it apart from an empty result.
std::string bufferText(unsigned char* buffer, unsigned int length)
{
    // The length decides where the text ends, not the first zero byte: the bytes 1, 2, 0, 3 with
    // length 4 give a text of four characters.
    std::string text = buffer != nullptr ? std::string(reinterpret_cast<char*>(buffer), length) : "<null>";
    delete[] buffer;
    return text;
}

// Every static method: reached by its exact name and signature with the arguments converted,
// and, once the activity lacks it, the default taken with nothing called.
TEST_F(AndroidJniTest, EachMethodIsReachedByItsSignatureAndFallsBackToItsDefault)
{
    using Args = std::vector<Value>;
    // The zero in the middle is there on purpose. A conversion that treated the data as a C string
    // would hand over two bytes instead of four.
    const unsigned char bytes[] = {1, 2, 0, 3};
    // Only the first image is expected at the activity, so the sendSns row lists the four bytes of
    // this one and nothing of "second". The explicit length of 4 sets the size of the text.
    const std::vector<std::string> images{std::string("\x89PNG", 4), "second"};
    struct Row {
        const char* method;
        const char* signature;
        std::function<Value()> call; // the result as text or flag; monostate for none
        Args args;                   // what the activity receives
        Value fallback;              // the result once the method is missing
    };
    const auto none = Value();
    // The order of the rows matters in the first pass: writeFile stores the file that readFile
    // must find before deleteFile removes it, and writePlayData comes before existPlayData and
    // readPlayData. Answers that vary by run, such as getUUID, are reduced to whether they are
    // empty. The sendSns row also pins the size conversion, where 240.9 and 320.2 arrive as the
    // integers 240 and 320.
    const Row rows[] = {
        {"startGameFeatActivity",
         "()V",
         [] {
             AndroidJni::startGameFeatActivityJNI();
             return Value();
         },
         {},
         none},
        {"initGameFeatPopup",
         "()V",
         [] {
             AndroidJni::initGameFeatPopupJNI();
             return Value();
         },
         {},
         none},
        {"showGameFeatPopup", "()V", [] { return Value(AndroidJni::showGameFeatPopupJNI()); }, {}, Value(false)},
        {"viewGameFeatPopup", "()Z", [] { return Value(AndroidJni::viewGameFeatPopupJNI()); }, {}, Value(false)},
        {"finishSplashView",
         "()V",
         [] {
             AndroidJni::finishSplashView();
             return Value();
         },
         {},
         none},
        {"getAppVersion",
         "()Ljava/lang/String;",
         [] { return Value(AndroidJni::getAppVersion()); },
         {},
         Value(std::string())},
        {"getUUID", "()Ljava/lang/String;", [] { return Value(AndroidJni::getUUID().empty()); }, {}, Value(true)},
        {"isConnectedNetwork", "()Z", [] { return Value(AndroidJni::isConnectedNetwork()); }, {}, Value(false)},
        {"showBrowser",
         "(Ljava/lang/String;)V",
         [] {
             AndroidJni::showBrowser("https://x/");
             return Value();
         },
         {std::string("https://x/")},
         none},
        {"showIndicator",
         "(IFFFF)V",
         [] {
             // One integer and four floats, matching IFFFF in the signature. The expected
             // arguments repeat the same float literals, so exact comparison works.
             AndroidJni::showIndicator(1, 0.94f, 0.03f, 640.f, 1136.f);
             return Value();
         },
         {int32_t{1}, 0.94f, 0.03f, 640.f, 1136.f},
         none},
        {"closeIndicator",
         "()V",
         [] {
             AndroidJni::closeIndicator();
             return Value();
         },
         {},
         none},
        {"writeFile",
         "(Ljava/lang/String;Ljava/lang/String;[B)Z",
         [&] { return Value(AndroidJni::writeFile("Package", "a.zip", bytes, 4)); },
         {std::string("Package"), std::string("a.zip"), std::vector<uint8_t>{1, 2, 0, 3}},
         Value(false)},
        {"readFile",
         "(Ljava/lang/String;Ljava/lang/String;)[B",
         [] {
             // A length that is not the real one. The text is built from whatever the call leaves
             // here, so readFile has to overwrite it whenever it returns a buffer.
             unsigned int length = 99;
             unsigned char* buffer = AndroidJni::readFile("Package", "a.zip", &length);
             return Value(bufferText(buffer, length));
         },
         {std::string("Package"), std::string("a.zip")},
         Value(std::string("<null>"))},
        {"deleteFile",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         [] {
             AndroidJni::deleteFile("Package", "a.zip");
             return Value();
         },
         {std::string("Package"), std::string("a.zip")},
         none},
        {"getFilePath",
         "()Ljava/lang/String;",
         [] { return Value(AndroidJni::getFilePath().empty()); },
         {},
         Value(true)},
        {"writePlayData",
         "([B)Z",
         [&] { return Value(AndroidJni::writePlayData(bytes, 4)); },
         {std::vector<uint8_t>{1, 2, 0, 3}},
         Value(false)},
        {"existPlayData", "()Z", [] { return Value(AndroidJni::existPlayData()); }, {}, Value(false)},
        {"readPlayData",
         "()[B",
         [] {
             unsigned int length = 99;
             unsigned char* buffer = AndroidJni::readPlayData(&length);
             return Value(bufferText(buffer, length));
         },
         {},
         Value(std::string("<null>"))},
        {"getStoragePath",
         "()Ljava/lang/String;",
         [] { return Value(AndroidJni::getStoragePath().empty()); },
         {},
         Value(true)},
        {"getPurchaseItemInfo",
         "(Ljava/lang/String;)V",
         [] { return Value(AndroidJni::getPurchaseItemInfo("gem")); },
         {std::string("gem")},
         Value(false)},
        {"purchaseItem",
         "(Ljava/lang/String;)V",
         [] { return Value(AndroidJni::purchaseItem("gem")); },
         {std::string("gem")},
         Value(false)},
        {"consumeItem",
         "(Ljava/lang/String;)V",
         [] { return Value(AndroidJni::consumeItem("gem")); },
         {std::string("gem")},
         Value(false)},
        {"isPurchasedItem",
         "(Ljava/lang/String;)V",
         [] { return Value(AndroidJni::isPurchasedItem("gem")); },
         {std::string("gem")},
         Value(false)},
        {"showAppList",
         "()V",
         [] {
             AndroidJni::showAppListJNI();
             return Value();
         },
         {},
         none},
        {"playMovie",
         "(Ljava/lang/String;IIZ)V",
         [] { return Value(AndroidJni::playMovie("Movie/mov_001.mp4", 640, 1136, true)); },
         {std::string("Movie/mov_001.mp4"), int32_t{640}, int32_t{1136}, true},
         Value(false)},
        {"isEnabledSns", "(I)Z", [] { return Value(AndroidJni::isEnabledSns(2)); }, {int32_t{2}}, Value(false)},
        {"sendSns",
         "(ILjava/lang/String;[BII)V",
         [&] { return Value(AndroidJni::sendSns(1, "post", &images, engine::Size(240.9f, 320.2f))); },
         {int32_t{1}, std::string("post"), std::vector<uint8_t>{0x89, 'P', 'N', 'G'}, int32_t{240}, int32_t{320}},
         Value(false)},
        {"isLoginFacebook", "()Z", [] { return Value(AndroidJni::isLoginFacebook()); }, {}, Value(false)},
        {"loginFacebook", "()V", [] { return Value(AndroidJni::loginFacebook()); }, {}, Value(false)},
        {"logoutFacebook", "()V", [] { return Value(AndroidJni::logoutFacebook()); }, {}, Value(false)},
    };
    // Adding or dropping a row fails here until the count is changed too.
    EXPECT_EQ(std::size(rows), 30u);
    // Answers that differ from the defaults, so a default taken by mistake shows.
    m_Activity->settings().gameFeatPopupViewable = true;
    m_Activity->setFacebookLoggedIn(true);

    // First pass: the methods are all present, and each row is checked against the last call
    // recorded under its name.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        const Value result = row.call();
        const activity::Env::Call* call = env().lastCall(row.method);
        // Has to stop the test, because the next lines read through the pointer.
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->className, AndroidJni::kActivityClass);
        EXPECT_EQ(call->signature, row.signature);
        EXPECT_EQ(call->args, row.args);
        // Texts and byte arrays are passed as local references, so a count above zero means the
        // bridge kept one after the call.
        EXPECT_EQ(env().liveLocalRefs(), 0);
        EXPECT_TRUE(env().errors().empty()) << (env().errors().empty() ? "" : env().errors().front());
        // Rows without a result hold monostate in both passes, so there is nothing to tell apart.
        // For the others a result equal to the default would prove nothing: isConnectedNetwork,
        // for example, has to answer true here because its default is false.
        if (!std::holds_alternative<std::monostate>(row.fallback)) {
            EXPECT_NE(result, row.fallback) << "the activity's answer should differ from the default";
        }
    }

    // Second pass: the same calls again, each made just after its own method has been removed.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        ASSERT_TRUE(env().removeStaticMethod(AndroidJni::kActivityClass, row.method, row.signature));
        // The first pass has already left calls on record, so the check is that the count stays
        // the same, not that it is zero.
        const int before = env().callCount(row.method);
        EXPECT_EQ(row.call(), row.fallback);
        EXPECT_EQ(env().callCount(row.method), before);
        EXPECT_EQ(env().liveLocalRefs(), 0);
    }
}

TEST_F(AndroidJniTest, ByteResultsComeBackZeroTerminatedWithTheirLength)
{
    // The last zero belongs to the document and counts towards its size of 5.
    const unsigned char doc[] = {'<', 'r', '/', '>', 0};
    ASSERT_TRUE(AndroidJni::writePlayData(doc, sizeof doc));
    unsigned int length = 0;
    unsigned char* buffer = AndroidJni::readPlayData(&length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(buffer, doc, 5), 0);
    // The buffer holds one byte more than the length reports. Index 4 is the document's own zero
    // and index 5 is the terminator added behind it.
    EXPECT_EQ(buffer[5], 0);
    // The bridge hands the buffer over, and the caller frees it with the array form of delete.
    delete[] buffer;

    // An empty answer is null, with the length cleared.
    env().registerStaticMethod(AndroidJni::kActivityClass, "readFile", "(Ljava/lang/String;Ljava/lang/String;)[B",
                               [](const std::vector<Value>&) { return Value(std::vector<uint8_t>{}); });
    // Starts away from zero so that the clearing is visible.
    length = 7;
    EXPECT_EQ(AndroidJni::readFile("a", "b", &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(env().liveLocalRefs(), 0);
}

// A null list and an empty list must behave alike: both posts go out, and neither carries an
// image.
TEST_F(AndroidJniTest, SendSnsWithoutImagesSendsNullAndLogsItsFourSteps)
{
    EXPECT_TRUE(AndroidJni::sendSns(2, "hi", nullptr, engine::Size(240, 320)));
    const std::vector<std::string> empty;
    EXPECT_TRUE(AndroidJni::sendSns(2, "hi", &empty, engine::Size(240, 320)));
    for (const auto& post : m_Activity->snsPosts()) {
        EXPECT_FALSE(post.image.has_value());
        EXPECT_EQ(post.width, 240);
        EXPECT_EQ(post.height, 320);
    }
    EXPECT_EQ(env().liveLocalRefs(), 0);
    std::vector<std::string> checks;
    for (const auto& line : engine::Log::captured()) {
        // Searching backwards from position 0 can match only at the start, so this keeps the lines
        // that begin with "check".
        if (line.rfind("check", 0) == 0) {
            checks.push_back(line);
        }
    }
    // Four steps for each of the two calls, in order, which also shows that a missing image skips
    // none of them.
    EXPECT_EQ(checks, (std::vector<std::string>{"check1\n", "check2\n", "check3\n", "check4\n", "check1\n", "check2\n",
                                                "check3\n", "check4\n"}));
}

} // namespace
