/*
 * Sends HTTP requests one at a time and turns each answer into flags and stored values for callers
 * to poll. The usual path is beginRequest, then post, which raises the in-flight flag and passes
 * the request to engine::HttpClient; later the bound handler checks the answer through handle,
 * which ends in finish. Log-in and registration form a chain instead: without a stored uuid the
 * log-in registers first, and a successful registration logs in. The token the log-in stores is
 * what sendGame requires, so game requests must come after it.
 */
#include "System/Network/HbdNetCom.h"

#include "System/HbdPlaydata.h"
#include "System/Network/NetJsonBody.h"
#include "System/Network/NetJsonRead.h"

#include "Platform/PlatformIF.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

#include "engine/Application.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"

#include <cstdlib>
#include <string_view>

NetCom* NetCom::s_instance = nullptr;

NetCom* NetCom::getInstance()
{
    // Created on first use, and again after deleteInstance. A new object starts without a token,
    // so the log-in has to be repeated.
    if (s_instance == nullptr) {
        s_instance = new NetCom();
        NETLOG("INF create object.\n");
    }
    return s_instance;
}

void NetCom::deleteInstance()
{
    if (s_instance != nullptr) {
        NetCom* instance = s_instance;
        // Cleared before the release, so code run by the destructor cannot find the dying object
        // through s_instance.
        s_instance = nullptr;
        instance->release();
    }
}

NetCom::NetCom()
{
    const char* url = std::getenv("VELORIN_SERVER_URL");
    // A variable that is set but empty counts as unset.
    setServerUrl(url != nullptr && *url != '\0' ? url : kDefaultServerUrl);
    // The player state's friend list is this client's.
    Playdata::setFriendListSource([this] { return m_MyFriend; });
}

NetCom::~NetCom()
{
    // The source installed by the constructor captures this, so it is removed before the object
    // goes away.
    Playdata::setFriendListSource({});
    // Cancels what is in flight, so no completion reaches this object afterwards.
    engine::HttpClient::destroyInstance();
    // After deleteInstance the pointer is already null. The comparison matters for destruction by
    // another route, and it leaves a different current instance in place.
    if (s_instance == this)
        s_instance = nullptr;
}

void NetCom::setServerUrl(const std::string& url)
{
    m_ServerUrl = url;
    // The paths begin with "/", so a trailing one would double it.
    while (!m_ServerUrl.empty() && m_ServerUrl.back() == '/')
        m_ServerUrl.pop_back();
}

int NetCom::getOsCode()
{
    // A platform not listed here is reported as -1.
    switch (engine::Application::getTargetPlatform()) {
    case engine::Platform::Android: return 1;
    case engine::Platform::IPhone:
    case engine::Platform::IPad: return 0;
    default: return -1;
    }
}

std::string NetCom::urlEncode(const std::string& text)
{
    return NetJsonBody::percentEncode(text);
}

// ---- Skeleton ----

bool NetCom::beginRequest(const char* label, const std::string& arguments)
{
    // Cleared ahead of the in-flight test, so a dropped request reads as not sent.
    m_LastRequestSent = false;
    NETLOG("%scall\n", label);
    if (!arguments.empty())
        NETLOG("%s\n", arguments.c_str());
    if (m_IsNetProcess) {
        KPLOG("ERR:double transmission.\n");
        return false;
    }
    // Reached only when nothing is in flight; a dropped call leaves the running request's result
    // flags alone.
    m_IsNetResult = false;
    m_IsNetRefused = false;
    return true;
}

NetCom::Completion NetCom::bind(Handler handler)
{
    // The lambda holds a plain this and no reference, so it depends on the destructor cancelling
    // outstanding requests.
    return [this, handler](engine::HttpClient* client, engine::HttpResponse* response) {
        (this->*handler)(client, response);
    };
}

void NetCom::post(const std::string& path, const std::string* body, const char* tag, Completion completion)
{
    // Raised before the send, so a completion that ran during the send could still lower it for
    // good.
    m_IsNetProcess = true;
    auto* request = new engine::HttpRequest();
    request->setMethod(engine::HttpRequest::Method::Post);
    request->setUrl(m_ServerUrl + path);
    // A null body means no body is set at all, which differs from passing an empty string.
    if (body != nullptr)
        request->setBody(*body);
    request->setTag(tag);
    request->setCallback(std::move(completion));
    RequestSend(request);
    // Gives up this function's own reference from new; the request must not be used after this.
    request->release();
    m_LastRequestSent = true;
}

