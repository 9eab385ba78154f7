#pragma once

// The player state: everything the game knows about the player between screens. Most of it
// comes from the game server (the API client writes it through the operations below); the
// small part kept on the device is the save document. Main thread only, except that saving and
// loading the document are serialised by a lock of their own.
//
// The save flag marks state that must be written: changes to the user record, the held heroes,
// the decks, the counts of items already held, the id lists and the stage clears set it; the
// plain property setters, the quest record, the debug values, the SP gauge and the first insert
// of an item number do not.

#include "System/HbdPlaydataQuest.h"
#include "System/HbdPlaydataRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class Playdata {
public:
    static constexpr uint32_t kMoneyMax = 99999999;
    static constexpr int32_t kStockHeroBase = 25;
    static constexpr int32_t kStockHeroExMax = 175;
    static constexpr int32_t kStockMaterialBase = 100;
    static constexpr int32_t kStockMaterialExMax = 100;
    static constexpr int32_t kStockMax = 200;
    static constexpr int32_t kStaminaPeriodSec = 300;
    static constexpr int32_t kDeckCount = 4;
    static constexpr int32_t kDeckSlots = 3;

    static Playdata* getInstance();
    static void deleteInstance();
    virtual ~Playdata();

    Playdata(const Playdata&) = delete;
    Playdata& operator=(const Playdata&) = delete;

    // ---- Plain properties (memory only; the setters never set the save flag) ----
    virtual std::string getUserID() const { return m_UserID; }
    virtual void setUserID(const std::string& v) { m_UserID = v; }
    virtual std::string getUserCode() const { return m_UserCode; }
    virtual void setUserCode(const std::string& v) { m_UserCode = v; }
    virtual std::string getInviteCode() const { return m_InviteCode; }
    virtual void setInviteCode(const std::string& v) { m_InviteCode = v; }
    virtual std::string getMyHeroID() const { return m_MyHeroID; }
    virtual void setMyHeroID(const std::string& v) { m_MyHeroID = v; }
    virtual bool getspAtk() const { return m_SpAtk; }
    virtual void setspAtk(bool v) { m_SpAtk = v; }
    virtual int getSceneStartIndex() const { return m_SceneStartIndex; }
    virtual void setSceneStartIndex(int v) { m_SceneStartIndex = v; }
    virtual int getSceneTableIndex() const { return m_SceneTableIndex; }
    virtual void setSceneTableIndex(int v) { m_SceneTableIndex = v; }
    // One material number per unit held, in the order of the last sortMaterial.
    virtual std::vector<int32_t> getItemMaterialList() const { return m_ItemMaterialList; }
    virtual int getQuestUseFriendIndex() const { return m_QuestUseFriendIndex; }
    virtual void setQuestUseFriendIndex(int v) { m_QuestUseFriendIndex = v; }
    virtual bool getReadGameNotice() const { return m_ReadGameNotice; }
    virtual void setReadGameNotice(bool v) { m_ReadGameNotice = v; }
    virtual bool getReadReceiveFriend() const { return m_ReadReceiveFriend; }
    virtual void setReadReceiveFriend(bool v) { m_ReadReceiveFriend = v; }
    virtual bool getStaminaAutoRecovery() const { return m_StaminaAutoRecovery; }
    virtual void setStaminaAutoRecovery(bool v) { m_StaminaAutoRecovery = v; }
    virtual int getHiScore() const { return m_HiScore; }
    virtual void setHiScore(int v) { m_HiScore = v; }
    virtual int getUserExpPointCheck() const { return m_UserExpPointCheck; }
    virtual void setUserExpPointCheck(int v) { m_UserExpPointCheck = v; }
    virtual bool getNewInfoRentalHero() const { return m_NewInfoRentalHero; }
    virtual void setNewInfoRentalHero(bool v) { m_NewInfoRentalHero = v; }
    virtual bool getNewInfoNotice() const { return m_NewInfoNotice; }
    virtual void setNewInfoNotice(bool v) { m_NewInfoNotice = v; }
    virtual bool getNewInfoGift() const { return m_NewInfoGift; }
    virtual void setNewInfoGift(bool v) { m_NewInfoGift = v; }
    virtual float getQuestDistance() const { return m_QuestDistance; }
    virtual void setQuestDistance(float v) { m_QuestDistance = v; }
    virtual bool getIsChargeShow() const { return m_IsChargeShow; }
    virtual void setIsChargeShow(bool v) { m_IsChargeShow = v; }
    virtual bool getIsGoldShow() const { return m_IsGoldShow; }
    virtual void setIsGoldShow(bool v) { m_IsGoldShow = v; }
    virtual bool getTimerVisible() const { return m_TimerVisible; }
    virtual void setTimerVisible(bool v) { m_TimerVisible = v; }
    virtual bool getIsMante() const { return m_IsMante; }
    virtual void setIsMante(bool v) { m_IsMante = v; }

    // ---- User record ----
    const SPlaydataUser& getUserInfo() const { return m_User; }
    std::string getUserName() const { return m_User.name; }
    void setUserName(const std::string& name);
    std::string getUserUUID() const { return m_User.uuid; }
    void setUserUUID(const std::string& uuid);                        // flags only when it differs
    static void setString(std::string& text, const char* characters); // null empties

    // ---- Item counts ----
    const std::map<int32_t, int32_t>& getItemConsum() const { return m_ItemConsum; }
    const std::map<int32_t, int32_t>& getItemMaterial() const { return m_ItemMaterial; }
    int getValItemConsum(int no) const;
    int getValItemMaterial(int no) const;
    void addValItemConsum(int no, int count);
    void setValItemConsum(int no, int count);
    void setValItemMaterial(int no, int count);
    void addValItemMaterial(int no, int count); // also marks the material obtained
    unsigned getItemConsumNum() const;
    unsigned getItemMaterialNum() const;
    void initValItemMaterial();
    void addValItemMaterialSell(int no, int count);
    std::map<int32_t, int32_t> getItemMaterialSell() const { return m_ItemMaterialSell; }
    void clearItemMaterialSell() { m_ItemMaterialSell.clear(); }

    // ---- Id lists (each id at most once, in the order of first addition) ----
    void compTutorial(int id);
    bool isCompTutorial(int id) const;
    void clearTutorial();
    std::vector<ETutorial> getCompTutorialList() const; // steps 1 to 13 held, ascending
    void readNotice(int id);
    bool isReadNotice(int id) const;
    void readMaterial(int id);
    bool isReadMaterial(int id) const;
    void getMaterial(int id);
    bool isGetMaterial(int id) const;
    void getHero(int id);
    bool isGetHero(int id) const;
    void getEnemy(int id);
    bool isGetEnemy(int id) const;
    const std::vector<int32_t>& getReadNoticeList() const { return m_ReadNotice; }
    const std::vector<int32_t>& getReadMaterialList() const { return m_ReadMaterial; }
    const std::vector<int32_t>& getGetMaterialList() const { return m_GetMaterial; }

    // ---- Stage clears ----
    void addClearQuest(int stage);
    void setClearQuest(int stage, int count);
    int getQuestClearNum(int stage) const;
    int getQuestMaxNum(int stage) const;
    bool isClearStage(int stage) const;
    bool isClearQuest(int stage, int index) const;
    int getQuestNo(int stage, int index) const;

    // ---- Friends (the API client's friend list) ----
    // The API client installs the source of its friend list; without one the list is empty.
    using FriendListSource = std::function<std::vector<SPlaydataFriend>()>;
    static void setFriendListSource(FriendListSource source);
    int getFriendNum() const;
    int getFriendIndex(const std::string& userId) const;
    // A copy of the friend at the position; none when out of range. Usable like a pointer.
    std::optional<SPlaydataFriend> getDataFriend(int index) const;

    // ---- Save flag and resets ----
    bool getSaveFlag() const { return m_SaveFlag; }
    void saveSetFlag() { m_SaveFlag = true; }
    // Writes the save document when the flag is set; the flag is cleared only once the write
    // succeeded, so a failed write is tried again at the next call.
    void saveDoIfFlag();
    void clearData();
    void resetData();

    // ---- Debug values (memory only) ----
    void setDebugSetting() {}
    void setDebugCmMenu(int menu);
    int getDebugCmMenu();
    bool getDebugFlag(int index) const;
    void setDebugFlag(int index, bool on);
    int getDebugQuest() const { return m_DebugQuest; }
    void setDebugQuest(int no) { m_DebugQuest = no; }

    // ---- Stamina ----
    int getValStamina() const { return m_User.stamina; }
    int getValStaminaMax() const;
    void addValStamina(int delta);
    void setValStamina(int value);
    void updateStamina();
    int getStaminaPercent();
    std::string getStaminaRestTime(); // "%02d:%02d:%02d"

    // ---- Today's gold (days in the device's local time zone) ----
    bool checkResetTodayGold() const;
    void addValTodayGold(int amount);
    unsigned getValTodayGold() const;

    // ---- Gold, gems, places, level, experience ----
    void addValGold(int delta);
    void setValGold(unsigned value);
    unsigned getValGold() const { return m_User.gold; }
    void addValCharge(int delta);
    void setValCharge(unsigned value);
    unsigned getValCharge() const { return m_User.charge; }
    // Charge logs not yet accepted, oldest first (saved; no reset of the player data drops them).
    const std::vector<SPendingChargeLog>& getPendingChargeLogs() const { return m_PendingChargeLogs; }
    void addPendingChargeLog(const SPendingChargeLog& log);
    void removeFirstPendingChargeLog();
    // Store purchases not yet consumed, one per product (saved).
    const std::vector<SPendingPurchase>& getPendingPurchases() const { return m_PendingPurchases; }
    const SPendingPurchase* findPendingPurchase(const std::string& sku) const;
    // Adds the product's purchase, or updates the one kept for it.
    void setPendingPurchase(const SPendingPurchase& purchase);
    void removePendingPurchase(const std::string& sku);
    // The price texts of the store's product details read at the boot (not saved).
    void setStorePrice(const std::string& sku, const std::string& price) { m_StorePrices[sku] = price; }
    std::string getStorePrice(const std::string& sku) const;
    // Quest reports not yet accepted, in sending order (saved, like the charge logs).
    const std::vector<SKeptReport>& getKeptReports() const { return m_KeptReports; }
    void setKeptReports(std::vector<SKeptReport> reports);
    void removeFirstKeptReport();
    void addValStockHeroEx(int delta);
    void setValStockHeroEx(int value);
    int getValStockHeroEx() const { return m_User.stockHeroEx; }
    int getValStockHero() const;
    void addValStockMaterialEx(int delta);
    void setValStockMaterialEx(int value);
    int getValStockMaterialEx() const { return m_User.stockMaterialEx; }
    int getValStockMaterial() const;
    void addValLevel(int delta);
    void setValLevel(int value);
    int getValLevel() const { return m_User.level; }
    void addValTotalExp(int delta);
    void setValTotalExp(unsigned value); // 0 is ignored
    unsigned getValTotalExp() const { return m_User.totalExp; }
    void addValNextExp(int delta);
    void setValNextExp(unsigned value); // 0 is ignored
    unsigned getValNextExp() const { return m_User.nextExp; }
    bool addDataUserExp(unsigned amount);                      // true when the level rose
    bool addDataHeroExp(SPlaydataHero* hero, unsigned amount); // never sets the save flag
    bool addDataHeroExp(const std::string& trnHeroId, unsigned amount);
    bool addDataQuestHeroExp(int index, unsigned amount);
    unsigned getHeroSalePrice(const SPlaydataHero* hero) const;
    unsigned getHeroSalePrice(int index) const;

    // ---- Volumes and message speed (0 to 100; anything else is ignored) ----
    void setBgmVol(int v);
    int getBgmVol() const { return m_BgmVol; }
    void setSeVol(int v);
    int getSeVol() const { return m_SeVol; }
    void setMsgSpeed(int v);
    int getMsgSpeed() const { return m_MsgSpeed; }

    // ---- SP gauge (0 to 100, memory only) ----
    void addSpGaugeValue(float delta);
    void setSpGaugeValue(float value);
    float getSpGaugeValue() const { return m_SpGauge; }

    // ---- Held heroes ----
    std::vector<SPlaydataHero>& getDataHero() { return m_Heroes; }
    SPlaydataHero* getDataHero(int index);
    SPlaydataHero* getDataHero(const std::string& trnHeroId);
    int getHeroNum() const { return static_cast<int>(m_Heroes.size()); }
    int getHeroIndex(const std::string& trnHeroId) const;
    int getUserHeroNo() const;
    int getUserHeroIndex() const;
    int getAgreeHeroNum() const;
    SPlaydataHero* getRentalEndHero();
    void chgDataHero(const std::string& trnHeroId, EHeroPosition position);
    bool isExistParty(const std::string& trnHeroId) const;
    void addDataHero(const SPlaydataHero& hero, bool sort);
    void deleteHero(int index);
    void deleteHero(const std::string& trnHeroId);
    void clrDataHero();
    int getNextSynthItemNo(int kind, const std::string& trnHeroId, int* position = nullptr) const;

    // ---- Decks (slots hold held-hero indices, -1 empty) ----
    int getUnitNum() const { return static_cast<int>(m_Decks.size()); }
    int getDataUseParty() const { return m_UseParty; }
    void setDataUseParty(int deck);
    int getPartyHeroNum(int deck) const;
    int getPartyHeroNum() const { return getPartyHeroNum(m_UseParty); }
    int getHeroIndex(int deck, int slot) const;
    SPlaydataHero* getDataPartyHero(int deck, int slot);
    SPlaydataHero* getDataPartyHero(int slot) { return getDataPartyHero(m_UseParty, slot); }
    void setDataPartyHero(int value, int deck, int slot);
    void setDataPartyHero(int value, int slot) { setDataPartyHero(value, m_UseParty, slot); }
    int addDataUnit(const std::vector<int32_t>& deck);
    const std::vector<std::vector<int32_t>>& getDecks() const { return m_Decks; }

    // ---- Sorting ----
    void sortHero(int kind);
    void sortHero() { sortHero(m_SortHero); }
    int getHeroSortKind() const { return m_SortHero; }
    void sortMaterial(int kind);
    int getMaterialSortKind() const { return m_SortMaterial; }

    // ---- Quest in progress (none of these sets the save flag) ----
    SPlaydataQuest* initDataQuest(int questId, const SPlaydataFriend& helper);
    SPlaydataQuest* initDataQuestPrologue();
    SPlaydataQuest* getDataQuest() { return m_Quest.get(); }
    void setQuestClear();
    bool getQuestClear() const;
    void runQuestTutorial();
    SPlaydataHero* getDataQuestHero(int index);
    void setDeadHero(const std::string& trnHeroId, bool dead);
    void addValQuestGold(int delta);
    void setValQuestGold(unsigned value);
    unsigned getValQuestGold() const;
    void addValQuestCoin(int delta);
    void setValQuestCoin(unsigned value);
    unsigned getValQuestCoin() const;
    void addValQuestCharge(int delta);
    void setValQuestCharge(unsigned value);
    unsigned getValQuestCharge() const;
    void setConsumItemAction(int action, bool on);
    bool getConsumItemAction(int action) const;
    void addEnemyKillCnt(int enemy);
    int getEnemyKillCnt(int enemy) const;
    int getEnemyKillCnt() const;
    void clrEnemyKillCnt();
    void addValQuestItemMaterial(int no, int count);
    void setValQuestItemMaterial(int no, int count);
    int getValQuestItemMaterial(int no) const;
    void addValQuestUseItemConsum(int no, int count);
    void setValQuestUseItemConsum(int no, int count);
    int getValQuestUseItemConsum(int no) const;

    // ---- Save document ----
    // Where the document's bytes are kept. By default the activity's save-bytes calls; tests
    // install their own. The reader fills the bytes and returns false when nothing is stored.
    using SaveWriter = std::function<bool(const char* data, size_t length)>;
    using SaveReader = std::function<bool(std::vector<char>& bytes)>;
    static void setSaveStorage(SaveWriter writer, SaveReader reader); // empty: the activity
    bool save();                                                      // writes at once, whether or not the flag is set
    bool load(); // reads the stored document; false (defaults kept) when missing or damaged
    // Parses the bytes as a save document and fills the state, as load does with stored bytes.
    bool loadFromBytes(const char* data, size_t length);
    bool makeNewXmlData();
    bool savePlaydata(tinyxml2::XMLElement* root);
    bool writeXmlFile();
    bool readXmlFile();
    bool loadPlaydata();
    // The current document printed as it is stored (without the terminating zero).
    std::string getXmlText() const;

