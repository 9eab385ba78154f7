#pragma once

// The one client of the game server's HTTP API. A screen issues one request and then polls
// getIsNetProcess (in flight) and getIsNetResult (the last request succeeded) every frame; the
// client never calls a screen back. At most one request is in flight: a request made while
// another is in flight is dropped, and every request operation says whether it was sent, so a
// dropped request is never read as a result.
//
// Answers are checked whole before anything is stored: a broken answer (transfer failure, empty
// or non-JSON body, status not "OK", a value of the wrong type) leaves the player state and every
// stored result exactly as they were. A missing or null "results" reads as an answer without
// members: a missing list reads as empty, a missing number as 0, a missing text as empty. Main thread only; the HTTP client delivers the
// completions there.

#include "System/HbdPlaydataQuest.h"
#include "System/HbdPlaydataRecords.h"
#include "System/Network/HbdNetComData.h"

#include "engine/Ref.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
class HttpRequest;
} // namespace engine

class NetCom : public engine::Ref {
public:
    static constexpr const char* kTagGame = "2900001";
    static constexpr const char* kTagCommon = "2900002";
    static constexpr const char* kDefaultServerUrl = "http://127.0.0.1:8080";
    static constexpr int kMaxRegisterTries = 3;

    static NetCom* getInstance();
    static void deleteInstance();

    ~NetCom() override;

    // ---- Flags and stored results (copies) ----
    virtual bool getIsNetProcess() const { return m_IsNetProcess; }
    virtual bool getIsNetResult() const { return m_IsNetResult; }
    // The last request was answered with a status other than "OK": the server refused it (as
    // against a transfer failure or an unreadable answer, after which it may have applied it).
    bool getIsNetRefused() const { return m_IsNetRefused; }
    virtual std::string getSvrApiVersion() const { return m_SvrApiVersion; }
    virtual std::string getAppNewVersion() const { return m_AppNewVersion; }
    virtual int32_t getPackageVersion() const { return m_PackageVersion; }
    virtual bool getIsServerMainte() const { return m_IsServerMainte; }
    virtual bool getIsGetGift() const { return m_IsGetGift; }
    virtual std::string getIsHitFriend() const { return m_IsHitFriend; }
    virtual std::string getServerDate() const { return m_ServerDate; }
    virtual std::vector<SNetDataGameNotice> getGameNotice() const { return m_GameNotice; }
    virtual std::vector<SPlaydataHero> getRentalHeroList() const { return m_RentalHeroList; }
    virtual std::vector<uint8_t> getDownloadData() const { return m_DownloadData; }
    virtual std::vector<uint8_t> getSupportData() const { return m_SupportData; }
    virtual std::vector<SNetGiftData> getGiftData() const { return m_GiftData; }
    virtual std::string getStartQuestID() const { return m_StartQuestID; }
    virtual std::vector<ETutorial> getCompTutorial() const { return m_CompTutorial; }
    virtual std::vector<SPlaydataFriend> getQuestUseFriend() const { return m_QuestUseFriend; }
    virtual void setQuestUseFriend(const std::vector<SPlaydataFriend>& list) { m_QuestUseFriend = list; }
    virtual std::vector<SPlaydataFriend> getRequestFriend() const { return m_RequestFriend; }
    virtual std::vector<SPlaydataFriend> getReceiveFriend() const { return m_ReceiveFriend; }
    virtual std::vector<SPlaydataFriend> getMyFriend() const { return m_MyFriend; }
    virtual int32_t getFriendUserExp() const { return m_FriendUserExp; }
    virtual void setFriendUserExp(uint32_t value) { m_FriendUserExp = static_cast<int32_t>(value); }
    virtual int32_t getStockUserExp() const { return m_StockUserExp; }
    virtual void setStockUserExp(uint32_t value) { m_StockUserExp = static_cast<int32_t>(value); }
    virtual SPlaydataHero getRentalDetail() const { return m_RentalDetail; }
    virtual SNetRentalStatus getRentalStatus() const { return m_RentalStatus; }
    virtual SNetGiftDetail getGiftDetail() const { return m_GiftDetail; }
    virtual SNetGiftCode getGiftCode() const { return m_GiftCode; }
    virtual std::vector<SNetQuestEvent> getQuestEventList() const { return m_QuestEventList; }
    virtual SNetQuestDetail getQuestDetail() const { return m_QuestDetail; }
    virtual SNetFriendDetail getFriendDetail() const { return m_FriendDetail; }
    virtual SNetSynthesisResult getResultSynthesis() const { return m_ResultSynthesis; }
    virtual SNetSaleResult getResultSellMaterial() const { return m_ResultSellMaterial; }
    virtual int32_t getResultStamina() const { return m_ResultStamina; }
    virtual SNetBuyResult getResultStockHero() const { return m_ResultStockHero; }
    virtual SNetBuyResult getResultMaterialBox() const { return m_ResultMaterialBox; }

