/*
 * Follows requests from the game's side to the activity and back. A request puts its listener into
 * a slot, the activity's answer waits in the main queue, and a drain delivers it and frees the
 * slot. Recorder implements the four listener interfaces and turns each answer into a short text,
 * so tests compare plain lists. Where the activity's own behaviour would get in the way, a test
 * holds a listener itself and fires the native callback directly. The remaining tests cover
 * argument checks, saved bytes, logging, the indicator and the web view's rectangle.
 */
#include "PlatformFixture.h"

#include "Platform/PlatformIF.h"
#include "Platform/WebViewEx.h"

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/View.h"

#include <cstring>
#include <optional>
#include <thread>

namespace {

using activity::DesktopStore;
using activity::Reply;
using activity::Value;
using pif::EPifSlot;
using pif::PifPost;
using pif::PlatformIF;

// Records every answer it gets, with the thread it came on.
struct Recorder : pif::PurchaseListener, pif::SnsListener, pif::GameFeatListener, pif::MovieListener {
    std::vector<std::string> answers;
    // Runs parallel to answers: the entry at an index is the thread on which the answer at that
    // index came.
    std::vector<std::thread::id> threads;
    // A copy of the last product details, since the callback only lends them by reference and the
    // tests read them later.
    pif::SPurchaseItemInfo info;

    // Every callback ends up here, which keeps the two lists the same length. Enum values are
    // written as numbers, so a purchase result of kind 0 reads "purchase gem_100 0".
    void note(std::string text)
    {
        answers.push_back(std::move(text));
        threads.push_back(std::this_thread::get_id());
    }
    void onPurchaseInit(pif::EPurchaseErrorKind kind) override { note("init " + std::to_string(kind)); }
    void onPurchaseResult(std::string sku, pif::EPurchaseErrorKind kind) override
    {
        note("purchase " + sku + " " + std::to_string(kind));
    }
    void onConsumeResult(std::string sku, pif::EPurchaseErrorKind kind) override
    {
        note("consume " + sku + " " + std::to_string(kind));
    }
    void onPurchaseItemInfo(pif::SPurchaseItemInfo& details, pif::EPurchaseErrorKind kind) override
    {
        info = details;
        note("info " + details.sku + " " + std::to_string(kind));
    }
    void onSnsResult(pif::ESnsRespons respons) override { note("sns " + std::to_string(respons)); }
    void onSnsLogin(bool loggedIn) override { note(std::string("login ") + (loggedIn ? "1" : "0")); }
    void onGameFeatPopupResult(bool shown) override { note(std::string("popup ") + (shown ? "1" : "0")); }
    void onFinish() override { note("movie"); }
};

class PlatformIFTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        // Has to follow the base setup, which creates the activity that owns the store.
        m_Activity->store().addProduct({"gem_100", "100 gems", "A bag of gems", "¥1,200"});
    }
};

