#pragma once

// The home screen while the tutorial runs: five scripted visits ("phases") between the tutorial
// quests, the tutorial blacksmith and the tutorial tavern. Each phase is a chain of guide talks
// that a touch moves on, a few real actions in between and a forced exit through one footer tab
// (or, at the end, into the normal home):
//
//   phase 1 seqTutorialFirst:  the corridor walk, the name, the two rental heroes, the decks
//                              -> tutorial quest selection
//   phase 2 seqTutorialSecond: the gold present -> tutorial quest selection
//   phase 3 seqTutorialFourth: the walk into the room -> tutorial blacksmith
//   phase 4 seqTutorialFifth:  the gem present -> tutorial tavern
//   phase 5 seqTutorialSixth:  the starting gifts, the heroes and decks reloaded -> home
//
// The phase comes from the one reader of the tutorial's progress (the steps done), so a save
// that failed part-way resumes to the phase the title routes to.
//
// Sources: HbdSceneTutorialHome (life cycle, phase choice, tabs, talks, arrows, presents, the
// room), HbdSceneTutorialHomeFirst (phase 1), HbdSceneTutorialHomeSeq (phases 2 to 4),
// HbdSceneTutorialHomeGift (phase 5), HbdSceneTutorialHomeRules (the node-free rules).

#include "Scene/HbdSceneBase.h"
#include "System/Character/HbdCharacterTypes.h"
#include "System/HbdSound.h"
#include "System/HbdTiledMap.h"
#include "System/Network/HbdNetComData.h"
#include "System/Screens.h"

#include "engine/EditBox.h"
#include "engine/TableView.h"
#include "engine/Widget.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Navigator;
class Warrior;

namespace velorin {

class SceneTutorialHome : public SceneBase,
                          public engine::EditBoxDelegate,
                          public engine::TableViewDataSource,
                          public engine::TableViewDelegate {
public:
    enum EPhase { PhaseFirst = 1, PhaseSecond = 2, PhaseFourth = 3, PhaseFifth = 4, PhaseSixth = 5 };

    // Node tags.
    static constexpr int kBackgroundTag = 2;
    static constexpr int kStatusFigureTag = 28;
    static constexpr int kStatusHpTag = 36;
    static constexpr int kArrowTag = 100;
    static constexpr int kHeroTag = 3000007;
    static constexpr int kGuideTag = 3000014;
    static constexpr int kNameWindowTag = 3000017;
    static constexpr int kDecideButtonTag = 3000018;
    static constexpr int kGiftArrowTag = 3000019;
    static constexpr int kYesNoTag = 2800001;
    static constexpr int kDialogTag = 2800008;
    static constexpr int kRentalWindow = 300009;
    static constexpr int kRentalDetail = 300010;
    static constexpr int kRentalButton = 300012;
    static constexpr int kRentalBlock = 300014;
    static constexpr int kRentalDetailButton = 300015;
    static constexpr int kRentalCover = 300020;
    static constexpr int kGiftWindow = 300025;
    static constexpr int kGiftTable = 300026;
    static constexpr int kGiftAllButton = 300027;
    static constexpr int kGiftButton = 300029;
    static constexpr int kGiftBlock = 300030;
    static constexpr int kListScrollBar = 300036;
    static constexpr int kWindowBack = 2400001;
    static constexpr int kHeroDetailTag = 1400001;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneTutorialHome* create();
    ~SceneTutorialHome() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneTutorialHome"; }

    void clickTabHome() override;
    void clickTabBar() override;
    void clickTabBlacksmith() override;
    void clickTabMission() override;
    void clickTabShop() override;
    void clickTabOther() override;

    // ---- Edit box (the name of phase 1) ----
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxReturn(engine::EditBox* box) override;

    // ---- Table view (the gifts of phase 5) ----
    ssize_t numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::DelegateScrollView* view) override;
    void scrollViewDidZoom(engine::DelegateScrollView*) override {}