    // Whether the last request operation sent its request (false: dropped or refused).
    bool getLastRequestSent() const { return m_LastRequestSent; }
    int32_t getTryCount() const { return m_TryCount; }
    int32_t getFriendStatus() const { return m_FriendStatus; }
    bool hasToken() const { return !m_Token.empty(); }

    // The game server's base URL: VELORIN_SERVER_URL, else kDefaultServerUrl, until set.
    void setServerUrl(const std::string& url);
    const std::string& getServerUrl() const { return m_ServerUrl; }

    // ---- Log-in and download ----
    bool tryUserLogin();
    bool tryUserSave();
    bool getDownloadFile(const std::string& url);

    // ---- Account, common, progress, books ----
    bool tryUserModify();
    bool getUserGet();
    bool getUserPunitive();
    bool setUserPunitive(int point, int restPoint, int rank);
    bool getCmVersion();
    bool getCmServerStatus();
    bool getCmDateTime();
    bool getTutorial();
    bool setTutorial(const std::vector<ETutorial>& list);
    bool getSaveData();
    bool setSaveData(const std::string& data);
    bool getBookHero();
    bool getBookEnemy();

    // ---- Events, notices, presents ----
    bool getEventList();
    bool getNoticeList();
    bool getGiftList();
    bool getGiftInfo(const std::string& presentId);
    bool getGift(const std::vector<std::string>& presentIds);
    bool getGiftOfCode(const std::string& code);

    // ---- Quests, results, points, logs ----
    bool getQuestList();
    bool setQuestDetail(int questId);
    bool setQuestStart(int questId, int stage);
    bool resultQuest(const SPlaydataQuest& quest);
    bool setResultFriendPoint(const std::string& friendUserId, int point);
    bool setResultFriendPointByUser(const std::string& userId, int point);
    // The body sent, or empty when nothing was sent.
    std::string setChargeLog(const std::string& payment, const std::string& gem, int kind);
    // A request body kept for a later run: the body without its log-in token, which sendKept
    // puts back with the token of the run that sends it.
    std::string keptBodyOf(const std::string& formBody) const;
    bool sendKept(const std::string& path, const std::string& keptBody);

    // ---- Heroes and rentals ----
    bool getHeroList();
    bool getRentalList();
    bool getRentalInfo(const std::string& trnHeroId);
    bool getRentalNew();
    bool getRentalStart(const std::string& trnHeroId);
    bool getRentalStatus(const std::string& trnHeroId);
    bool getRentalHero(const std::string& trnHeroId, int gem);

    // ---- Decks (numbers on the wire count from 1) ----
    bool getUnitHeroList(int deckNo);
    bool addUnitHero(int deckNo, const std::string& memberId, int location);
    bool delUnitHero(int deckNo, int location);
    bool sellHero(const std::string& trnHeroId, int gold);
    bool setUnitHeroCurrentUnit(int deckNo);

    // ---- Friends ----
    bool getFriendList(int status);
    bool getFriendDetail(const std::string& userId);
    bool setFriendReq(const std::string& otherUserId);
    bool setFriendReqAns(const std::string& userId, int answer);
    bool setFriendRelease(const std::string& userId);
    bool getQuestUseFriendList();
    bool getFriendDetailByCode(const std::string& userCode);

    // ---- Blacksmith and shop ----
    bool doMaterialSynthesis(const std::string& trnHeroId, int gold, int kind, int itemNo,
                             const std::map<int, int>& materials);
    bool getMaterialList();
    bool doMaterialSale(int gold, const std::map<int, int>& materials);
    bool setItemStamina(int gold, int gem);
    bool setItemItemBuy(int gem, int gold, const std::map<int, int>& consumables);
    bool setItemAddStockEdit(int gem, int count);
    bool setItemAddStockMaterial(int gem, int count);
    bool getItemMyItemList();
    bool buyMile(int gem, int gold);

