#pragma once

// The other menu: a menu window of seven entries, each opening one sub-window over it: the
// options (music and effect volumes kept in the player state, the store review link), the hero,
// enemy and boss picture books, the help, inquiry and terms pages in the web view, the gift-code
// entry (the scene's one request) and the staff credits.
//
// Sequences: 0 first frame, 1 welcome and idle menu, 2 options, 3 to 5 the books, 6 help,
// 7 gift code, 8 credits, 9 inquiry, 10 terms, 11 scene change. Menu entries act only in
// sequence 1, so at most one sub-window is open.
//
// Sources: HbdSceneOther (life cycle, tabs, menu, opening and closing, scene change),
// HbdSceneOtherOption (options), HbdSceneOtherWebPage (help, inquiry, terms), HbdSceneOtherPassword
// (gift code), HbdSceneOtherBook (picture books), HbdSceneOtherCredit (staff credits).

#include "Platform/SnsListener.h"
#include "Scene/HbdSceneBase.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/EditBox.h"
#include "engine/Slider.h"
#include "engine/TableView.h"
#include "engine/WebView.h"
#include "engine/Widget.h"

#include <string>

namespace velorin {

class SceneOther : public SceneBase,
                   public engine::TableViewDataSource,
                   public engine::TableViewDelegate,
                   public engine::WebViewDelegate,
                   public engine::EditBoxDelegate,
                   public pif::SnsListener {
public:
    enum ESequence {
        SeqStart = 0,
        SeqWelcome = 1,
        SeqOption = 2,
        SeqHeroBook = 3,
        SeqEnemyBook = 4,
        SeqBossBook = 5,
        SeqHelp = 6,
        SeqPassword = 7,
        SeqCredit = 8,
        SeqInquiry = 9,
        SeqTerms = 10,
        SeqSceneNext = 11,
    };
    // Steps of the books and the credits.
    enum EListStep { ListOpen = 0, ListOpening = 1, ListShown = 2, DetailAsked = 3, DetailShown = 4 };

    // Node tags.
    static constexpr int kMenuWindow = 800001;
    static constexpr int kOptionWindow = 800002;
    static constexpr int kHeroBookWindow = 800003;
    static constexpr int kEnemyBookWindow = 800004;
    static constexpr int kBossBookWindow = 800005;
    static constexpr int kHelpWindow = 800006;
    static constexpr int kPasswordWindow = 800008;
    static constexpr int kCreditWindow = 800009;
    static constexpr int kInquiryWindow = 800011;
    static constexpr int kTermsWindow = 800012;
    static constexpr int kBookSwitchPopup = 800013;
    static constexpr int kBookScrollView = 800014;
    static constexpr int kCreditTable = 800015;
    static constexpr int kCreditFrame = 800016;
    static constexpr int kCreditPicture = 800020;
    static constexpr int kCreditName = 800021;
    static constexpr int kCreditClass = 800022;
    static constexpr int kCreditDegree = 800023;
    static constexpr int kCreditHeading = 800025;
    static constexpr int kScrollBar = 800027;
    static constexpr int kBgmSlider = 800028;
    static constexpr int kSeSlider = 800029;
    static constexpr int kMsgSpeedSlider = 800030;
    static constexpr int kFacebookToggle = 800034;
    static constexpr int kTitleBar = 1000;
    static constexpr int kBackButton = 2400001;
    static constexpr int kHeroDetail = 2800003;
    static constexpr int kEnemyDetail = 2800004;
    static constexpr int kBossDetail = 2800005;
    static constexpr int kCreditDetail = 2800006;
    static constexpr int kMessage = NodeTagDialog;
    // The menu window's buttons, by entry.
    static constexpr int kOptionButton = 2;
    static constexpr int kHelpButton = 3;
    static constexpr int kCreditButton = 4;
    static constexpr int kTermsButton = 5;
    static constexpr int kBookButton = 6;
    static constexpr int kInquiryButton = 7;
    static constexpr int kPasswordButton = 8;
    static constexpr int kGoHomeButton = 3; // the medium window's close item

    static engine::Scene* createScene();
    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneOther* create();

    ~SceneOther() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneOther"; }

    void clickTabHome() override;
    void clickTabBar() override;
    void clickTabBlacksmith() override;
    void clickTabMission() override;
    void clickTabShop() override;
    void clickTabOther() override;

    // ---- Controls ----
    void backButtonCb(engine::Ref* sender);
    void sliderEvent(engine::Ref* sender, engine::Slider::EventType type);
    void reviewButtonCb(engine::Ref* sender);
    // The Facebook toggle and the Twitter button: no window places them yet.
    void makeFacebookLinkBtn();
    void facebookButtonCb(engine::Ref* sender);
    void twitterButtonCb(engine::Ref* sender);
    void decideButtonCb(engine::Ref* sender);
    // The credits' detail for an entry (no row calls it: the rows are read only).
    void detailinfoButtonCb(engine::Ref* sender, int entry);
    void changeToHeroBookCb(engine::Ref* sender);
    void changeToEnemyBookCb(engine::Ref* sender);

    // ---- Delegates ----
    ssize_t numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::DelegateScrollView* view) override;
    void scrollViewDidZoom(engine::DelegateScrollView*) override {}
    void editBoxReturn(engine::EditBox* box) override;
    void onSnsResult(pif::ESnsRespons code) override;
    void onSnsLogin(bool isLogin) override;
    void callbackFromJS(engine::WebView* view, const std::string& message) override;