// Each row makes one request with a recorder of its own and checks the slot before and after a
// single drain.
TEST_F(PlatformIFTest, EachAnswerReachesThePendingListenerAtADrainAndFreesItsSlot)
{
    const std::vector<std::string> noImages;
    struct Row {
        const char* name;
        EPifSlot slot;
        std::function<bool(Recorder*)> request;
        std::string answer;
    };
    const Row rows[] = {
        {"item info", EPifSlot::Purchase, [](Recorder* r) { return PlatformIF::getPurchaseItemInfo("gem_100", r); },
         "info gem_100 0"},
        {"purchase", EPifSlot::Purchase, [](Recorder* r) { return PlatformIF::purchaseItem("gem_100", r); },
         "purchase gem_100 0"},
        {"consume", EPifSlot::Purchase, [](Recorder* r) { return PlatformIF::consumeItem("gem_100", r); },
         "consume gem_100 0"},
        {"sns post", EPifSlot::Sns,
         [](Recorder* r) {
             return PlatformIF::sendSns(pif::ESnsKind_Twitter, "hi", r, nullptr, engine::Size(240, 320));
         },
         "sns 1"},
        {"log-in", EPifSlot::Sns, [](Recorder* r) { return PlatformIF::loginFacebook(r); }, "login 1"},
        {"log-out", EPifSlot::Sns, [](Recorder* r) { return PlatformIF::logoutFacebook(r); }, "login 0"},
        {"popup", EPifSlot::GameFeat, [](Recorder* r) { return PlatformIF::GameFeatPopup(r); }, "popup 1"},
        {"movie", EPifSlot::Movie,
         [](Recorder* r) { return PlatformIF::playMovie("Movie/mov_001.mp4", 640, 1136, false, r); }, "movie"},
    };
    // Makes the movie end soon enough for its answer to come with the one drain each row gets.
    m_Activity->settings().movieFrames = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder recorder;
        ASSERT_TRUE(row.request(&recorder));
        EXPECT_TRUE(PifPost::isPending(row.slot));
        EXPECT_TRUE(recorder.answers.empty()); // never inside the request
        drain();
        // Compares the whole list, so a second answer would fail as well. It must stop the test on
        // a mismatch, because the next line reads the first thread entry.
        ASSERT_EQ(recorder.answers, (std::vector<std::string>{row.answer}));
        // The answer arrives on the thread that drains the queue, so listeners may touch game
        // state without locking against it.
        EXPECT_EQ(recorder.threads[0], std::this_thread::get_id());
        EXPECT_FALSE(PifPost::isPending(row.slot));
        EXPECT_EQ(env().liveLocalRefs(), 0);
    }
    EXPECT_TRUE(env().errors().empty());
}

TEST_F(PlatformIFTest, ProductDetailsCarryTheFourTexts)
{
    Recorder recorder;
    ASSERT_TRUE(PlatformIF::getPurchaseItemInfo("gem_100", &recorder));
    drain();
    EXPECT_EQ(recorder.info.sku, "gem_100");
    EXPECT_EQ(recorder.info.title, "100 gems");
    EXPECT_EQ(recorder.info.description, "A bag of gems");
    EXPECT_EQ(recorder.info.price, "¥1,200");
}

TEST_F(PlatformIFTest, ActivityCodesAreMappedOnTheirWayToTheListener)
{
    struct Row {
        int code;
        int purchaseKind;
        int snsRespons;
    };
    // Of the codes tried, 0, 1, 3 and 4 pass through unchanged on both sides. For purchases 5 and
    // 7 become 1 and -1 stays, while for posts all three become 0. Code 5 therefore reads
    // "purchase gem_100 1" and "sns 0".
    const Row rows[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {4, 4, 4}, {5, 1, 0}, {7, 1, 0}, {-1, -1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        Recorder recorder;
        // Delivering an answer frees the slot, so the listener has to be held again before each
        // callback. The cast picks one listener base, because Recorder has several and hold takes
        // more than one kind.
        ASSERT_TRUE(PifPost::hold(static_cast<pif::PurchaseListener*>(&recorder)));
        // Delivers within the call, which is why this loop needs no drain.
        m_Activity->fireNow("nativePurchaseResult", "(Ljava/lang/String;I)V",
                            {std::string("gem_100"), int32_t{row.code}});
        ASSERT_TRUE(PifPost::hold(static_cast<pif::PurchaseListener*>(&recorder)));
        m_Activity->fireNow("nativeConsumeResult", "(Ljava/lang/String;I)V",
                            {std::string("gem_100"), int32_t{row.code}});
        ASSERT_TRUE(PifPost::hold(static_cast<pif::SnsListener*>(&recorder)));
        m_Activity->fireNow("nativeSnsPostResult", "(I)V", {int32_t{row.code}});
        const std::string kind = std::to_string(row.purchaseKind);
        EXPECT_EQ(recorder.answers, (std::vector<std::string>{"purchase gem_100 " + kind, "consume gem_100 " + kind,
                                                              "sns " + std::to_string(row.snsRespons)}));
    }
    // Through the store as well: a scripted code 7 arrives as 1.
    Recorder recorder;
    m_Activity->store().script(DesktopStore::Operation::Purchase, Reply::withCode(7));
    ASSERT_TRUE(PlatformIF::purchaseItem("gem_100", &recorder));
    drain();
    EXPECT_EQ(recorder.answers, (std::vector<std::string>{"purchase gem_100 1"}));
}

// A callback whose arguments do not have the types its signature names reads them as empty
// texts and null objects: the answer still arrives and nothing is thrown.
TEST_F(PlatformIFTest, MistypedCallbackArgumentsReadAsEmpty)
{
    Recorder recorder;
    ASSERT_TRUE(PifPost::hold(static_cast<pif::PurchaseListener*>(&recorder)));
    // The first argument should be a text but is a number, so the sku reads as empty, while the
    // code 3 behind it is still used.
    m_Activity->fireNow("nativePurchaseResult", "(Ljava/lang/String;I)V", {int32_t{5}, int32_t{3}});
    ASSERT_TRUE(PifPost::hold(static_cast<pif::PurchaseListener*>(&recorder)));
    // A flag where an object is expected counts as a null object, so the details come out with
    // empty texts.
    m_Activity->fireNow("nativePurchaseItemInfo", "(Ljava/lang/Object;I)V", {true, int32_t{0}});
    // The two spaces in each text are the separators on either side of the empty sku.
    EXPECT_EQ(recorder.answers, (std::vector<std::string>{"purchase  3", "info  0"}));
    EXPECT_EQ(recorder.info.sku, "");
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Purchase));
}