    // ---- Helpers ----
    void RequestSend(engine::HttpRequest* request);
    static int getOsCode();
    static std::string urlEncode(const std::string& text);
    // The response rule: transfer succeeded, body not empty, parses as JSON, "status" is "OK".
    bool getHttpResponseData(rapidjson::Document& document, engine::HttpResponse* response);
    // The answer's "results"; null when it has none.
    static const rapidjson::Value& resultsOf(const rapidjson::Document& document);

    // Answers a request from a table of test data without the network (by its address under the
    // base URL), then reports success; every other address changes nothing. A development aid.
    void sendOfflineTest(engine::HttpRequest* request);

    // ---- Body builders: each gives the whole body, "json_data=" and the JSON object ----
    std::string makeJsonTokenOnly() const;
    std::string makeJsonUserLogin(const std::string& uuid) const;
    std::string makeJsonUserSave() const;
    std::string makeJsonUserModify() const;
    std::string makeJsonUserGet() const;
    std::string makeJsonUserPunitiveSet(int point, int restPoint, int rank) const;
    std::string makeJsonVersion() const;
    std::string makeJsonTutorial(const std::vector<ETutorial>& list) const;
    std::string makeJsonDataSave(const std::string& data) const;
    std::string makeJsonGiftInfo(const std::string& presentId) const;
    std::string makeJsonGetGift(const std::vector<std::string>& presentIds) const;
    std::string makeJsonGiftOfCode(const std::string& code) const;
    std::string makeJsonQuestDetail(int questId) const;
    std::string makeJsonAnalysisQuestStart(int questId) const;
    std::string makeJsonQuestResult(const SPlaydataQuest& quest) const;
    std::string makeJsonResultFriendPoint(const std::string& friendUserId, int point) const;
    std::string makeJsonResultFriendDetailByUser(const std::string& userId, int point) const;
    std::string makeJsonChargeLog(const std::string& payment, const std::string& gem, int kind) const;
    std::string makeJsonRentalList() const;
    std::string makeJsonRentalStart(const std::string& trnHeroId) const;
    std::string makeJsonRentalHeroBuy(const std::string& trnHeroId, int gem) const;
    std::string makeJsonEditUnitMemberList(int deckNo) const;
    std::string makeJsonHeroUnitAdd(int deckNo, const std::string& memberId, int location) const;
    std::string makeJsonHeroUnitDel(int deckNo, int location) const;
    std::string makeJsonEditUnitMemberSale(const std::string& trnHeroId, int gold) const;
    std::string makeJsonEditUnitCurrentUnit(int deckNo) const;
    std::string makeJsonFriendList(int status) const;
    std::string makeJsonTokenAndUserID(const std::string& userId) const;
    std::string makeJsonFriendRequest(const std::string& otherUserId) const;
    std::string makeJsonFriendRequestAns(const std::string& userId, int answer) const;
    std::string makeJsonSearchUserCode(const std::string& userCode) const;
    std::string makeJsonSynthesis(const std::string& trnHeroId, int gold, int kind, int itemNo,
                                  const std::map<int, int>& materials) const;
    std::string makeJsonMaterialSale(int gold, const std::map<int, int>& materials) const;
    std::string makeJsonStamina(int gold, int gem) const;
    std::string makeJsonItemBuy(int gem, int gold, const std::map<int, int>& consumables) const;
    std::string makeJsonAddStockEdit(int gem, int count) const;
    std::string makeJsonAddStockMaterial(int gem, int count) const;
    std::string makeJsonGemToMile(int gem, int gold) const;

