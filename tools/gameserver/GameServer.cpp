/*
 * Answers a game's HTTP API from state kept in memory, with answers that tests can script per
 * path. A POST is checked and read in the constructor's handler, logged, matched with a script and
 * run through its route; a package GET takes the same log and script steps before a file is read.
 * One mutex covers the state, the scripts and the log, while waits use a second one so that a
 * delayed answer doesn't hold up other requests. The constructor fills the state and routes, start
 * binds before it launches the listening thread, and stop wakes the waits before it joins that
 * thread.
 */
#include "gameserver/GameServer.h"

#include "gameserver/HttpFront.h"
#include "gameserver/RequestBounds.h"
#include "gameserver/Routes.h"
#include "gameserver/SeedLoader.h"

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unordered_map>

namespace gameserver {

// Lives on the heap behind GameServer, so the raw pointers held by the HTTP handlers and the
// thread stay valid until stop has joined the thread and the object is destroyed.
struct GameServer::Impl {
    Options options;
    HttpFront http{HttpFront::Limits{}};
    std::thread thread;
    int port = 0;
    bool seedLoaded = false;

    mutable std::mutex mutex; // guards everything below
    ServerWorld world;
    int64_t fixedNow = 0;
    std::unordered_map<std::string, WallClockAnswer> scripts;
    std::deque<SeenRequest> seen; // the last kMaxSeenRequests
    size_t seenBytes = 0;
    // Points into the route tables, which therefore have to outlive the server and keep their
    // elements in place.
    std::unordered_map<std::string, const Route*> routes;
    int listenSocket = -1;

    std::mutex waitMutex;
    std::condition_variable waitCondition;
    // Guarded by waitMutex rather than by mutex, as a request has to be able to wait without
    // holding the state.
    bool stopping = false;

    // The caller holds mutex, since setNow may change fixedNow at any moment; the constructor
    // needs no lock because nothing else runs yet.
    int64_t nowLocked() const { return fixedNow > 0 ? fixedNow : static_cast<int64_t>(std::time(nullptr)); }

