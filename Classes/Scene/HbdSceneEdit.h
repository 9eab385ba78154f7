#pragma once

// The tavern: one window of six buttons from which the player edits the four decks (the deck
// strip over the hero picker), looks at the owned heroes (with a jump to the blacksmith's
// power-up), keeps a rental hero for gems or sells a hero for gold, and manages friends: the
// friend list with release, the requests received with accept and refuse, and the search by
// user code with a friend request.
//
// Sequences: 0 idle menu, 1 deck edit, 2 hero list, 3 contract and sale, 4 friends, 5 requests
// received, 6 friend search, 7 scene change. Deck edits live in the player state until the
// scene is left: the scene change runs the scene base's deck save first. Every request goes
// through a NetStep, so none is sent while another is in flight and none reads another's answer.
//
// Sources: HbdSceneEdit (life cycle, tabs, menu, deck edit, scene change), HbdSceneEditHero
// (hero list, contract, sale, gem shop), HbdSceneEditFriend (friends, requests, search).

#include "Scene/HbdSceneBase.h"
#include "System/HbdChargeLog.h"
#include "System/HbdSceneBaseTypes.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace velorin {

class LayerFriend;
class LayerHeroDeck;
class LayerHeroEdit;
class LayerHeroList;

class SceneEdit : public SceneBase {
public:
    enum ESequence {
        SeqInit = 0,
        SeqEdit = 1,
        SeqMenber = 2,
        SeqAgreeChange = 3,
        SeqFriend = 4,
        SeqFriendAgree = 5,
        SeqFriendSearch = 6,
        SeqSceneNext = 7,
    };
    // Steps of sequence 3.
    enum EAgreeStep {
        AgreeOpenList = 0,
        AgreeAsk = 1,
        AgreeWaitChoice = 2,
        AgreeGemCheck = 3,
        AgreeContract = 4,
        AgreeApply = 5,
        AgreeEffect = 6,
        SellAsk = 7,
        SellGuard = 8,
        SellRequest = 9,
        SellApply = 10,
        ChargeLogWait = 99,
        ChargeLog = 100,
    };
    // Steps of sequence 2.
    enum EMenberStep { MenberOpen = 0, MenberWaitChoice = 1 };
    // Steps of sequences 4 to 6.
    enum EFriendStep {
        FriendFetch = 0,
        FriendShow = 1,
        FriendRelease = 2,
        RequestsFetchFriends = 0,
        RequestsFetch = 1,
        RequestsShow = 2,
        RequestsAccept = 3,
        RequestsReject = 4,
        SearchOpen = 0,
        SearchFind = 1,
        SearchRequest = 2,
    };

    // Node tags.
    static constexpr int kWindowTag = 500001;
    static constexpr int kEffectLayerTag = 500023;
    static constexpr int kMenuTag = 2; // the six buttons' menu, by its first button
    static constexpr int kDeckButton = 2;
    static constexpr int kSearchButton = 5;
    static constexpr int kHeroListButton = 6;
    static constexpr int kRequestsButton = 7;
    static constexpr int kFriendsButton = 8;
    static constexpr int kAgreeButton = 3;
    static constexpr int kHomeMenuTag = 3; // the window's home button: its menu and item
    static constexpr int kHeroDetailTag = 1400001;
    static constexpr int kAgreeDetailTag = 2800002;
    static constexpr int kFriendPopup = 1300001;
    static constexpr int kFriendWindow = 1300002;
    static constexpr int kFriendTalk = 1300007;
    static constexpr int kSearchPopup = 1900001;
    static constexpr int kSearchWindow = 1900002;
    static constexpr int kGemShop = NodeTagGemShop; // on the overlay layer
    static constexpr int kYesNo = NodeTagYesNoWindow;
    static constexpr int kDialog = NodeTagDialog;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneEdit* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneEdit"; }

    void clickTabHome() override;
    void clickTabBar() override;
    void clickTabBlacksmith() override;
    void clickTabMission() override;
    void clickTabShop() override;
    void clickTabOther() override;

    // ---- Reads for tests and tools ----
    int getSelectedHeroIndex() const { return m_SelectedHeroIndex; }
    const std::string& getSearchedUserCode() const { return m_SearchedUserCode; }
    LayerHeroDeck* getHeroDeck() const;
    LayerHeroEdit* getHeroEdit() const;
    LayerHeroList* getHeroList() const;
    LayerFriend* getFriendPopup() const;

private:
    void seqInit();
    void seqEdit();
    void seqMenber();
    void seqAgreeChange();
    void seqFriend();
    void seqFriendAgree();
    void seqFriendSearch();
    void seqSceneNext();

    void goToScene(int next);
    void buildWindow();
    void menuButtonCb(engine::Ref* sender, int sequence);
    void talk(const std::string& key, const std::vector<int32_t>* numbers = nullptr);
    // The window and the status window out to the left, the popup's window in from the right.
    void slideMenuOut(engine::Node* incoming);
    // The window and the status window back; the popup's window out to the right, then the popup
    // removed and the menu idle.
    void slideMenuBack(engine::Node* popup, engine::Node* outgoing);

    // Deck edit.
    void openDeckEditor();
    void closeDeckEditor();
    bool deckReady() const;

    // Hero list, contract and sale.
    void openHeroList(const std::string& titleKey, int nextStep);
    void openHeroDetail();
    void openAgreeDetail();
    void openContractGemShop();
    void applyContract();
    void showContractEffect(const SPlaydataHero& hero);
    void runContractEffect();
    void applySale();
    void removeAgreeDetail();

    // Friends.
    void showFriendPopup(int kind, const std::array<std::string, 6>& texts, int sequence);
    void closeFriendPopup();
    // One framed answer step about the user id of the list: nothing is sent without a list.
    void runFriendAnswer(const std::function<bool(LayerFriend&)>& send, const char* doneKey, int reload);
    void onFriendAccept();
    void onSearch(const std::string& code);
    void closeSearch();

    int m_SelectedHeroIndex = -1;
    std::string m_SearchedUserCode;
    std::string m_PaymentPrice;
    std::string m_PaymentGem;

    // The team's own.
    NetStep m_Net;
    ChargeLogSender m_ChargeLogs;
    std::string m_ContractHeroId; // the hero whose contract effect runs
    int m_ContractHeroNo = 0;
};

} // namespace velorin
