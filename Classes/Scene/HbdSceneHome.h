#pragma once

// The player's hub: the home room with the guide and the own hero, the news checks of every
// visit (unread notices, an expired rental hero, friend requests, experience earned while away
// with its level-ups), the side menu (notices, rental heroes, gifts, advertising wall) and the
// lists behind it, and the footer tabs to the other menu screens.
//
// Sequences: 0 start requests and side menu, 1 news checks, 2 notices, 3 rental heroes,
// 4 expired rental hero, 5 keeping it for gems, 6 friend requests, 7 gifts, 8 scene change.
// Every request goes through a NetStep, so none is sent while another is in flight and none
// reads another's answer.
//
// Sources: HbdSceneHome (life cycle, tabs, list windows, table cells), HbdSceneHomeSeq (start
// requests, news checks, notices, scene change), HbdSceneHomeRental (rental heroes),
// HbdSceneHomeGift (friend requests and gifts).

#include "Scene/HbdSceneBase.h"
#include "System/HbdChargeLog.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/Network/HbdNetComData.h"

#include "engine/TableView.h"
#include "engine/Widget.h"

#include <map>
#include <string>

namespace engine {
class Button;
class Sprite;
} // namespace engine

namespace velorinengine {
struct SHeroInfo;
}

namespace velorin {

class SceneHome : public SceneBase, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    enum ESequence {
        SeqInit = 0,
        SeqCheckNew = 1,
        SeqNotif = 2,
        SeqRentalHero = 3,
        SeqRentalEnd = 4,
        SeqGetHero = 5,
        SeqFriend = 6,
        SeqGift = 7,
        SeqSceneNext = 8,
    };
    enum EListKind { ListNone = 0, ListNotice = 1, ListNoticeText = 2, ListRental = 3, ListGift = 4 };
    // Steps of sequence 5.
    enum EKeepStep {
        KeepAsk = 0,
        KeepContract = 1,
        KeepAnimation = 3,
        KeepChargeLogWait = 99,
        KeepChargeLog = 100,
    };

    // Node tags.
    static constexpr int kNoticeWindow = 300001;
    static constexpr int kNoticeMark = 300002;
    static constexpr int kNoticeButton = 300003;
    static constexpr int kNoticeTable = 300004;
    static constexpr int kNoticeCellLabel = 300005;
    static constexpr int kNoticeCellButton = 300006;
    static constexpr int kNoticeTextWindow = 300007;
    static constexpr int kNoticeTextView = 300008;
    static constexpr int kRentalWindow = 300009;
    static constexpr int kRentalDetail = 300010;
    static constexpr int kRentalMark = 300011;
    static constexpr int kRentalButton = 300012;
    static constexpr int kRentalTable = 300013;
    static constexpr int kRentalBlock = 300014;
    static constexpr int kRentalDetailButton = 300015;
    static constexpr int kRentalName = 300018;
    static constexpr int kRentalRemaining = 300019;
    static constexpr int kRentalCover = 300020;
    static constexpr int kGiftWindow = 300025;
    static constexpr int kGiftTable = 300026;
    static constexpr int kGiftAllButton = 300027;
    static constexpr int kGiftMark = 300028;
    static constexpr int kGiftButton = 300029;
    static constexpr int kGiftBlock = 300030;
    static constexpr int kGiftTitle = 300031;
    static constexpr int kGiftReceiveButton = 300034;
    static constexpr int kAdButton = 300035;
    static constexpr int kListScrollBar = 300036;
    static constexpr int kNoticeTextScrollBar = 300037;
    static constexpr int kKeepLayer = 300038;
    static constexpr int kSideMenu = 300039;
    static constexpr int kGemShop = NodeTagGemShop; // on the overlay layer
    static constexpr int kFriendPopup = 1300001;
    static constexpr int kHeroDetailTag = 1400001;
    static constexpr int kKeepConfirm = 1500002;
    static constexpr int kYesNo = NodeTagYesNoWindow;
    static constexpr int kExpiredDetail = 2800002;
    static constexpr int kListBack = 300040; // the back button makeOpacityBtn puts on a list window

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneHome* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneHome"; }

    void clickTabHome() override;
    void clickTabBar() override;
    void clickTabBlacksmith() override;
    void clickTabMission() override;
    void clickTabShop() override;
    void clickTabOther() override;