TEST_F(PlatformIFTest, ARequestWhoseSlotIsTakenIsDroppedAndSaysSo)
{
    Recorder first;
    Recorder second;
    EXPECT_TRUE(PlatformIF::purchaseItem("gem_100", &first));
    // The slot is shared by all purchase requests, so the item info request below is refused as
    // well, although it is of another kind.
    EXPECT_FALSE(PlatformIF::purchaseItem("gem_100", &second));
    EXPECT_FALSE(PlatformIF::getPurchaseItemInfo("gem_100", &second));
    EXPECT_FALSE(PlatformIF::purchaseItem("gem_100", nullptr));
    // Only the first purchase got through. The refused requests were stopped before the activity,
    // so no answer can come for them.
    EXPECT_EQ(env().callCount("purchaseItem"), 1);
    EXPECT_EQ(env().callCount("getPurchaseItemInfo"), 0);
    // More frames than the answer needs, so a second or misdirected one would have time to show.
    drain(3);
    EXPECT_EQ(first.answers, (std::vector<std::string>{"purchase gem_100 0"}));
    EXPECT_TRUE(second.answers.empty());

    // Opening the store is answered at once and leaves the slot free; not while it is taken.
    Recorder opener;
    EXPECT_TRUE(PlatformIF::openPurchase({"gem_100"}, &opener));
    EXPECT_EQ(opener.answers, (std::vector<std::string>{"init 0"}));
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Purchase));
    ASSERT_TRUE(PlatformIF::purchaseItem("gem_100", &first));
    EXPECT_FALSE(PlatformIF::openPurchase({"gem_100"}, &opener));
    EXPECT_EQ(opener.answers.size(), 1u);
    // Frees the slot again. Otherwise the callback fired below would find this listener still
    // waiting.
    drain();
    // Removes the answers already checked, so anything in the list afterwards must come from the
    // callback nobody asked for.
    first.answers.clear();

    // An answer with nobody waiting is dropped.
    m_Activity->fireNow("nativePurchaseResult", "(Ljava/lang/String;I)V", {std::string("gem_100"), int32_t{0}});
    EXPECT_TRUE(first.answers.empty());

    // A popup asked for while one is pending: the newcomer hears false at once, the first
    // keeps its slot and gets the real answer.
    EXPECT_TRUE(PlatformIF::GameFeatPopup(&first));
    EXPECT_FALSE(PlatformIF::GameFeatPopup(&second));
    EXPECT_EQ(second.answers, (std::vector<std::string>{"popup 0"}));
    drain();
    EXPECT_EQ(first.answers.back(), "popup 1");
    // The refused request did not open a second popup.
    EXPECT_EQ(m_Activity->gameFeatPopupShows(), 1);

    // A request made from inside the answer is dropped: the slot is freed only afterwards.
    struct Again : Recorder {
        bool again = false;
        void onSnsResult(pif::ESnsRespons respons) override
        {
            // Records the answer first, then tries a new request while this listener still
            // occupies the slot.
            Recorder::onSnsResult(respons);
            again = PlatformIF::loginFacebook(this);
        }
    } again;
    EXPECT_TRUE(PlatformIF::sendSns(pif::ESnsKind_Facebook, "x", &again, nullptr, engine::Size(1, 1)));
    drain();
    EXPECT_FALSE(again.again);
    // The request refused inside the callback left nothing behind, and the slot is free once the
    // callback has returned.
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Sns));
}

