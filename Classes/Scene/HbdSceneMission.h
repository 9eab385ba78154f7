#pragma once

// Quest selection: the main quests of stage 1 as a list of name buttons, the event banner while
// an event runs, the quest detail with its start question, the stamina refill for gold or gems,
// the helper list, the party confirmation over the four decks and the quest start.
//
// Sequences: 1 event list and banner, 2 the live list, 3 quest detail and refill, 6 helper list,
// 7 party confirmation and quest start, 8 scene change.
//
// A refill is a framed request like every other: the gold or gems are taken and the stamina
// filled only once the server has taken it, with the price sent equal to the price taken; the
// gauge then only shows the fill. The quest start sends one deck request and one start request
// and touches the player state only after both succeeded.
//
// Sources: HbdSceneMission (life cycle, tabs, list, banner), HbdSceneMissionDetail (detail,
// question, refill), HbdSceneMissionParty (helper list, confirmation, start).

#include "Scene/GemToGoldExchange.h"
#include "Scene/HbdSceneBase.h"
#include "Scene/StaminaRefill.h"
#include "System/HbdChargeLog.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPaymentInfo.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/HbdTiledMap.h"

#include "engine/Widget.h"

#include <memory>
#include <string>

namespace engine {
class ScrollView;
}

namespace velorin {

class SceneMission : public SceneBase {
public:
    enum ESequence {
        SeqIdle = 0,
        SeqNetCom = 1,
        SeqList = 2,
        SeqQuestDetail = 3,
        SeqFriendList = 6,
        SeqQuestConf = 7,
        SeqSceneNext = 8,
    };
    // Steps of sequence 3.
    enum EDetailStep {
        DetailOpen = 0,
        DetailWaitStory = 1,
        DetailAsk = 2,
        DetailAnswer = 3,
        DetailGauge = 4,
        DetailExchangeCheck = 5,
        DetailExchange = 6,
        DetailChargeLog = 7,
    };

    // Node tags.
    static constexpr int kEventBanner = 400001;
    static constexpr int kEventEnemy = 400002;
    static constexpr int kDetailWindow = 400003;
    static constexpr int kHelperWindow = 400007;
    static constexpr int kConfWindow = 400010;
    static constexpr int kConfTitle = 400011;
    static constexpr int kListView = 400013;
    static constexpr int kListTitle = 400014;
    static constexpr int kCursorUp = 400015;
    static constexpr int kCursorDown = 400016;
    static constexpr int kHelperTitle = 400017;
    static constexpr int kScrollBar = 400018;
    static constexpr int kBuyWindow = StaminaRefill::kDetailTag;
    static constexpr int kQuestButtonBase = 400018; // + stage position
    static constexpr int kQuestMarkBase = 400022;   // + stage position
    static constexpr int kBuyYesNo = StaminaRefill::kOfferTag;
    static constexpr int kPageView = 74;
    static constexpr int kGemShop = NodeTagGemShop; // on the overlay layer
    static constexpr int kStory = 1200001;
    static constexpr int kHeroDetail = 1400001;
    static constexpr int kExchangePopup = NodeTagConfirmPopup;
    static constexpr int kExchangePopupZ = 5;
    static constexpr int kExchangeMessageZ = 4;
    static constexpr int kYesNo = NodeTagYesNoWindow;
    static constexpr int kMessage = NodeTagDialog;
    static constexpr int kListLayer = 400100; // the four layers (the team's own tags), in order
    static constexpr int kGoHome = 400030;    // the go-home menu (the team's own tag)
    static constexpr int kBackMenu = 400031;  // the back menus of the helper and party windows
    static constexpr int kStartMenu = 400032; // the start menu

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneMission* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneMission"; }

    void clickTabHome() override;
    void clickTabBar() override;
    void clickTabBlacksmith() override;
    void clickTabMission() override;
    void clickTabShop() override;
    void clickTabOther() override;

    // ---- Reads for tests and tools ----
    int getQuestNo() const { return m_QuestNo; }
    int getFriendIndex() const { return m_FriendIndex; }
    int getEventQuest() const { return m_EventQuest; }
    int getListCount() const { return m_ListCount; }
    // Each looks in its own layer: the quest tags (base plus position) meet other tags of the
    // screen once a stage has ten quests or more.
    engine::Node* getQuestButton(int position) const; // in the list's scroll view
    engine::Node* getStartButton() const;             // the party window's start item

private:
    // List and banner.
    void initMission();
    void initNormalQuest();
    void addNormalQuestBlock(engine::ScrollView* view, int position, const engine::Size& button);
    void setQuestTitle(engine::Node* button, int position);
    void questSelectButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void eventSelectButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void seqNetCom();
    void addEventBanner();
    void seqList();
    void updateArrow();
    // The background map follows the list's scroll bar.
    void updateMapParallax();
    void backButtonCb(engine::Ref* sender);
    void goToScene(int next);
    bool takeActionLock();

    // Detail and refill.
    void seqQuestDetail();
    void openStory();
    void removeStory();
    void showQuestDetail();
    void showYesNoWindow();
    void selectYesButtonCb();
    void selectNoButtonCb();
    void closeDetailAndQuestion();
    void makeLifeRecoveryGold();
    void makeLifeRecoveryJem();
    void backToHome();
    void returnHomeCb();
    // After the message of too little gold (1) or gems (2).
    void closeDialogCb(int moneyKind);
    void openQuestGemShop(const std::function<void()>& closed);
    GemToGoldExchange::Hooks exchangeHooks();
    void showMessage(const std::string& key, const std::function<void()>& then);

    // Helper list, confirmation and start.
    void seqFriendList();
    void showFriendList();
    void friendIconButtonCb(engine::Widget::TouchEventType type, int index);
    void friendInfoButtonCb(engine::Widget::TouchEventType type, int index);
    void seqQuestConf();
    void setStartDeck();
    void showQuestConf();
    void startButtonCb(engine::Ref* sender);
    void closeConf();

    engine::Node* m_ListLayer = nullptr;
    engine::Node* m_SpareLayer = nullptr;
    engine::Node* m_HelperLayer = nullptr;
    engine::Node* m_ConfLayer = nullptr;
    int m_QuestNo = 0;
    int m_FriendIndex = 0;
    float m_LastThumbHeight = 0;
    int m_EventQuest = 0;
    std::string m_EventName;
    int m_EventEnd = 0;
    bool m_ActionLock = false;
    SPaymentInfo m_Payment;

    // The team's own.
    NetStep m_Net;
    ChargeLogSender m_ChargeLogs;
    std::unique_ptr<TiledMap> m_Map;
    TiledMap::Pieces m_MapPieces{};
    int m_ListCount = 0;
    StaminaRefill m_Refill{StaminaRefill::kQuestSelectionForm};
    GemToGoldExchange m_Exchange{*this, kExchangePopupZ, kExchangeMessageZ, exchangeHooks()};
};

} // namespace velorin