    // ---- Reads for tests and tools ----
    int getSelectedEntry() const { return m_SelectedEntry; }
    const std::string& getGiftCode() const { return m_GiftCode; }
    engine::WebView* getWebView() const { return m_WebView; }
    engine::EditBox* getCodeEditBox() const { return m_CodeEditBox; }
    int getCreditCount() const { return m_CreditCount; }

private:
    // The title bar of a window shows the other menu's frame and the title.
    static void setWindowTitle(engine::Node* window, const std::string& titleKey);
    // The pictures of a three-state menu item (the disabled one only when given).
    static void setItemPictures(engine::MenuItem* item, const char* normal, const char* selected, const char* disabled);
    void goToScene(int next);
    void initOther();
    void onMenuEntry(int sequence);
    // A large sub-window with its title; the main and deck windows slide out, it slides in.
    engine::Node* openSubWindow(int tag, const std::string& titleKey, const std::string& talkKey,
                                const std::function<void()>& slidIn);
    // A window slides in from the offset; one coming from the menu moves the menu and the deck
    // window out of its way.
    void slideIn(engine::Node* window, const std::function<void()>& slidIn, int offset = 640, bool moveMenu = true);
    void closeSubWindow(int tag);
    // The end of a slide-in: the next step, unless a footer tab changed the sequence meanwhile.
    std::function<void()> nextStepWhileIn(int sequence);
    void slideMenuBack();

    void seqWelcome();
    void seqOption();
    void seqWebPage();
    void seqPassword();
    void seqSceneNext();
    void showOptionMenu();
    void initWebView(engine::Node* window, const std::string& address);
    void closeWebView();
    void showPassword();
    void passwordBackCb(engine::Ref* sender);

    // ---- Picture books (HbdSceneOtherBook) ----
    void seqBook();
    void showBookList(int book, int from);
    void addPicBlock(int windowTag, int book);
    void touchTableToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void showBookDetail(int book);
    void detailRetButtonCb(engine::Ref* sender);
    void bookSelectWindowCb(engine::Ref* sender);
    void chooseBook(engine::Ref* sender, int book, engine::Node* popup);

    // ---- Staff credits (HbdSceneOtherCredit) ----
    void seqCredit();
    void showCredit();
    void addCreditBlocks(engine::Node* window);
    void addCreditCell(engine::TableViewCell* cell, int row);
    void showCreditDetail();

    int m_SelectedEntry = 0;
    engine::WebView* m_WebView = nullptr;
    engine::EditBox* m_CodeEditBox = nullptr;
    std::string m_GiftCode;
    int m_CreditCount = 0;

    // The team's own.
    NetStep m_Net;
};

} // namespace velorin
