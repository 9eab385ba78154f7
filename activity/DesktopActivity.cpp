/*
 * Answers the game's Java-style static calls on a desktop machine and sends results back as native
 * calls. registerMethods fills Env::shared() with lambdas that record the request, work on files
 * below filePath(), or pick a reply from a scripted queue or the store. Replies that are due
 * travel through postAnswer and schedule, which pass the answer along the main queue until its
 * delay is used up, and deliver then calls the native. The lambdas hold a plain pointer to the
 * activity, while queued answers hold only a weak reference to its Life record, whose generation
 * and pending count decide what still arrives.
 */
#include "activity/DesktopActivity.h"

#include "activity/DeviceId.h"
#include "activity/Env.h"
#include "activity/FileSandbox.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace activity {

namespace {

// Shared by the purchase and consume answers: one string and one int, no result.
const char* const kStringSku = "(Ljava/lang/String;I)V";

// Gives an empty string for a missing argument or one of another type, so callers can't tell those
// from text that really is empty.
std::string textArg(const std::vector<Value>& args, size_t index)
{
    const auto* text = index < args.size() ? std::get_if<std::string>(&args[index]) : nullptr;
    return text != nullptr ? *text : std::string();
}

// nullopt stands for a missing argument or one that is not a byte array, while an empty array
// comes back as an empty vector. writeFile, writePlayData and sendSns depend on that difference.
std::optional<std::vector<uint8_t>> bytesArg(const std::vector<Value>& args, size_t index)
{
    const auto* bytes = index < args.size() ? std::get_if<std::vector<uint8_t>>(&args[index]) : nullptr;
    if (bytes == nullptr)
        return std::nullopt;
    return *bytes;
}

// get_if matches the exact type held and converts nothing: asking for int32_t where the value
// holds a float gives 0. A missing argument likewise gives zero or false.
template <typename T>
T scalarArg(const std::vector<Value>& args, size_t index)
{
    const auto* value = index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
    return value != nullptr ? *value : T{};
}

// Null for a missing, unreadable or empty file, and for a folder.
Value readWhole(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::readRegularFile(path, bytes) || bytes.empty())
        return nullptr;
    return bytes;
}

// The atomic write makes the folder when it is missing.
bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
}

} // namespace

// Life has to be built with this object's address before any answer can be posted; the deleted
// copy operations keep that address valid. An empty itemInfoClass is derived from the class name,
// so "a/B" becomes "a/B$ItemInfo".
DesktopActivity::DesktopActivity(Settings settings)
    : m_Settings(std::move(settings)), m_Life(std::make_shared<Life>(Life{this}))
{
    if (m_Settings.itemInfoClass.empty())
        m_Settings.itemInfoClass = m_Settings.className + "$ItemInfo";
    registerMethods();
}

// Removal uses the class name held in the settings now, so it must still be the one the methods
// were registered under, although settings() hands out a mutable reference.
DesktopActivity::~DesktopActivity()
{
    Env& env = Env::shared();
    // An entry is removed only while Env still returns the pointer noted at registration; a
    // different pointer means the method has since been replaced.
    for (const auto& registration : m_Registered)
        if (env.findStaticMethod(m_Settings.className, registration.name, registration.signature) == registration.entry)
            env.removeStaticMethod(m_Settings.className, registration.name, registration.signature);
    // Answers still queued find their activity gone and do nothing.
    m_Life.reset();
}