void NetCom::RequestSend(engine::HttpRequest* request)
{
    engine::HttpClient::getInstance()->send(request);
}

bool NetCom::sendGame(const char* label, const std::string& arguments, const std::string& path, bool guard,
                      const std::function<std::string()>& body, Handler handler)
{
    if (!beginRequest(label, arguments))
        return false;
    // A refusal here comes after beginRequest, so the result flag is already false while the
    // in-flight flag stays down. NetStep relies on that to tell a refusal from a drop: it reports
    // Failed instead of waiting.
    if (m_Token.empty() || !guard)
        return false;
    // The body is built by a callback so that the work is done only once the request is certain to
    // go out.
    const std::string text = body();
    post(path, &text, kTagGame, bind(handler));
    return true;
}

// Unlike sendGame this needs no token, so it also works before the log-in.
bool NetCom::sendCommon(const char* label, const std::string& path, const std::string* body, Handler handler)
{
    if (!beginRequest(label))
        return false;
    post(path, body, kTagCommon, bind(handler));
    return true;
}

bool NetCom::getHttpResponseData(rapidjson::Document& document, engine::HttpResponse* response)
{
    if (response == nullptr || !response->succeeded())
        return false;
    const std::vector<uint8_t>& body = response->getBody();
    if (body.empty())
        return false;
    const std::string text(body.begin(), body.end());
    // Stops at a zero byte, as a terminated copy does; iterative, so no nesting depth of a
    // hostile answer can exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    if (document.HasParseError() || !document.IsObject())
        return false;
    // Tested first because operator[] on a missing member is an assertion failure in RapidJSON.
    if (!document.HasMember("status"))
        return false;
    const rapidjson::Value& status = document["status"];
    // The explicit length keeps an escaped zero byte inside the text from cutting it short, so
    // "OK" followed by such a byte and more is not accepted.
    return status.IsString() && std::string(status.GetString(), status.GetStringLength()) == "OK";
}

const rapidjson::Value& NetCom::resultsOf(const rapidjson::Document& document)
{
    // A missing "results" reads as null, as an answer with "results":null does.
    static const rapidjson::Value null;
    const auto found = document.FindMember("results");
    return found != document.MemberEnd() ? found->value : null;
}

void NetCom::finish(bool succeeded)
{
    if (!succeeded)
        KPLOG("Failed to parse the response data.\n");
    // Good and bad answers both end here. If a failure left the in-flight flag up, beginRequest
    // would drop every later request.
    m_IsNetResult = succeeded;
    m_IsNetProcess = false;
}

void NetCom::handle(engine::HttpResponse* response, const Apply& apply)
{
    rapidjson::Document document;
    // The && keeps apply from running unless the answer passed the status test, so a handler's
    // reader never sees the results of a refused answer.
    const bool succeeded = getHttpResponseData(document, response) && apply(resultsOf(document));
    m_IsNetRefused = false;
    // Refused needs a readable object with a status text other than "OK". An "OK" answer that
    // apply rejects fails without counting as refused, and so does a null response, because the
    // document is then not an object.
    if (!succeeded && document.IsObject()) {
        const auto status = document.FindMember("status");
        m_IsNetRefused = status != document.MemberEnd() && status->value.IsString() &&
                         std::string_view(status->value.GetString()) != "OK";
    }
    finish(succeeded);
}

// Ends the log-in chain when its next step sends nothing; pollers then see a finished, failed
// request instead of one that stays in flight.
void NetCom::resetFlagsAfterRefusal()
{
    m_IsNetProcess = false;
    m_IsNetResult = false;
}

void NetCom::onHttpReqNonData(engine::HttpClient*, engine::HttpResponse* response)
{
    // An "OK" status alone is success; the results are ignored.
    handle(
        response, [](const rapidjson::Value&) { return true; });
}

// ---- Log-in and registration ----

std::string NetCom::makeJsonUserLogin(const std::string& uuid) const
{
    return NetJsonBody().text("uuid", uuid).formBody();
}

std::string NetCom::makeJsonUserSave() const
{
    const std::string name = Localization::getInstance()->getString("inapp_user_name_default");
    return NetJsonBody().urlText("uuid", m_UUID).urlText("name", name).number("os", getOsCode()).formBody();
}