    // ---- Reads for tests and tools ----
    engine::EditBox* getNameEditBox() const { return m_NameEditBox; }
    const std::vector<int>& getChosenRentalRows() const { return m_ChosenRentalRows; }
    const std::vector<SNetGiftData>& getTutorialGifts() const { return m_TutorialGifts; }
    int getDetailRow() const { return m_DetailRow; }

private:
    // ---- Phases ----
    void initTutorialPhase();
    void seqTutorialFirst();
    void seqTutorialSecond();
    void seqTutorialFourth();
    void seqTutorialFifth();
    void seqTutorialSixth();

    // ---- Talks, arrows, presents (HbdSceneTutorialHome) ----
    // A talk that a touch moves on to `next`, shown once per step (m_SeqFrame marks it shown).
    void talkStep(const std::string& key, int next);
    void showTalk(const std::string& key, int next);
    // The same whose touch closes it with its animation first (nextCb).
    void showClosingTalk(const std::string& key, int next);
    // A talk without a touch callback: something else moves the step on.
    void showWaitingTalk(const std::string& key);
    void removeTalk();
    void raiseTalk(engine::Node* talk);
    engine::Node* addArrow(engine::Node* target, float x, float y, int z, int tag, bool globalZ);
    // The message dialog with one yes button of the presents: its yes moves on to `next`.
    void showPresentDialog(const std::string& key, int next, ESoundSe se, const std::function<void()>& opened);
    // Only the footer tab of the index enabled, with the guide arrow over it.
    void enableExitTab(int index, float arrowLift);
    void changeTo(EScreen screen);
    // The room of phases 3 to 5: the home map, the room runner, the own hero and the guide.
    void buildRoom(const engine::Vec2& hero, const engine::Vec2& guide, int guideDirection);
    Warrior* makeHero(const engine::Vec2& position);
    Navigator* makeGuide(int direction);
    Warrior* hero() const;
    Navigator* guide() const;

    // ---- Phase 1 (HbdSceneTutorialHomeFirst) ----
    void setUpCorridor();
    // The scrolling strip of four maps under a plain background sprite (tag 2) in the base layer.
    void addCorridor(const std::array<std::string, 4>& maps);
    void updateMap(bool scroll);
    void changeGroundImage();
    void showStatusHero();
    void runRentalStep();
    void runDeckFillStep();
    void showinputUserNameWindow();
    void decideButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void setDecideButton(bool enabled);
    void showNameWarning();
    void deleteDialog(engine::Ref* sender);
    void yesBtnCb();
    void noBtnCb();
    void showRentalHeroButton();
    void rentalHeroBtnCb(engine::Ref* sender);
    void showRentalHeroWindow();
    void addTutorialRentalHeroCell(engine::Node* window);
    void detailinfoButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type, int row);
    void showRentalHeroDetail();
    void setDeckToRetalHero();

    // ---- Phase 5 (HbdSceneTutorialHomeGift) ----
    void fillTutorialGifts();
    void showPresentButton();
    void presentBtnCb(engine::Ref* sender);
    void showPresentListWindow();
    void receiveAllCb(engine::Ref* sender);
    void giftBackCb(engine::Ref* sender);
    void runGiftRequests();
    void addGiftCell(engine::TableViewCell* cell, int row);

    float m_MapSpeed = 2.0f;
    std::unique_ptr<TiledMap> m_TiledMap;
    engine::Node* m_CurrentMap = nullptr;
    int m_NextStep = 0;
    engine::EditBox* m_NameEditBox = nullptr;
    int m_DetailRow = -1;
    std::vector<int> m_ChosenRentalRows;
    bool m_IsClosing = false;
    std::vector<SNetGiftData> m_TutorialGifts;
    int m_DeckFillIndex = 0;
    int m_UnitNo = 1;

    // The team's own.
    TiledMap::Pieces m_MapPieces{};
    NetStep m_Net;
    // The rentals of phase 1, fixed when the rental part starts (the list may change on the way).
    std::vector<SPlaydataHero> m_Rentals;
    bool m_GuidePassedHero = false;
    bool m_GiftsReceived = false;
};

} // namespace velorin