std::string DesktopActivity::filePath() const
{
    std::string path = engine::FileUtils::shared().getWritablePath();
    // Strips every trailing slash, so "/data/game//" becomes "/data/game". The size check keeps a
    // lone "/" from turning into an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string DesktopActivity::playDataPath() const
{
    return filePath() + "/" + m_Settings.saveFile;
}

// Loaded on first use and then kept in memory, so a later change of the writable folder or of
// deviceIdFile does not alter the id of this activity. An empty result is not kept and is asked
// for again on the next call.
std::string DesktopActivity::deviceId()
{
    if (m_DeviceId.empty())
        m_DeviceId = DeviceId::loadOrCreate(filePath() + "/" + m_Settings.deviceIdFile);
    return m_DeviceId;
}

// Each scripted reply serves one request: the front entry is copied out before it is popped. The
// fallback applies only when the queue is empty.
Reply DesktopActivity::take(std::deque<Reply>& queue, const Reply& fallback)
{
    if (queue.empty())
        return fallback;
    const Reply reply = queue.front();
    queue.pop_front();
    return reply;
}

// --- Answers -------------------------------------------------------------------------------

void DesktopActivity::postAnswer(const std::string& native, const std::string& signature, std::vector<Value> args,
                                 int delayFrames)
{
    // A negative delay selects the default from the settings, which is itself raised to 0 if
    // negative.
    const int delay = delayFrames < 0 ? std::max(0, m_Settings.answerDelayFrames) : delayFrames;
    ++m_Life->pending;
    schedule(m_Life, m_Life->generation, Answer{native, signature, std::move(args)}, delay);
}

// One step of an answer's journey. With remaining 2, the first and second runs post it again with
// 1 and 0, and the third delivers it. It is static and takes a weak reference because a queued
// step can outlive the activity; capturing the activity itself would leave a dangling pointer.
void DesktopActivity::schedule(const std::weak_ptr<Life>& life, uint64_t generation, Answer answer, int remaining)
{
    engine::MainQueue::shared().post([life, generation, answer = std::move(answer), remaining]() mutable {
        const auto alive = life.lock();
        // A step of an older generation leaves pending alone, since dropPendingAnswers has already
        // set it to 0; decrementing here would make the count negative.
        if (!alive || alive->generation != generation)
            return;
        if (remaining > 0) {
            schedule(life, generation, std::move(answer), remaining - 1);
            return;
        }
        // Counted down before the call, so a native that reads pendingAnswers no longer finds the
        // answer it is handling.
        --alive->pending;
        alive->owner->deliver(answer);
    });
}

void DesktopActivity::deliver(const Answer& answer)
{
    // Recorded before the call, so the list holds the answer whatever callNative returns, and
    // answers triggered from inside the native come after it.
    m_Delivered.push_back(answer);
    Env::shared().callNative(m_Settings.className, answer.native, answer.signature, answer.args);
}

// Bypasses the queue: pending and the generation are untouched, but the call is still listed among
// the delivered answers.
bool DesktopActivity::fireNow(const std::string& native, const std::string& signature, const std::vector<Value>& args)
{
    m_Delivered.push_back(Answer{native, signature, args});
    return Env::shared().callNative(m_Settings.className, native, signature, args);
}

int DesktopActivity::pendingAnswers() const
{
    return m_Life->pending;
}

// Queued steps are not taken out of the main queue; raising the generation makes them return
// without effect when they run. Answers posted afterwards carry the new generation and arrive
// normally.
void DesktopActivity::dropPendingAnswers()
{
    ++m_Life->generation;
    m_Life->pending = 0;
}

// The store chooses the reply, the product to name and the number of deliveries. A reply marked
// never ends here, so neither a success is recorded nor an answer posted.
void DesktopActivity::answerStore(DesktopStore::Operation operation, const std::string& askedSku)
{
    const auto [reply, sku, deliveries] = m_Store.nextAnswer(operation, askedSku);
    if (reply.never)
        return;
    // Recorded at request time, before any answer is queued, so the store's state can be ahead of
    // what the game has been told.
    if (reply.code == DesktopStore::kSuccess)
        m_Store.recordSuccess(operation, sku);
    // Repeated deliveries are spread one step apart: a delay of 2 with 3 deliveries gives 2, 3 and
    // 4. A count of 0 or less still sends one answer.
    const int delay = reply.delayFrames < 0 ? std::max(0, m_Settings.answerDelayFrames) : reply.delayFrames;
    for (int i = 0; i < std::max(1, deliveries); ++i)
        postStoreAnswer(operation, sku, reply.code, delay + i);
}

// Expects a delay that is already resolved to 0 or more, because postAnswer would read a negative
// one as the default. The arguments are built now, not at delivery.
void DesktopActivity::postStoreAnswer(DesktopStore::Operation operation, const std::string& sku, int code,
                                      int delayFrames)
{
    const Reply reply = Reply::withCode(code).after(delayFrames);
    switch (operation) {
    case DesktopStore::Operation::ItemInfo: {
        // An unknown product still gets a full record, with its sku and empty strings for the
        // other fields.
        const DesktopStore::Product* product = m_Store.findProduct(sku);
        Record details{m_Settings.itemInfoClass,
                       {{"mSku", sku},
                        {"mTitle", product != nullptr ? product->title : ""},
                        {"mDescription", product != nullptr ? product->description : ""},
                        {"mPrice", product != nullptr ? product->price : ""}}};
        postAnswer("nativePurchaseItemInfo", "(Ljava/lang/Object;I)V", {std::move(details), reply.code},
                   reply.delayFrames);
        break;
    }
    case DesktopStore::Operation::Purchase:
        postAnswer("nativePurchaseResult", kStringSku, {sku, reply.code}, reply.delayFrames);
        break;
    case DesktopStore::Operation::Consume:
        postAnswer("nativeConsumeResult", kStringSku, {sku, reply.code}, reply.delayFrames);
        break;
    case DesktopStore::Operation::IsPurchased:
        // Ownership is read when the answer is posted, so a change during the delay is not
        // reflected. The reply code is not passed on.
        postAnswer("nativeIsPurchased", "(Ljava/lang/String;Z)V", {sku, m_Store.isOwned(sku)}, reply.delayFrames);
        break;
    }
}

// --- Static methods ------------------------------------------------------------------------

void DesktopActivity::registerMethods()
{
    Env& env = Env::shared();
    // The entry pointer is looked up again after registering, because the destructor needs it to
    // recognise its own method. A refused registration is not noted and so never removed.
    const auto add = [&](const char* name, const char* signature, Env::StaticMethod method) {
        if (env.registerStaticMethod(m_Settings.className, name, signature, std::move(method)))
            m_Registered.push_back({name, signature, env.findStaticMethod(m_Settings.className, name, signature)});
    };
    // The result of the void methods. The lambdas capture it by value since they outlive this
    // function.
    const Value none{};

    // Advertising walls and splash.
    add("startGameFeatActivity", "()V", [this, none](const std::vector<Value>&) {
        ++m_GameFeatWalls;
        return none;
    });
    add(
        "initGameFeatPopup", "()V",
        [this, none](const std::vector<Value>&) {
            ++m_PopupInits;
            return none;
        });
    add(
        "showGameFeatPopup", "()V",
        [this, none](const std::vector<Value>&) {
            ++m_PopupShows;
            const Reply reply = take(m_PopupReplies, Reply::flag(true));
            if (!reply.never) {
                postAnswer("nativeGameFeatPopupResult", "(Z)V", {reply.code != 0}, reply.delayFrames);
            }
            return none;
        });
    // Settings are read when the method is called, so a change made through settings() shows at
    // once.
    add("viewGameFeatPopup", "()Z",
        [this](const std::vector<Value>&) { return Value(m_Settings.gameFeatPopupViewable); });
    add("showAppList", "()V", [this, none](const std::vector<Value>&) {
        ++m_AppLists;
        return none;
    });
    add("finishSplashView", "()V", [this, none](const std::vector<Value>&) {
        m_SplashFinished = true;
        return none;
    });

    // Device.
    add(
        "getAppVersion", "()Ljava/lang/String;",
        [this](const std::vector<Value>&) { return Value(m_Settings.appVersion); });
    add(
        "getUUID", "()Ljava/lang/String;", [this](const std::vector<Value>&) { return Value(deviceId()); });
    add("isConnectedNetwork", "()Z", [this](const std::vector<Value>&) { return Value(m_Settings.networkConnected); });
    add("showBrowser", "(Ljava/lang/String;)V", [this, none](const std::vector<Value>& args) {
        m_BrowserUrls.push_back(textArg(args, 0));
        return none;
    });
    add("showIndicator", "(IFFFF)V", [this, none](const std::vector<Value>& args) {
        m_Indicator = Indicator{true,
                                scalarArg<int32_t>(args, 0),
                                scalarArg<float>(args, 1),
                                scalarArg<float>(args, 2),
                                scalarArg<float>(args, 3),
                                scalarArg<float>(args, 4)};
        return none;
    });
    // Only the flag is cleared; the kind and rectangle of the last showIndicator stay readable.
    add("closeIndicator", "()V", [this, none](const std::vector<Value>&) {
        m_Indicator.shown = false;
        return none;
    });

    // Files below the file path.
    add("writeFile", "(Ljava/lang/String;Ljava/lang/String;[B)Z", [this](const std::vector<Value>& args) {
        std::string path;
        // Missing bytes are refused before the path is resolved, so an existing file is not
        // replaced. An empty array passes this check.
        const auto bytes = bytesArg(args, 2);
        if (!bytes || !FileSandbox::resolve(filePath(), textArg(args, 0), textArg(args, 1), path)) {
            engine::Log::write("activity: writeFile refused\n");
            return Value(false);
        }
        return Value(writeWhole(path, *bytes));
    });
    add(
        "readFile", "(Ljava/lang/String;Ljava/lang/String;)[B",
        [this](const std::vector<Value>& args) {
            std::string path;
            if (!FileSandbox::resolve(filePath(), textArg(args, 0), textArg(args, 1), path)) {
                engine::Log::write("activity: readFile refused\n");
                // Written as Value because both returns of the lambda must deduce the same type as
                // readWhole gives.
                return Value(nullptr);
            }
            return readWhole(path);
        });
    add(
        "deleteFile", "(Ljava/lang/String;Ljava/lang/String;)V",
        [this, none](const std::vector<Value>& args) {
            std::string path;
            if (!FileSandbox::resolve(filePath(), textArg(args, 0), textArg(args, 1), path)) {
                engine::Log::write("activity: deleteFile refused\n");
                return none;
            }
            std::error_code ignored;
            // std::filesystem::remove would also delete an empty folder, hence the check. The
            // error code overloads keep failures from throwing, and a file that does not exist is
            // simply left at that.
            if (!std::filesystem::is_directory(path, ignored)) {
                std::filesystem::remove(path, ignored);
            }
            return none;
        });
    add(
        "getFilePath", "()Ljava/lang/String;", [this](const std::vector<Value>&) { return Value(filePath()); });
    // Only builds the path; the folder is not created here.
    add("getStoragePath", "()Ljava/lang/String;",
        [this](const std::vector<Value>&) { return Value(filePath() + "/" + m_Settings.storageFolder); });

    // The save document.
    add(
        "existPlayData", "()Z",
        [this](const std::vector<Value>&) {
            // A folder at this path counts as no save. An empty file counts as one, though
            // readPlayData answers null for it.
            std::error_code ignored;
            return Value(std::filesystem::is_regular_file(playDataPath(), ignored));
        });
    add(
        "writePlayData", "([B)Z",
        [this](const std::vector<Value>& args) {
            const auto bytes = bytesArg(args, 0);
            if (!bytes) {
                return Value(false);
            }
            return Value(writeWhole(playDataPath(), *bytes));
        });
    add("readPlayData", "()[B", [this](const std::vector<Value>&) { return readWhole(playDataPath()); });

    // Store.
    add("getPurchaseItemInfo", "(Ljava/lang/String;)V", [this, none](const std::vector<Value>& args) {
        // Noted before the store is asked, so the query is listed even when no answer follows.
        m_PurchaseQueries.push_back(textArg(args, 0));
        answerStore(DesktopStore::Operation::ItemInfo, textArg(args, 0));
        return none;
    });
    add("purchaseItem", "(Ljava/lang/String;)V", [this, none](const std::vector<Value>& args) {
        answerStore(DesktopStore::Operation::Purchase, textArg(args, 0));
        return none;
    });
    add("consumeItem", "(Ljava/lang/String;)V", [this, none](const std::vector<Value>& args) {
        answerStore(DesktopStore::Operation::Consume, textArg(args, 0));
        return none;
    });
    add("isPurchasedItem", "(Ljava/lang/String;)V", [this, none](const std::vector<Value>& args) {
        answerStore(DesktopStore::Operation::IsPurchased, textArg(args, 0));
        return none;
    });

    // Movie.
    add("playMovie", "(Ljava/lang/String;IIZ)V", [this, none](const std::vector<Value>& args) {
        m_Movies.push_back(Movie{textArg(args, 0), scalarArg<int32_t>(args, 1), scalarArg<int32_t>(args, 2),
                                 scalarArg<bool>(args, 3)});
        const Reply reply = take(m_MovieReplies, Reply{});
        if (!reply.never) {
            const int frames = reply.delayFrames < 0 ? m_Settings.movieFrames : reply.delayFrames;
            // A delay of 0 already takes one pass through the queue, hence the minus one: 60
            // frames become a delay of 59 and end on the 60th pass. The lower bound matters for 0
            // frames, where -1 would make postAnswer use the default delay.
            postAnswer("nativeFinishMovie", "()V", {}, std::max(0, frames - 1));
        }
        return none;
    });

    // SNS.
    add("isEnabledSns", "(I)Z", [this](const std::vector<Value>&) { return Value(m_Settings.snsEnabled); });
    add(
        "sendSns", "(ILjava/lang/String;[BII)V",
        [this, none](const std::vector<Value>& args) {
            // The image stays nullopt when the game passes no byte array, which keeps a text-only
            // post distinct from one with an empty image.
            m_SnsPosts.push_back(SnsPost{scalarArg<int32_t>(args, 0), textArg(args, 1), bytesArg(args, 2),
                                         scalarArg<int32_t>(args, 3), scalarArg<int32_t>(args, 4)});
            const Reply reply = take(m_SnsPostReplies, Reply::withCode(1));
            if (!reply.never)
                postAnswer("nativeSnsPostResult", "(I)V", {int32_t{reply.code}}, reply.delayFrames);
            return none;
        });
    add("isLoginFacebook", "()Z", [this](const std::vector<Value>&) { return Value(m_FacebookLoggedIn); });
    add("loginFacebook", "()V", [this, none](const std::vector<Value>&) {
        const Reply reply = take(m_LoginReplies, Reply::flag(true));
        if (!reply.never) {
            // The state changes at request time, so isLoginFacebook can report it before the
            // native is called. A scripted failure also ends an existing log-in, while a reply
            // marked never leaves the state as it was.
            m_FacebookLoggedIn = reply.code != 0;
            postAnswer("nativeSnsLoginResult", "(Z)V", {m_FacebookLoggedIn}, reply.delayFrames);
        }
        return none;
    });
    // Takes no scripted reply: it answers false after the default delay, even if nobody was logged
    // in.
    add("logoutFacebook", "()V", [this, none](const std::vector<Value>&) {
        m_FacebookLoggedIn = false;
        postAnswer("nativeSnsLoginResult", "(Z)V", {false}, -1);
        return none;
    });
}

} // namespace activity