TEST_F(PlatformIFTest, AListenerDestroyedWhileWaitingHearsNothingAndFreesItsSlot)
{
    {
        // Lives only to the end of this block, with requests waiting in three slots at once. Its
        // destruction alone has to release all three, as nothing here clears them.
        Recorder gone;
        ASSERT_TRUE(PlatformIF::purchaseItem("gem_100", &gone));
        ASSERT_TRUE(PlatformIF::sendSns(pif::ESnsKind_Twitter, "x", &gone, nullptr, engine::Size(1, 1)));
        ASSERT_TRUE(PlatformIF::playMovie("m.mp4", 1, 1, false, &gone));
    }
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Purchase));
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Sns));
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Movie));

    // The late answers reach nobody, and the freed slot takes a new request at once.
    Recorder next;
    EXPECT_TRUE(PlatformIF::purchaseItem("gem_100", &next));
    // Gives the answers meant for the destroyed listener many frames to turn up.
    drain(70);
    // The old and the new purchase would answer with the same text, so it is the single entry that
    // shows the late one was not delivered here too.
    EXPECT_EQ(next.answers, (std::vector<std::string>{"purchase gem_100 0"}));

    // The owner can also let go of a request explicitly.
    Recorder waiting;
    // With no answer coming, the slot stays taken until it is released by hand, so the next
    // request can succeed only through deletePurchaseListener.
    m_Activity->store().script(DesktopStore::Operation::Purchase, DesktopStore::noAnswer());
    ASSERT_TRUE(PlatformIF::purchaseItem("gem_100", &waiting));
    PlatformIF::deletePurchaseListener();
    EXPECT_TRUE(PlatformIF::purchaseItem("gem_100", &waiting));
    // Does the same through the slot itself, whichever kind of listener it holds.
    PifPost::clear(EPifSlot::Purchase);
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Purchase));
}

// A request can fail after its arguments were accepted. The slot must then be given back, or later
// requests in it would be refused with no answer ever due.
TEST_F(PlatformIFTest, AMissingActivityMethodLeavesNoSlotTaken)
{
    env().removeStaticMethod(AndroidJni::kActivityClass, "purchaseItem", "(Ljava/lang/String;)V");
    Recorder recorder;
    EXPECT_FALSE(PlatformIF::purchaseItem("gem_100", &recorder));
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Purchase));
    // Uses the same slot through a method that still exists, which shows that it can be taken
    // again.
    EXPECT_TRUE(PlatformIF::getPurchaseItemInfo("gem_100", &recorder));
}