    // Sleeps up to ms, returning early when the server stops.
    void pause(int ms)
    {
        // The predicate covers spurious wake-ups, and a stop that came before the wait began:
        // stopping is then already true and the call returns at once.
        std::unique_lock lock(waitMutex);
        waitCondition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    // Takes one use of the script for a path; the caller holds mutex. With times at 2, the first
    // call leaves 1, the second reaches 0 and erases the entry, and the third returns false. A
    // count of 0 or below is never lowered, so such a script stays until it is replaced or
    // cleared.
    bool takeScript(const std::string& path, WallClockAnswer& answer)
    {
        const auto found = scripts.find(path);
        if (found == scripts.end())
            return false;
        // Copied before the countdown, because the erase below destroys the entry that found
        // points to.
        answer = found->second;
        if (found->second.times > 0 && --found->second.times == 0)
            scripts.erase(found);
        return true;
    }

    void remember(SeenRequest request);
    void handlePost(const std::string& path, const std::string& contentType, const std::string& requestBody,
                    httplib::Response& response);
    void handlePackage(const std::string& path, const std::string& name, const std::string& contentType,
                       httplib::Response& response);
    std::string answer(const std::string& path, const std::string& jsonData, const WallClockAnswer* script);
};

namespace {

// An explicit folder wins. Otherwise the path is derived from the seed file: "data/seeds/a.json"
// loses its name and then its folder, which gives "data/masterdata". The result is empty when that
// folder doesn't exist or there is no seed file.
std::string masterDataFolder(const GameServer::Options& options)
{
    if (!options.masterDataDir.empty() || options.seedFile.empty())
        return options.masterDataDir;
    const std::filesystem::path beside =
        std::filesystem::path(options.seedFile).parent_path().parent_path() / "masterdata";
    // With an error code, a missing or unreadable path counts as no folder instead of throwing out
    // of the constructor.
    std::error_code error;
    return std::filesystem::is_directory(beside, error) ? beside.string() : std::string();
}

std::string serialise(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Has to give the same number when a request enters the log and when it leaves, or seenBytes
// drifts; logged requests are therefore not altered.
size_t bytesOf(const SeenRequest& request)
{
    return request.method.size() + request.path.size() + request.body.size() + request.jsonData.size() +
           request.contentType.size();
}

// Cuts by bytes, so a multi-byte character at the limit may be split.
std::string firstBytes(const std::string& text)
{
    return text.substr(0, std::min(text.size(), SeenRequest::kSeenBodyBytes));
}

// A clear refusal: a 4xx code and a body in words, never a game answer.
void refuse(httplib::Response& response, int status, const char* why)
{
    response.status = status;
    // HttpFront looks for exactly this value after routing and ends the connection, so unread body
    // bytes are not parsed as the next request.
    response.set_header("Connection", "close"); // what is left of the request is not read
    response.set_content(why, "text/plain");
}

// Requests the API does not take, refused before their body is read.
bool refusedBeforeBody(const httplib::Request& request, httplib::Response& response)
{
    std::string type = request.get_header_value("Content-Type");
    // Media types are case-insensitive. The unsigned char parameter matters, since tolower is
    // undefined for negative values.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    if (type.find("multipart/") != std::string::npos) {
        refuse(response, 415, "multipart bodies are not accepted");
        return true;
    }
    const bool chunked = request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    if (!request.has_header("Content-Length") && !chunked) {
        refuse(response, 411, "a request body needs a Content-Length");
        return true;
    }
    const std::string length = request.get_header_value("Content-Length");
    // Checked before the conversion, because strtoull would also take leading spaces and a sign,
    // and would stop quietly at the first other character.
    if (!chunked && (length.empty() || length.find_first_not_of("0123456789") != std::string::npos)) {
        refuse(response, 400, "the Content-Length is not a number");
        return true;
    }
    // A chunked body is measured as it arrives.
    if (!chunked && (length.size() > 12 || std::strtoull(length.c_str(), nullptr, 10) > GameServer::kMaxBodyBytes)) {
        // The limit itself passes: 1048576 is accepted and 1048577 is refused. More than 12 digits
        // are refused by length alone, even with leading zeros, so the conversion can't overflow.
        refuse(response, 413, "request body too large");
        return true;
    }
    return false;
}

} // namespace

// The caller holds mutex. The oldest entries go first once the log is over its limit.
void GameServer::Impl::remember(SeenRequest request)
{
    // Counted before the move below, which leaves the request's strings unspecified.
    seenBytes += bytesOf(request);
    seen.push_back(std::move(request));
    while (seen.size() > kMaxSeenRequests) {
        seenBytes -= bytesOf(seen.front());
        seen.pop_front();
    }
}

// Builds the JSON reply for one POST, with a status and usually a results object. The caller holds
// mutex for the whole call, as the handler changes world and the user pointer refers into its map.
// The script only alters the outcome here; waits and HTTP codes are left to handlePost.
std::string GameServer::Impl::answer(const std::string& path, const std::string& jsonData,
                                     const WallClockAnswer* script)
{
    rapidjson::Document reply(rapidjson::kObjectType);
    auto& allocator = reply.GetAllocator();
    ResultWriter out(allocator);
    rapidjson::Value results(rapidjson::kObjectType);

    rapidjson::Document body;
    // The iterative parser keeps its nesting on the heap, so deeply nested input can't exhaust the
    // thread's stack.
    if (!jsonData.empty())
        body.Parse<rapidjson::kParseIterativeFlag>(jsonData.c_str(), jsonData.size());
    // No data at all counts as an empty object, so routes without parameters still work. Data that
    // is not an object is answered here, before any route or script kind is looked at.
    if (jsonData.empty() || body.HasParseError() || !body.IsObject()) {
        body.SetObject();
        if (!jsonData.empty()) {
            out.putText(results, "message", "request body is not a JSON object");
            out.putText(reply, "status", "NG");
            reply.AddMember("results", results, allocator);
            return serialise(reply);
        }
    }

    std::string failure;
    const auto route = routes.find(path);
    // A non-empty text is the reason for refusal. An unknown path is reported first, whatever the
    // numbers in the body.
    const std::string outOfRange = numberOutOfRange(body);
    if (route == routes.end()) {
        failure = "unknown path";
    } else if (!outOfRange.empty()) {
        failure = outOfRange;
    } else {
        User* user = nullptr;
        if (route->second->needsUser) {
            // Two steps lead to the user: the token gives a key, and the key gives the user. An
            // unknown token and a key without a user both end as null, which is answered as not
            // logged in.
            const auto token = world.tokens.find(textOf(body, "token"));
            const auto found = token == world.tokens.end() ? world.users.end() : world.users.find(token->second);
            user = found == world.users.end() ? nullptr : &found->second;
        }
        if (route->second->needsUser && user == nullptr) {
            failure = "not logged in";
        } else {
            // The handler writes its answer into results through out and reports refusal by
            // filling context.failure. It runs with mutex held, so it must not call a GameServer
            // method that locks it again.
            RouteContext context{world, nowLocked(), body, user, out, results, {}};
            route->second->handler(context);
            failure = context.failure;
        }
    }

    if (!failure.empty()) {
        // Drops whatever the handler had written before it failed. Changes it made to world are
        // not rolled back.
        results.SetObject();
        out.putText(results, "message", failure);
    }
    // A StatusNotOk script turns only the status to NG: the handler has run, and its results and
    // state changes stay.
    const bool ok = failure.empty() && !(script != nullptr && script->kind == WallClockAnswer::Kind::StatusNotOk);
    out.putText(reply, "status", ok ? "OK" : "NG");
    if (!(script != nullptr && script->kind == WallClockAnswer::Kind::NoResults))
        reply.AddMember("results", results, allocator);
    return serialise(reply);
}

// Works in two phases: under mutex the request is logged, its script taken and its route run;
// after that the script's wait or replacement answer is applied without the lock.
void GameServer::Impl::handlePost(const std::string& path, const std::string& contentType,
                                  const std::string& requestBody, httplib::Response& response)
{
    const std::string jsonData = jsonDataOf(requestBody);
    WallClockAnswer script;
    bool scripted = false;
    std::string text;
    {
        std::lock_guard lock(mutex);
        // Logged and matched under one lock, so with parallel requests the log order is also the
        // order in which script uses are taken.
        remember({"POST", path, firstBytes(requestBody), firstBytes(jsonData), contentType});
        scripted = takeScript(path, script);
        // Only these kinds reach the handler. HttpError, Malformed, Body and NoAnswer leave the
        // game state as it was.
        if (!scripted || script.kind == WallClockAnswer::Kind::Normal || script.kind == WallClockAnswer::Kind::Delay ||
            script.kind == WallClockAnswer::Kind::StatusNotOk || script.kind == WallClockAnswer::Kind::NoResults ||
            script.kind == WallClockAnswer::Kind::AppliedThenLost)
            text = answer(path, jsonData, scripted ? &script : nullptr);
    }
    if (scripted) {
        switch (script.kind) {
        // The handler has already run, so other requests see its changes while this answer is
        // still held back.
        case WallClockAnswer::Kind::Delay: pause(script.delayMs); break;
        case WallClockAnswer::Kind::HttpError:
            response.status = script.httpStatus;
            text = script.body.empty() ? "server error" : script.body;
            break;
        case WallClockAnswer::Kind::Malformed:
            text = script.body.empty() ? "{\"status\":\"OK\",\"results\":{\"user\":" : script.body;
            break;
        case WallClockAnswer::Kind::Body: text = script.body; break;
        // Falls through to the 504 below; unlike AppliedThenLost, nothing was applied before it.
        case WallClockAnswer::Kind::NoAnswer: pause(script.delayMs > 0 ? script.delayMs : 30000); [[fallthrough]];
        case WallClockAnswer::Kind::AppliedThenLost:
            response.status = 504;
            text.clear();
            break;
        // Normal, StatusNotOk and NoResults need nothing more, as answer has already taken them
        // into account.
        default: break;
        }
    }
    response.set_content(text, "application/json");
}

// Serves one package file. The request is logged and a script use taken before the name is
// checked, so refused names also show up in the log. HttpError, Body and NoAnswer end the request
// without touching the disk; kinds not handled here serve the file as usual.
void GameServer::Impl::handlePackage(const std::string& path, const std::string& name, const std::string& contentType,
                                     httplib::Response& response)
{
    WallClockAnswer script;
    bool scripted = false;
    {
        std::lock_guard lock(mutex);
        remember({"GET", path, {}, {}, contentType});
        scripted = takeScript(path, script);
    }
    if (scripted && script.kind == WallClockAnswer::Kind::HttpError) {
        response.status = script.httpStatus;
        return;
    }
    if (scripted && script.kind == WallClockAnswer::Kind::Body) {
        response.set_content(script.body, "application/zip");
        return;
    }
    if (scripted && script.kind == WallClockAnswer::Kind::NoAnswer) {
        pause(script.delayMs > 0 ? script.delayMs : 30000);
        response.status = 504;
        return;
    }
    if (scripted && script.kind == WallClockAnswer::Kind::Delay)
        pause(script.delayMs);
    // A zero byte would end the name early when the file is opened: another file would be served.
    if (name.find('\0') != std::string::npos) {
        refuse(response, 400, "a package name holds no zero byte");
        return;
    }
    // Package names are plain file names: nothing may reach outside the package folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
        // The test for two dots is deliberately broad: "a..b.zip" also gets a 404.
        response.status = 404;
        return;
    }
    // options is not changed after the constructor, so it is read here without the lock.
    const std::filesystem::path file = std::filesystem::path(options.packageDir) / name;
    std::error_code error;
    if (options.packageDir.empty() || !std::filesystem::is_regular_file(file, error)) {
        response.status = 404;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (scripted && script.kind == WallClockAnswer::Kind::Malformed)
        bytes.resize(bytes.size() / 2); // a package cut short
    response.set_content(bytes, "application/zip");
}

// The order matters: options come first as the rest reads them, and fixedNow is set before
// startedAt is taken from nowLocked.
GameServer::GameServer(Options options) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->options = std::move(options);
    m_Impl->fixedNow = m_Impl->options.fixedNow;
    m_Impl->seedLoaded = loadSeed(m_Impl->options.seedFile, m_Impl->world.seed);
    m_Impl->world.startedAt = m_Impl->nowLocked();
    m_Impl->world.finishedTutorial = m_Impl->options.finishedTutorial;
    m_Impl->world.weakParty = m_Impl->options.weakParty;
    m_Impl->world.master = ServerMaster(masterDataFolder(m_Impl->options));
    m_Impl->world.generousGold = m_Impl->options.generousGold ? kGenerousGold : 0;
    for (const auto* table : {&accountRoutes(), &partyRoutes(), &shopRoutes(), &otherRoutes()})
        for (const auto& route : *table)
            m_Impl->routes[route.path] = &route;
    Impl* impl = m_Impl.get();
    impl->http.set_tcp_nodelay(true);                 // no Nagle delay on loopback round trips
    impl->http.set_payload_max_length(kMaxBodyBytes); // bodies the library reads itself (a GET's)
    impl->http.set_socket_options([impl](int socket) {
        httplib::default_socket_options(socket);
        // Runs while start binds, so the socket is known by the time start raises the backlog.
        impl->listenSocket = socket; // the listening socket: its backlog is raised once it listens
    });
    // The body is read here rather than by the library, whose own reading refuses a
    // form-encoded body above 8 KB; one larger than any request of the game is refused unread.
    impl->http.Post(
        ".*",
        [impl](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
            if (refusedBeforeBody(request, response)) {
                return;
            }
            std::string body;
            bool tooLarge = false;
            reader([&](const char* data, size_t length) {
                // Tested before appending, so body never grows past the limit; returning false
                // stops the reading. This is the check that bounds chunked bodies, which announce
                // no length.
                if (body.size() + length > kMaxBodyBytes) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, length);
                return true;
            });
            if (tooLarge) {
                refuse(response, 413, "request body too large");
                return;
            }
            impl->handlePost(request.path, request.get_header_value("Content-Type"), body, response);
        });
    impl->http.Get("/public/package/(.*)", [impl](const httplib::Request& request, httplib::Response& response) {
        impl->handlePackage(request.path, request.matches[1], request.get_header_value("Content-Type"), response);
    });
    // The web-view test scene's page: one button that sends a message to the game.
    impl->http.Get("/public/webviewtest/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>web view test</title></head>"
                             "<body><p>web view test</p><button onclick=\"location.href='velorin://hello'\">"
                             "send a message to the game</button></body></html>",
                             "text/html; charset=utf-8");
    });
}

