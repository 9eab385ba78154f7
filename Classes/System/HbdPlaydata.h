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
    virtual std::string getUserID() const { return m_userID; }
    virtual void setUserID(const std::string& v) { m_userID = v; }
    virtual std::string getUserCode() const { return m_userCode; }
    virtual void setUserCode(const std::string& v) { m_userCode = v; }
    virtual std::string getInviteCode() const { return m_inviteCode; }
    virtual void setInviteCode(const std::string& v) { m_inviteCode = v; }
    virtual std::string getMyHeroID() const { return m_myHeroID; }
    virtual void setMyHeroID(const std::string& v) { m_myHeroID = v; }
    virtual bool getspAtk() const { return m_spAtk; }
    virtual void setspAtk(bool v) { m_spAtk = v; }
    virtual int getSceneStartIndex() const { return m_sceneStartIndex; }
    virtual void setSceneStartIndex(int v) { m_sceneStartIndex = v; }
    virtual int getSceneTableIndex() const { return m_sceneTableIndex; }
    virtual void setSceneTableIndex(int v) { m_sceneTableIndex = v; }
    // One material number per unit held, in the order of the last sortMaterial.
    virtual std::vector<int32_t> getItemMaterialList() const { return m_itemMaterialList; }
    virtual int getQuestUseFriendIndex() const { return m_questUseFriendIndex; }
    virtual void setQuestUseFriendIndex(int v) { m_questUseFriendIndex = v; }
    virtual bool getReadGameNotice() const { return m_readGameNotice; }
    virtual void setReadGameNotice(bool v) { m_readGameNotice = v; }
    virtual bool getReadReceiveFriend() const { return m_readReceiveFriend; }
    virtual void setReadReceiveFriend(bool v) { m_readReceiveFriend = v; }
    virtual bool getStaminaAutoRecovery() const { return m_staminaAutoRecovery; }
    virtual void setStaminaAutoRecovery(bool v) { m_staminaAutoRecovery = v; }
    virtual int getHiScore() const { return m_hiScore; }
    virtual void setHiScore(int v) { m_hiScore = v; }
    virtual int getUserExpPointCheck() const { return m_userExpPointCheck; }
    virtual void setUserExpPointCheck(int v) { m_userExpPointCheck = v; }
    virtual bool getNewInfoRentalHero() const { return m_newInfoRentalHero; }
    virtual void setNewInfoRentalHero(bool v) { m_newInfoRentalHero = v; }
    virtual bool getNewInfoNotice() const { return m_newInfoNotice; }
    virtual void setNewInfoNotice(bool v) { m_newInfoNotice = v; }
    virtual bool getNewInfoGift() const { return m_newInfoGift; }
    virtual void setNewInfoGift(bool v) { m_newInfoGift = v; }
    virtual float getQuestDistance() const { return m_questDistance; }
    virtual void setQuestDistance(float v) { m_questDistance = v; }
    virtual bool getIsChargeShow() const { return m_isChargeShow; }
    virtual void setIsChargeShow(bool v) { m_isChargeShow = v; }
    virtual bool getIsGoldShow() const { return m_isGoldShow; }
    virtual void setIsGoldShow(bool v) { m_isGoldShow = v; }
    virtual bool getTimerVisible() const { return m_timerVisible; }
    virtual void setTimerVisible(bool v) { m_timerVisible = v; }
    virtual bool getIsMante() const { return m_isMante; }
    virtual void setIsMante(bool v) { m_isMante = v; }

    // ---- User record ----
    const SPlaydataUser& getUserInfo() const { return m_user; }
    std::string getUserName() const { return m_user.name; }
    void setUserName(const std::string& name);
    std::string getUserUUID() const { return m_user.uuid; }
    void setUserUUID(const std::string& uuid);                        // flags only when it differs
    static void setString(std::string& text, const char* characters); // null empties

    // ---- Item counts ----
    const std::map<int32_t, int32_t>& getItemConsum() const { return m_itemConsum; }
    const std::map<int32_t, int32_t>& getItemMaterial() const { return m_itemMaterial; }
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
    std::map<int32_t, int32_t> getItemMaterialSell() const { return m_itemMaterialSell; }
    void clearItemMaterialSell() { m_itemMaterialSell.clear(); }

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
    const std::vector<int32_t>& getReadNoticeList() const { return m_readNotice; }
    const std::vector<int32_t>& getReadMaterialList() const { return m_readMaterial; }
    const std::vector<int32_t>& getGetMaterialList() const { return m_getMaterial; }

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
    bool getSaveFlag() const { return m_saveFlag; }
    void saveSetFlag() { m_saveFlag = true; }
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
    int getDebugQuest() const { return m_debugQuest; }
    void setDebugQuest(int no) { m_debugQuest = no; }

    // ---- Stamina ----
    int getValStamina() const { return m_user.stamina; }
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
    unsigned getValGold() const { return m_user.gold; }
    void addValCharge(int delta);
    void setValCharge(unsigned value);
    unsigned getValCharge() const { return m_user.charge; }
    // Charge logs not yet accepted, oldest first (saved; no reset of the player data drops them).
    const std::vector<SPendingChargeLog>& getPendingChargeLogs() const { return m_pendingChargeLogs; }
    void addPendingChargeLog(const SPendingChargeLog& log);
    void removeFirstPendingChargeLog();
    // Store purchases not yet consumed, one per product (saved).
    const std::vector<SPendingPurchase>& getPendingPurchases() const { return m_pendingPurchases; }
    const SPendingPurchase* findPendingPurchase(const std::string& sku) const;
    // Adds the product's purchase, or updates the one kept for it.
    void setPendingPurchase(const SPendingPurchase& purchase);
    void removePendingPurchase(const std::string& sku);
    // The price texts of the store's product details read at the boot (not saved).
    void setStorePrice(const std::string& sku, const std::string& price) { m_storePrices[sku] = price; }
    std::string getStorePrice(const std::string& sku) const;
    // Quest reports not yet accepted, in sending order (saved, like the charge logs).
    const std::vector<SKeptReport>& getKeptReports() const { return m_keptReports; }
    void setKeptReports(std::vector<SKeptReport> reports);
    void removeFirstKeptReport();
    void addValStockHeroEx(int delta);
    void setValStockHeroEx(int value);
    int getValStockHeroEx() const { return m_user.stockHeroEx; }
    int getValStockHero() const;
    void addValStockMaterialEx(int delta);
    void setValStockMaterialEx(int value);
    int getValStockMaterialEx() const { return m_user.stockMaterialEx; }
    int getValStockMaterial() const;
    void addValLevel(int delta);
    void setValLevel(int value);
    int getValLevel() const { return m_user.level; }
    void addValTotalExp(int delta);
    void setValTotalExp(unsigned value); // 0 is ignored
    unsigned getValTotalExp() const { return m_user.totalExp; }
    void addValNextExp(int delta);
    void setValNextExp(unsigned value); // 0 is ignored
    unsigned getValNextExp() const { return m_user.nextExp; }
    bool addDataUserExp(unsigned amount);                      // true when the level rose
    bool addDataHeroExp(SPlaydataHero* hero, unsigned amount); // never sets the save flag
    bool addDataHeroExp(const std::string& trnHeroId, unsigned amount);
    bool addDataQuestHeroExp(int index, unsigned amount);
    unsigned getHeroSalePrice(const SPlaydataHero* hero) const;
    unsigned getHeroSalePrice(int index) const;

    // ---- Volumes and message speed (0 to 100; anything else is ignored) ----
    void setBgmVol(int v);
    int getBgmVol() const { return m_bgmVol; }
    void setSeVol(int v);
    int getSeVol() const { return m_seVol; }
    void setMsgSpeed(int v);
    int getMsgSpeed() const { return m_msgSpeed; }

    // ---- SP gauge (0 to 100, memory only) ----
    void addSpGaugeValue(float delta);
    void setSpGaugeValue(float value);
    float getSpGaugeValue() const { return m_spGauge; }

    // ---- Held heroes ----
    std::vector<SPlaydataHero>& getDataHero() { return m_heroes; }
    SPlaydataHero* getDataHero(int index);
    SPlaydataHero* getDataHero(const std::string& trnHeroId);
    int getHeroNum() const { return static_cast<int>(m_heroes.size()); }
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
    int getUnitNum() const { return static_cast<int>(m_decks.size()); }
    int getDataUseParty() const { return m_useParty; }
    void setDataUseParty(int deck);
    int getPartyHeroNum(int deck) const;
    int getPartyHeroNum() const { return getPartyHeroNum(m_useParty); }
    int getHeroIndex(int deck, int slot) const;
    SPlaydataHero* getDataPartyHero(int deck, int slot);
    SPlaydataHero* getDataPartyHero(int slot) { return getDataPartyHero(m_useParty, slot); }
    void setDataPartyHero(int value, int deck, int slot);
    void setDataPartyHero(int value, int slot) { setDataPartyHero(value, m_useParty, slot); }
    int addDataUnit(const std::vector<int32_t>& deck);
    const std::vector<std::vector<int32_t>>& getDecks() const { return m_decks; }

    // ---- Sorting ----
    void sortHero(int kind);
    void sortHero() { sortHero(m_sortHero); }
    int getHeroSortKind() const { return m_sortHero; }
    void sortMaterial(int kind);
    int getMaterialSortKind() const { return m_sortMaterial; }

    // ---- Quest in progress (none of these sets the save flag) ----
    SPlaydataQuest* initDataQuest(int questId, const SPlaydataFriend& helper);
    SPlaydataQuest* initDataQuestPrologue();
    SPlaydataQuest* getDataQuest() { return m_quest.get(); }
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
    std::string m_userID;
    std::string m_userCode;
    std::string m_inviteCode;
    std::string m_myHeroID;
    bool m_spAtk = false;
    int m_sceneStartIndex = -1;
    int m_sceneTableIndex = -1;
    std::vector<int32_t> m_itemMaterialList;
    int m_questUseFriendIndex = 0;
    bool m_readGameNotice = false;
    bool m_readReceiveFriend = false;
    bool m_staminaAutoRecovery = true;
    int m_hiScore = 0;
    int m_userExpPointCheck = 0;
    bool m_newInfoRentalHero = false;
    bool m_newInfoNotice = false;
    bool m_newInfoGift = false;
    float m_questDistance = 0.0f;
    bool m_isChargeShow = true;
    bool m_isGoldShow = true;
    bool m_timerVisible = false;
    bool m_isMante = false;

    std::map<int32_t, int32_t> m_itemMaterialSell;

    // The body.
    SPlaydataUser m_user;
    std::vector<SPlaydataHero> m_heroes;
    std::vector<std::vector<int32_t>> m_decks;
    int32_t m_useParty = 0;
    std::map<int32_t, int32_t> m_itemConsum;
    std::map<int32_t, int32_t> m_itemMaterial;
    std::map<int32_t, int32_t> m_clearQuest;
    int32_t m_sortHero = CharSortLevel;
    int32_t m_sortMaterial = ItemSortMaterialType;
    std::vector<int32_t> m_compTutorial;
    std::vector<int32_t> m_readNotice;
    std::vector<int32_t> m_readMaterial;
    std::vector<int32_t> m_getMaterial;
    std::vector<SPendingChargeLog> m_pendingChargeLogs;
    std::vector<SKeptReport> m_keptReports;
    std::vector<SPendingPurchase> m_pendingPurchases;
    std::map<std::string, std::string> m_storePrices;
    std::vector<int32_t> m_bookHero;
    std::vector<int32_t> m_bookEnemy;
    int32_t m_bgmVol = 50;
    int32_t m_seVol = 50;
    int32_t m_msgSpeed = 50;
    int32_t m_debugCmMenu = 3;
    std::array<bool, 8> m_debugFlags{};
    int32_t m_debugQuest = 1;

    std::unique_ptr<tinyxml2::XMLDocument> m_saveDoc;
    std::unique_ptr<SPlaydataQuest> m_quest;
    bool m_saveFlag = false;
    float m_spGauge = 0.0f;

    static Playdata* s_instance;
};
