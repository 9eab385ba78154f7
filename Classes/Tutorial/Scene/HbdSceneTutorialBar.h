#pragma once

// The tutorial's first visit of the tavern: only the contract change is open, and the guide
// walks the player through keeping two rental heroes for good. Each contract applies to the
// player state at once (the effect that follows is only a picture, and a hero without a figure
// still joins); the server learns of them from the tutorial's tavern save, which the scene runs
// on leaving for the tutorial home. The scene sends no request of its own.
//
// Sequences: 0 start, 1 the introduction (waits for the contract-change button), 2 the
// contracts, 3 the step marked, the save, the change to the tutorial home.

#include "Scene/HbdSceneBase.h"

#include "engine/Widget.h"

#include <string>
#include <vector>

namespace engine {
class ScrollView;
}

namespace velorin {

class SceneTutorialBar : public SceneBase {
public:
    enum ESequence { SeqStart = 0, SeqIntro = 1, SeqAgreement = 2, SeqSceneNext = 3 };
    enum EAgreementStep {
        AgreeOpen = 0,
        AgreeSlide = 1,
        AgreePick = 2,
        AgreeDetail = 3,
        AgreeCheck = 4,
        AgreeFirstTalk = 5,
        AgreeAsk = 6,
        AgreeContract = 8,
        AgreeEffect = 9,
        AgreeMessage = 10,
    };
    enum EWindowKind { WindowTavern = 1, WindowContract = 4 };

    // Node tags.
    static constexpr int kTavernWindow = 500001;
    static constexpr int kListView = 500002;
    static constexpr int kContractWindow = 500009;
    static constexpr int kScrollBar = 500022;
    static constexpr int kSortButton = 200;
    static constexpr int kHeroDetail = 2800002;
    static constexpr int kEffectLayer = 300038;
    static constexpr int kYesNo = 2800001;
    static constexpr int kDialog = 2800008;
    static constexpr int kArrow = 100;
    static constexpr int kDetailGrayout = 2300006;
    static constexpr int kContractWindowBack = 2400001;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static engine::Scene* createScene();
    static SceneTutorialBar* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneTutorialBar"; }

    // Every tab is shut while the lesson runs.
    void clickTabHome() override {}
    void clickTabBar() override {}
    void clickTabBlacksmith() override {}
    void clickTabMission() override {}
    void clickTabShop() override {}
    void clickTabOther() override {}

    // ---- Reads for tests and tools ----
    int getWindowKind() const { return m_WindowKind; }
    int getSelectedHeroIndex() const { return m_SelectedHeroIndex; }
    const std::vector<int>& getContractedHeroes() const { return m_ContractedHeroes; }
    int getOwnHeroIndex() const { return m_OwnHeroIndex; }
    // The block of the owned hero in the contract-change list, or null.
    engine::Node* getHeroBlock(int heroIndex) const;
    // The contract-change item of the tavern window, or null.
    engine::Node* getAgreeButton() const;

private:
    void initBar();
    void seqIntro();
    void seqAgreement();
    void seqSceneNext();

    // The guide's talk; a next step of 0 or more closes it by a tap and goes there.
    void talk(const std::string& key, int nextStep, bool showNextIcon, bool openAnimation, int z = 0,
              const std::vector<int32_t>* numbers = nullptr);
    void agreeButtonCb();
    void openContractWindow();
    void buildHeroList(engine::Node* window);
    void heroBlockCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void openHeroDetail();
    void detailBackCb();
    void askContract();
    void yesCb();
    void declineCb();
    void closeDetail(bool backToPick);
    void applyContract();
    void messageClosed();
    bool isContracted(int heroIndex) const;
    // A rental hero of the list not yet kept in this visit.
    bool hasRentalLeft() const;

    int m_WindowKind = WindowTavern;
    int m_SelectedHeroIndex = -1;
    std::vector<int> m_ContractedHeroes;
    int m_OwnHeroIndex = -1;

    // The team's own.
    bool m_PickTalkShown = false;
    int m_ContractHeroNo = 0;
};

} // namespace velorin