// The thread uses Impl, and destroying a joinable std::thread ends the program, so it has to be
// joined before the members go.
GameServer::~GameServer()
{
    stop();
}

// Returns false when the port can't be bound. On a server already started it returns true and
// ignores both arguments.
bool GameServer::start(int port, const std::string& host)
{
    if (m_Impl->thread.joinable())
        return true;
    {
        std::lock_guard lock(m_Impl->waitMutex);
        // Cleared so that scripted waits work again after an earlier stop.
        m_Impl->stopping = false;
    }
    // Port 0 lets the system choose, and the chosen number is stored; a failed bind stores -1.
    m_Impl->port =
        port == 0 ? m_Impl->http.bind_to_any_port(host) : (m_Impl->http.bind_to_port(host, port) ? port : -1);
    if (m_Impl->port <= 0)
        return false;
    // The library listens with a backlog of 5; listening again on the socket only raises it.
    if (m_Impl->listenSocket >= 0)
        ::listen(m_Impl->listenSocket, kListenBacklog);
    m_Impl->thread = std::thread([impl = m_Impl.get()] { impl->http.listen_after_bind(); });
    // Waits up to about two seconds for the library to report that it runs, because its stop has
    // an effect only on a running server.
    for (int i = 0; i < 2000 && !m_Impl->http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// May be called repeatedly or without a start. After it, scripted waits reached through handle
// return at once until the next start.
void GameServer::stop()
{
    {
        std::lock_guard lock(m_Impl->waitMutex);
        // Set under waitMutex, so the change can't slip in between a waiter's check and its sleep,
        // where the notification would be lost.
        m_Impl->stopping = true;
    }
    m_Impl->waitCondition.notify_all();
    if (m_Impl->thread.joinable()) {
        // The waits were woken first because the pool joins its workers on shutdown; a scripted
        // 30-second wait would otherwise hold up the join below.
        m_Impl->http.stop();
        m_Impl->thread.join();
    }
}

// 0 before the first start and -1 after a failed bind; stop leaves the number as it was.
int GameServer::port() const
{
    return m_Impl->port;
}

// Uses the loopback address whatever host start was given, and is useful only after a successful
// start.
std::string GameServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_Impl->port);
}