    // ---- Response handlers (public so that a test or fuzz target can feed one an answer) ----
    using Handler = void (NetCom::*)(engine::HttpClient*, engine::HttpResponse*);
    void onHttpReqUserLogin(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqUserSave(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqDownloadFile(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqNonData(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqUserGet(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqUserPunitiveGet(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqCmVersion(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqCmServerStatus(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqCmDateTime(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqGetTutorial(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqSaveDataGet(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqBookHero(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqBookEnemy(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqEventList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqNoticeList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqGiftList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqGiftInfo(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqGiftOfCode(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqQuestList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqQuestDetail(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqQuestStart(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqQuestResult(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqHeroList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqRentalList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqRentalInfo(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqRentalNew(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqRentalStatus(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqUnitHeroList(engine::HttpClient* client, engine::HttpResponse* response, int deckNo);
    void onHttpReqFriendList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqFriendDetail(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqQuestUseFriendList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqFriendDetailByCode(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqMaterialSynthesis(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqMaterialList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqMaterialSale(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqItemStamina(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqItemAddStockEdit(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqItemAddStockMaterial(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqItemGetMyItemList(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpReqItemGetGemToMile(engine::HttpClient* client, engine::HttpResponse* response);

    // Test seam: marks a request as in flight, as a send does (to feed a handler by hand).
    void setNetProcessForTest(bool inFlight) { m_IsNetProcess = inFlight; }
    void setTokenForTest(const std::string& token) { m_Token = token; }
    void setFriendStatusForTest(int32_t status) { m_FriendStatus = status; }

private:
    NetCom();

    using Apply = std::function<bool(const rapidjson::Value& results)>;
    using Completion = std::function<void(engine::HttpClient*, engine::HttpResponse*)>;

    // Skeleton steps 1 to 3: the label line (and the argument line), the in-flight drop, clearing
    // the result flag. False when dropped.
    bool beginRequest(const char* label, const std::string& arguments = {});
    // Steps 5 to 7: marks in flight and sends a POST (no body when `body` is null).
    void post(const std::string& path, const std::string* body, const char* tag, Completion completion);
    Completion bind(Handler handler);
    // A game request: begin, then the token test and the guard, then post. True when sent.
    bool sendGame(const char* label, const std::string& arguments, const std::string& path, bool guard,
                  const std::function<std::string()>& body, Handler handler);
    bool sendCommon(const char* label, const std::string& path, const std::string* body, Handler handler);

    // The handler skeleton: applies the response rule, hands "results" to `apply` (which reads
    // everything before it writes anything and returns false on a bad answer), sets the result
    // flag, logs a failure and clears the in-flight flag.
    void handle(engine::HttpResponse* response, const Apply& apply);
    void finish(bool succeeded);
    void resetFlagsAfterRefusal();

    bool m_IsNetProcess = false;
    bool m_IsNetResult = false;
    bool m_IsNetRefused = false;
    std::string m_SvrApiVersion;
    std::string m_AppNewVersion;
    int32_t m_PackageVersion = 0;
    bool m_IsServerMainte = true;
    bool m_IsGetGift = false;
    std::string m_IsHitFriend;
    std::string m_ServerDate;
    std::vector<SNetDataGameNotice> m_GameNotice;
    std::vector<SNetRentalHero> m_RentalHeroList;
    std::vector<uint8_t> m_DownloadData;
    std::vector<uint8_t> m_SupportData;
    std::vector<SNetGiftData> m_GiftData;
    std::string m_StartQuestID;
    std::vector<ETutorial> m_CompTutorial;
    std::vector<SPlaydataFriend> m_QuestUseFriend;
    std::vector<SPlaydataFriend> m_RequestFriend;
    std::vector<SPlaydataFriend> m_ReceiveFriend;
    std::vector<SPlaydataFriend> m_MyFriend;
    int32_t m_FriendUserExp = 0;
    int32_t m_StockUserExp = 0;
    SPlaydataHero m_RentalDetail;
    SNetRentalStatus m_RentalStatus;
    SNetGiftDetail m_GiftDetail;
    SNetGiftCode m_GiftCode;
    std::vector<SNetQuestEvent> m_QuestEventList;
    SNetQuestDetail m_QuestDetail;
    SNetFriendDetail m_FriendDetail;
    SNetSynthesisResult m_ResultSynthesis;
    SNetSaleResult m_ResultSellMaterial;
    int32_t m_ResultStamina = 0;
    SNetBuyResult m_ResultStockHero;
    SNetBuyResult m_ResultMaterialBox;
    int32_t m_TryCount = 0;
    std::string m_UUID;
    std::string m_Token;
    int32_t m_FriendStatus = FriendStatusNone;

    std::string m_ServerUrl;
    bool m_LastRequestSent = false;

    static NetCom* s_instance;
};