    // ---- Table view (one delegate for every list, by m_ListKind) ----
    ssize_t numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::DelegateScrollView* view) override;
    void scrollViewDidZoom(engine::DelegateScrollView*) override {}

    // ---- Pieces the tutorial home shares ----
    // A gift credited to the player state by its kind (a kind this client does not know, nothing).
    static void creditGift(const SNetGiftData& gift);
    // The block of a gift row in the cell (tag kGiftBlock); the gift's receive button, or null
    // without a gift or a picture for it.
    static engine::Button* addGiftBlock(engine::Node* cell, const SNetGiftData* gift);
    // The block of a rental row in the parent (tag kRentalBlock, anchor at its lower left): face,
    // figure, name, class, type, the level and the detail button bound to the callback; null
    // without its picture.
    static engine::Sprite* addRentalHeroBlock(engine::Node* parent, const velorinengine::SHeroInfo& hero, int level,
                                              const engine::Widget::ccWidgetTouchCallback& detailCallback);

    // ---- Reads for tests and tools ----
    int getListKind() const { return m_ListKind; }
    int getSelectIndex() const { return m_SelectIndex; }
    const std::map<int, bool>& getReceivedGifts() const { return m_ReceivedGifts; }

private:
    void seqInit();
    void seqCheckNew();
    void seqNotif();
    void seqRentalHero();
    void seqRentalEnd();
    void seqGetHero();
    void seqFriend();
    void seqGift();
    void seqSceneNext();

    void goToScene(int next);
    void buildRoom();
    void buildSideMenu();
    void onSideButton(engine::Ref* sender, int sequence);
    // A list window of the kind: slides in, takes every touch, a back button that runs the news
    // checks again. Null when the common window cannot be made.
    engine::Node* openListWindow(int kind, int tag, const std::string& titleKey);
    void makeOpacityBtn(engine::Node* window, int tag);
    void backCb(engine::Ref* sender, engine::Widget::TouchEventType type, int tag);
    void listButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type, int row);
    engine::TableView* addTable(engine::Node* window, int tag, const engine::Size& size, const engine::Vec2& position,
                                float contentHeight, float barY);
    // A message box on the scene (z 5), or on the overlay layer above a popup there; its button
    // closes it, then the callback.
    void showMessage(const std::string& key, const std::vector<int32_t>* numbers, const std::function<void()>& then,
                     bool onOverlay = false);

    // Cells.
    void addNotifCell(engine::TableViewCell* cell, int row);
    void addRentalHeroCell(engine::TableViewCell* cell, int row);
    void addGiftCell(engine::TableViewCell* cell, int row);
    void updateGiftCell();
    void updateRentalHeroCell();

    // Notices.
    void showNotifList();
    void showNotifDetail(int row);
    bool hasUnreadNotice() const;

    // Experience while away.
    void onPointsDialogDone(bool levelRose);
    void addStockPoints();
    void runStaminaRefillFrame();

    // Rental heroes.
    void openRentalDetail(int row);
    void closeRentalDetail();
    void openExpiredDetail(bool animate);
    void openKeepGemShop();
    void showKeepAnimation(const SPlaydataHero& hero);

    // Friend requests and gifts.
    void openFriendPopup();
    void onFriendAccept();
    void fillGiftWindow();
    void receiveGift(int row);
    void showGiftReceipt();
    void receiveAll();
    // One frame of the detail requests; true while some are left.
    bool sendGiftDetails();
    void getAllCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void disableAllButton();

    int m_ListKind = ListNone;
    int m_SelectIndex = -1;
    bool m_IsUnreadNotice = false;
    std::string m_RentalEndHeroId;
    std::map<int, bool> m_ReceivedGifts;
    std::string m_PaymentPrice;
    std::string m_PaymentGem;
    int m_LoadIndex = 0;

    // The team's own.
    NetStep m_Net;
    ChargeLogSender m_ChargeLogs;
    bool m_LevelRose = false;
    // The gifts a receipt in flight holds, credited once the server took it.
    std::vector<int> m_PendingGiftRows;
    // New gifts whose detail request is still to go out, one after another.
    std::vector<int> m_GiftDetailRows;
};

} // namespace velorin