void GameServer::script(const std::string& path, WallClockAnswer answer)
{
    std::lock_guard lock(m_Impl->mutex);
    // Replaces an earlier script for the path together with its remaining count.
    m_Impl->scripts[path] = std::move(answer);
}

void GameServer::clearScripts()
{
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->scripts.clear();
}

std::vector<SeenRequest> GameServer::requests() const
{
    std::lock_guard lock(m_Impl->mutex);
    // A copy, so the caller can read it while new requests push old ones out of the log.
    return {m_Impl->seen.begin(), m_Impl->seen.end()};
}

std::vector<std::string> GameServer::paths() const
{
    std::lock_guard lock(m_Impl->mutex);
    std::vector<std::string> out;
    for (const auto& request : m_Impl->seen)
        out.push_back(request.path);
    return out;
}

void GameServer::clearRequests()
{
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->seen.clear();
    // Reset together with the log, as remember only adds and subtracts from this total.
    m_Impl->seenBytes = 0;
}

size_t GameServer::requestLogBytes() const
{
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->seenBytes;
}

// Runs on the caller's thread and goes straight to the handlers, so the header and size checks
// made before a body is read don't apply, and scripted waits block the caller. The web-view test
// page is not reachable this way and gives a 404.
GameServer::Reply GameServer::handle(const std::string& method, const std::string& path, const std::string& body,
                                     const std::string& contentType)
{
    static const std::string packagePrefix = "/public/package/";
    httplib::Response response;
    if (method == "POST")
        m_Impl->handlePost(path, contentType, body, response);
    else if (method == "GET" && path.rfind(packagePrefix, 0) == 0)
        m_Impl->handlePackage(path, path.substr(packagePrefix.size()), contentType, response);
    else
        response.status = 404;
    return {response.status == -1 ? 200 : response.status, response.body}; // -1: the library's "not set"
}