private:
    Playdata();
    bool parseXmlBytes(const char* data, size_t length);
    bool markId(std::vector<int32_t>& list, int id);
    void compactHeroes(); // drops heroes with an empty id, remapping the decks
    void remapDecks(const std::vector<int>& newIndexOfOld);
    bool addHeroExpTo(SPlaydataHero& hero, unsigned amount);

    // Plain properties.
    std::string m_UserID;
    std::string m_UserCode;
    std::string m_InviteCode;
    std::string m_MyHeroID;
    bool m_SpAtk = false;
    int m_SceneStartIndex = -1;
    int m_SceneTableIndex = -1;
    std::vector<int32_t> m_ItemMaterialList;
    int m_QuestUseFriendIndex = 0;
    bool m_ReadGameNotice = false;
    bool m_ReadReceiveFriend = false;
    bool m_StaminaAutoRecovery = true;
    int m_HiScore = 0;
    int m_UserExpPointCheck = 0;
    bool m_NewInfoRentalHero = false;
    bool m_NewInfoNotice = false;
    bool m_NewInfoGift = false;
    float m_QuestDistance = 0.0f;
    bool m_IsChargeShow = true;
    bool m_IsGoldShow = true;
    bool m_TimerVisible = false;
    bool m_IsMante = false;

    std::map<int32_t, int32_t> m_ItemMaterialSell;

    // The body.
    SPlaydataUser m_User;
    std::vector<SPlaydataHero> m_Heroes;
    std::vector<std::vector<int32_t>> m_Decks;
    int32_t m_UseParty = 0;
    std::map<int32_t, int32_t> m_ItemConsum;
    std::map<int32_t, int32_t> m_ItemMaterial;
    std::map<int32_t, int32_t> m_ClearQuest;
    int32_t m_SortHero = CharSortLevel;
    int32_t m_SortMaterial = ItemSortMaterialType;
    std::vector<int32_t> m_CompTutorial;
    std::vector<int32_t> m_ReadNotice;
    std::vector<int32_t> m_ReadMaterial;
    std::vector<int32_t> m_GetMaterial;
    std::vector<SPendingChargeLog> m_PendingChargeLogs;
    std::vector<SKeptReport> m_KeptReports;
    std::vector<SPendingPurchase> m_PendingPurchases;
    std::map<std::string, std::string> m_StorePrices;
    std::vector<int32_t> m_BookHero;
    std::vector<int32_t> m_BookEnemy;
    int32_t m_BgmVol = 50;
    int32_t m_SeVol = 50;
    int32_t m_MsgSpeed = 50;
    int32_t m_DebugCmMenu = 3;
    std::array<bool, 8> m_DebugFlags{};
    int32_t m_DebugQuest = 1;

    std::unique_ptr<tinyxml2::XMLDocument> m_SaveDoc;
    std::unique_ptr<SPlaydataQuest> m_Quest;
    bool m_SaveFlag = false;
    float m_SpGauge = 0.0f;

    static Playdata* s_instance;
};