TEST_F(PlatformIFTest, ArgumentChecksStopRequestsBeforeTheActivity)
{
    PlatformIF::showBrowser("");
    PlatformIF::deleteFile("Package", "");
    // A valid byte, so that in the calls below only the length or the pointer is at fault.
    const unsigned char byte = 1;
    EXPECT_FALSE(PlatformIF::writeFile("Package", "a", &byte, 0));
    EXPECT_FALSE(PlatformIF::writeFile("Package", "a", nullptr, 1));
    EXPECT_FALSE(PlatformIF::writePlayData(&byte, 0));
    // Starts at 5 to show that a refused read still clears the length.
    unsigned int length = 5;
    EXPECT_EQ(PlatformIF::readFile("Package", "", &length), nullptr);
    EXPECT_EQ(length, 0u);
    // Without a place for the length the caller could not know the buffer's size, so the read
    // gives null.
    EXPECT_EQ(PlatformIF::readFile("Package", "a", nullptr), nullptr);
    EXPECT_EQ(PlatformIF::readPlayData(nullptr), nullptr);
    Recorder recorder;
    EXPECT_FALSE(PlatformIF::playMovie("", 640, 1136, false, &recorder));
    // Both sides must be above zero: this call fails on a width of 0 and the next on a height of
    // -1.
    EXPECT_FALSE(PlatformIF::playMovie("m.mp4", 0, 1136, false, &recorder));
    EXPECT_FALSE(PlatformIF::playMovie("m.mp4", 640, -1, false, &recorder));
    EXPECT_FALSE(PlatformIF::playMovie("m.mp4", 640, 1136, false, nullptr));
    EXPECT_FALSE(PlatformIF::GameFeatPopup(nullptr));
    // Covers all the calls above at once. It has to stand before the write below, which does reach
    // the activity.
    EXPECT_TRUE(env().calls().empty());
    EXPECT_FALSE(PifPost::isPending(EPifSlot::Movie));

    // A file path escape is refused by the activity.
    EXPECT_FALSE(PlatformIF::writeFile("..", "escape", &byte, 1));
    // The place the file would have if ".." were simply joined to the test's folder.
    EXPECT_FALSE(std::filesystem::exists(m_Root.parent_path() / "escape"));
}

TEST_F(PlatformIFTest, SaveDocumentRoundTripsWithItsZeroByte)
{
    EXPECT_FALSE(PlatformIF::existPlayData());
    unsigned int length = 3;
    EXPECT_EQ(PlatformIF::readPlayData(&length), nullptr);
    EXPECT_EQ(length, 0u);

    const char doc[] = "<?xml version=\"1.0\"?><root/>";
    // The size of the array includes the literal's closing zero: 28 characters and the zero make
    // 29 bytes, and all 29 are stored.
    ASSERT_TRUE(PlatformIF::writePlayData(reinterpret_cast<const unsigned char*>(doc), sizeof doc));
    EXPECT_TRUE(PlatformIF::existPlayData());
    unsigned char* buffer = PlatformIF::readPlayData(&length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, sizeof doc);
    EXPECT_EQ(std::memcmp(buffer, doc, sizeof doc), 0);
    // One past the reported length: index 28 holds the document's own zero and index 29 the
    // terminator added on reading.
    EXPECT_EQ(buffer[length], 0);
    delete[] buffer;
}

TEST_F(PlatformIFTest, LoggedCallsCarryTheirSignatureAndTheDeviceIdStaysOut)
{
    const std::string id = PlatformIF::getUUID();
    // The usual text form of a UUID: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(PlatformIF::getAppVersion(), "2.3.4");
    // The path comes back without the closing slash that the fixture gave the writable path.
    EXPECT_EQ(PlatformIF::getFilePath(), m_Root.string());
    // A copy, so it stays valid when the captured log is cleared further down.
    const auto lines = engine::Log::captured();
    // Name and ":call" must stand in the same line; finding them in two different lines does not
    // count.
    auto logged = [&](const char* fragment) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos && line.find(":call") != std::string::npos;
        });
    };
    EXPECT_TRUE(logged("pif::PlatformIF::getUUID()"));
    EXPECT_TRUE(logged("pif::PlatformIF::getAppVersion()"));
    // Looks through every captured line, not only the logged calls, because the id must not turn
    // up anywhere in the log.
    for (const auto& line : lines)
        EXPECT_EQ(line.find(id), std::string::npos) << line;

    // The calls above have left ":call" lines that would otherwise make the next check fail.
    engine::Log::clearCaptured();
    PlatformIF::isLoginFacebook();
    PlatformIF::AdcropsWall();
    EXPECT_FALSE(engine::Log::contains(":call"));
    // Shows that AdcropsWall did reach the activity, so the missing log line does not come from a
    // call that was never made.
    EXPECT_EQ(m_Activity->appListOpenings(), 1);
}