// f must not call a GameServer method that takes the same lock, since the mutex is not recursive,
// and must not keep the references after it returns.
void GameServer::withState(const std::function<void(Seed&, std::map<std::string, User>&)>& f)
{
    std::lock_guard lock(m_Impl->mutex);
    f(m_Impl->world.seed, m_Impl->world.users);
}

void GameServer::setNow(int64_t now)
{
    std::lock_guard lock(m_Impl->mutex);
    // Zero or a negative value goes back to the system clock; startedAt keeps the time taken in
    // the constructor.
    m_Impl->fixedNow = now;
}

int64_t GameServer::now() const
{
    std::lock_guard lock(m_Impl->mutex);
    return m_Impl->nowLocked();
}

bool GameServer::seedLoaded() const
{
    // Needs no lock, as it is written only in the constructor.
    return m_Impl->seedLoaded;
}

void GameServer::setFinishedTutorial(bool finished)
{
    std::lock_guard lock(m_Impl->mutex);
    // Taken under the lock, so a request already being answered finishes with the old value.
    m_Impl->world.finishedTutorial = finished;
}

// ---- Seeding for the roads ----

void GameServer::setWeakParty(bool weak)
{
    std::lock_guard lock(m_Impl->mutex);
    m_Impl->world.weakParty = weak;
}

} // namespace gameserver
