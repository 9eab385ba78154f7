#pragma once

// The tutorial's quest selection: the three tutorial quests with only the next one open, the
// story, the detail and a start question that cannot be declined, dummy helpers made on the
// spot, the party confirmation and the start of the tutorial quest. On the second visit the
// guide teaches the stamina refill for gold first: the gold is taken locally (never below
// zero) and the gauge fills by one a frame. The visit picks its script (which quest, whether
// the lesson runs) from the tutorial's progress.
//
// Sequences: 1 the list, 2 story, detail, question and the stamina lesson, 4 the helpers, 5 the
// confirmation, the save and the quest start.
//
// Sources: HbdSceneTutorialMission (life cycle, list), HbdSceneTutorialMissionDetail (detail,
// question, lesson), HbdSceneTutorialMissionParty (helpers, confirmation, start).

#include "Scene/HbdSceneBase.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdTiledMap.h"

#include "engine/Widget.h"

#include <memory>
#include <string>

namespace velorin {

class SceneTutorialMission : public SceneBase {
public:
    enum ESequence {
        SeqStart = 0,
        SeqBase = 1,
        SeqQuestDetail = 2,
        SeqListDetail = 3,
        SeqFriendList = 4,
        SeqQuestConf = 5
    };
    // Steps of sequence 2.
    enum EDetailStep {
        DetailOpen = 0,
        DetailWaitStory = 1,
        DetailAsk = 2,
        LessonLackMessage = 3,
        LessonFirstTalk = 4,
        LessonLastTalk = 10,
        LessonBuy = 11,
        LessonGauge = 12,
        LessonFull = 13,
        LessonAskAgain = 14,
    };

    // Node tags.
    static constexpr int kDetailWindow = 400003;
    static constexpr int kHelperWindow = 400007;
    static constexpr int kHelperBlockTutorial = 400008;
    static constexpr int kHeroDetail = 400009;
    static constexpr int kListView = 400013;
    static constexpr int kListTitle = 400014;
    static constexpr int kHelperTitle = 400017;
    static constexpr int kScrollBar = 400018;
    static constexpr int kBackButton = 400019;
    static constexpr int kBuyWindow = 400020;
    static constexpr int kQuestButtonBase = 400021; // + stage position
    static constexpr int kStartButton = 6;
    static constexpr int kArrow = 100;
    static constexpr int kChooseButton = 1300005; // in a helper row
    static constexpr int kPageView = 74;
    static constexpr int kYesNo = 2800001;
    static constexpr int kMessage = 2800008;
    static constexpr int kListLayer = 400100; // the three layers (the team's own tags), in order

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneTutorialMission* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneTutorialMission"; }

    // Only the mission tab is shown, and it leads nowhere.
    void clickTabHome() override {}
    void clickTabBar() override {}
    void clickTabBlacksmith() override {}
    void clickTabMission() override {}
    void clickTabShop() override {}
    void clickTabOther() override {}

    // ---- Reads for tests and tools ----
    // The clear count of stage 1 the visit plays to: 1 on the first visit, 2 on the second.
    int getStage() const { return m_Stage; }
    // The tutorial quest the visit starts on the server.
    int getStartQuest() const { return m_StartQuest; }
    int getQuestNo() const { return m_QuestNo; }
    int getFriendIndex() const { return m_FriendIndex; }
    engine::Node* getQuestButton(int position) const;
    engine::Node* getHelperChooseButton(int row) const;
    engine::Node* getStartButton() const;

private:
    // List (HbdSceneTutorialMission).
    void initMission();
    void initNormalQuest();
    void addQuestButton(engine::Node* view, int position, const engine::Size& size);
    void questSelectButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void seqBase();
    void updateMapParallax();
    void backButtonCb();
    bool takeActionLock();
    // The guide's talks: a chain talk goes to the step on a tap; a plain one only shows.
    void chainTalk(const std::string& key, int nextStep, int z = 6001);
    void plainTalk(const std::string& key, int z = 0);

    // Detail, question and lesson (HbdSceneTutorialMissionDetail).
    void seqQuestDetail();
    void openStory();
    void removeStory();
    void showYesNo();
    void selectYesButtonCb();
    void selectNoButtonCb();
    void seqLesson();
    void energyErrCb();
    void openGoldPurchase();
    void bayYesButtonCb();
    void bayNoButtonCb();
    void engRecovery();

    // Helpers, confirmation and start (HbdSceneTutorialMissionParty).
    void seqFriendList();
    void showFriendList();
    void friendIconButtonCb(engine::Ref* sender, engine::Widget::TouchEventType type, int index);
    void friendInfoButtonCb(engine::Widget::TouchEventType type, int index);
    void seqQuestConf();
    void showQuestConf();
    void startButtonCb();

    engine::Node* m_ListLayer = nullptr;
    engine::Node* m_HelperLayer = nullptr;
    engine::Node* m_ConfLayer = nullptr;
    int m_QuestNo = 0;
    int m_FriendIndex = 0;
    SPlaydataFriend m_Helper;
    bool m_StaminaGuard = false;
    bool m_ActionLock = false;
    SBuyInfo m_BuyInfo;

    // The team's own.
    int m_Stage = 1;
    int m_StartQuest = 2;
    NetStep m_Net;
    std::unique_ptr<TiledMap> m_Map;
    TiledMap::Pieces m_MapPieces{};
    float m_LastThumbHeight = 0;
    int m_GaugeShown = 0; // the stamina the gauge shows while it fills
};

} // namespace velorin