bool NetCom::tryUserLogin()
{
    if (!beginRequest("[API_USR_002]"))
        return false;
    const std::string uuid = Playdata::getInstance()->getUserUUID();
    if (uuid.empty()) {
        KPLOG("token nothing. user login failed...\n");
        // A registration begun here gets the full number of tries. Retries from onHttpReqUserSave
        // call tryUserSave directly, so they keep counting.
        m_TryCount = 0;
        if (!tryUserSave()) {
            resetFlagsAfterRefusal();
            return false;
        }
        m_LastRequestSent = true;
        return true;
    }
    const std::string body = makeJsonUserLogin(uuid);
    post("/user/login", &body, kTagGame, bind(&NetCom::onHttpReqUserLogin));
    return true;
}

void NetCom::onHttpReqUserLogin(engine::HttpClient*, engine::HttpResponse* response)
{
    m_IsNetResult = false;
    handle(response, [this](const rapidjson::Value& results) {
        NetJsonRead in;
        if (!NetJsonRead::has(results, "token"))
            return false;
        const std::string token = in.text(results, "token");
        // An empty token is rejected because an empty m_Token means "not logged in" to sendGame
        // and hasToken. The member is assigned only after these tests, so a bad answer leaves an
        // earlier token in place.
        if (!in.ok() || token.empty())
            return false;
        m_Token = token;
        return true;
    });
}

// Does not go through beginRequest and has no in-flight test of its own; tryUserLogin and
// onHttpReqUserSave call it with the flag down.
bool NetCom::tryUserSave()
{
    m_LastRequestSent = false;
    NETLOG("[API_USR_001]call\n");
    // The count is tested before it is raised, so calls at 0, 1 and 2 go ahead and the fourth is
    // refused.
    if (m_TryCount >= kMaxRegisterTries) {
        NETLOG("ERR:network transmission err. tryCount[%d]\n", m_TryCount);
        return false;
    }
    ++m_TryCount;
    // Kept in a member until the answer arrives: onHttpReqUserSave hands it to Playdata only once
    // the server has accepted it.
    m_UUID = pif::PlatformIF::getUUID();
    if (m_UUID.empty())
        return false;
    const std::string body = makeJsonUserSave();
    post("/user/save", &body, kTagGame, bind(&NetCom::onHttpReqUserSave));
    return true;
}

void NetCom::onHttpReqUserSave(engine::HttpClient*, engine::HttpResponse* response)
{
    rapidjson::Document document;
    // The chained request sets the in-flight flag again, so it is cleared before chaining and
    // never after: a polling screen sees one request from the first send to the log-in's end.
    m_IsNetProcess = false;
    if (getHttpResponseData(document, response)) {
        Playdata* playdata = Playdata::getInstance();
        // Must come before tryUserLogin, which reads the uuid back from Playdata and would start
        // another registration if it found none.
        playdata->setUserUUID(m_UUID);
        playdata->saveDoIfFlag();
        if (!tryUserLogin())
            resetFlagsAfterRefusal();
        return;
    }
    KPLOG("Failed to parse the response data.\n");
    NETLOG("Error buff: %s\n", response != nullptr ? response->getErrorText().c_str() : "");
    // Any failure, whether transfer or status, is retried at once until the try limit refuses;
    // that refusal ends the chain.
    if (!tryUserSave())
        resetFlagsAfterRefusal();
}

// ---- Download ----

bool NetCom::getDownloadFile(const std::string& url)
{
    // Repeats the flag steps of beginRequest and post by hand, because this is a GET to a complete
    // URL and not a POST to a path under m_ServerUrl.
    m_LastRequestSent = false;
    if (m_IsNetProcess) {
        KPLOG("ERR:double transmission.\n");
        return false;
    }
    m_IsNetResult = false;
    m_IsNetProcess = true;
    auto* request = new engine::HttpRequest();
    request->setMethod(engine::HttpRequest::Method::Get);
    request->setUrl(url);
    request->setHeaders({"Content-Type: application/zip;"});
    request->setTag(kTagCommon);
    request->setCallback(bind(&NetCom::onHttpReqDownloadFile));
    RequestSend(request);
    request->release();
    m_LastRequestSent = true;
    return true;
}

void NetCom::onHttpReqDownloadFile(engine::HttpClient*, engine::HttpResponse* response)
{
    // A transfer that succeeded with an empty body takes neither branch: the result stays false
    // from getDownloadFile, and m_DownloadData keeps its earlier content.
    if (response != nullptr && response->succeeded() && !response->getBody().empty()) {
        m_DownloadData = response->getBody();
        m_IsNetResult = true;
    } else if (response == nullptr || !response->succeeded()) {
        KPLOG("Failed to parse the response data.\n");
    }
    m_IsNetProcess = false;
}