TEST_F(PlatformIFTest, IndicatorGetsTheWindowSizeInPoints)
{
    // The caller gives only the kind and the position. Width and height are added on the way and
    // must equal the director's window size.
    PlatformIF::showIndicator(pif::EIndicatorKind_Default, 0.94f, 0.03f);
    const auto& indicator = m_Activity->indicator();
    EXPECT_TRUE(indicator.shown);
    EXPECT_EQ(indicator.kind, 1);
    EXPECT_FLOAT_EQ(indicator.x, 0.94f);
    EXPECT_FLOAT_EQ(indicator.width, engine::Director::getInstance()->getWinSize().width);
    EXPECT_FLOAT_EQ(indicator.height, engine::Director::getInstance()->getWinSize().height);
    PlatformIF::closeIndicator();
    EXPECT_FALSE(m_Activity->indicator().shown);
}

// Needs no activity, so it uses no fixture and has to undo its own changes to the director at the
// end.
TEST(WebViewExTest, RectangleIsScaledAndCentredUnderShowAllOnly)
{
    engine::View* view = engine::View::create("rect");
    // Keeps the view alive through the whole test; the matching release is at the end.
    view->retain();
    struct Row {
        float frameW, frameH;
        float x, y, w, h;
        engine::WebView::PixelRect expected;
    };
    // The smaller of the two ratios sets the scale, and the space left over is split evenly. In
    // the first row it is 1080 / 640 = 1.6875, so 1136 becomes 1917 and the 3 spare pixels give an
    // offset of 1.5, cut to 1. In the last row the picture is about 1153.8 wide, which leaves bars
    // of 191.1, and 191.1 + 10 * 1.803 gives 209.
    const Row rows[] = {
        {1080, 1920, 0, 0, 640, 1136, {0, 1, 1080, 1917}},
        {640, 1136, 20, 100, 600, 800, {20, 100, 600, 800}},
        {1536, 2048, 10, 20, 100, 50, {209, 36, 180, 90}}, // s = 2048 / 1136, bars left and right
    };
    for (const Row& row : rows) {
        view->setFrameSize(row.frameW, row.frameH);
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        engine::WebView::PixelRect rect;
        ASSERT_TRUE(pif::WebViewEx::pixelRect(*view, row.x, row.y, row.w, row.h, rect));
        EXPECT_EQ(rect, row.expected) << rect.left << "," << rect.top << "," << rect.width << "," << rect.height;
    }

    // This policy stretches width and height separately, so there is no single scale to work with
    // and the call reports false.
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ExactFit);
    engine::WebView::PixelRect rect;
    EXPECT_FALSE(pif::WebViewEx::pixelRect(*view, 0, 0, 10, 10, rect));

    // Through the director's view onto a web view.
    engine::Director::getInstance()->setView(view);
    engine::WebView* webView = engine::WebView::create();
    // The view is still set to ExactFit, so the web view must keep its initial all-zero frame.
    pif::WebViewEx::setRectEx(webView, 0, 0, 640, 1136);
    EXPECT_EQ(webView->getFrame(), (engine::WebView::PixelRect{}));
    view->setFrameSize(1080, 1920);
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    // The same call now takes effect, with the sizes and the result of the table's first row.
    pif::WebViewEx::setRectEx(webView, 0, 0, 640, 1136);
    EXPECT_EQ(webView->getFrame(), (engine::WebView::PixelRect{0, 1, 1080, 1917}));
    webView->destroy();
    // Clears the director before the view is released, so it is not left pointing at a view this
    // test has given up.
    engine::Director::getInstance()->setView(nullptr);
    view->release();
    // Lets go of what is still waiting in the pool, so nothing from this test carries over into
    // the next.
    engine::AutoreleasePool::shared().drain();
}

} // namespace
