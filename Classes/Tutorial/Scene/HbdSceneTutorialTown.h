#pragma once

// The tutorial's walk through a town: the runner's party walks the town of the quest's first
// phase, meets a townsperson, is told at the exit about the quest's missions, confirms leaving
// and goes to the tutorial result. Nothing opens it yet.

#include "Scene/HbdSceneBase.h"
#include "System/Battle/HbdBattleField.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
class Sprite;
} // namespace engine

class Navigator;

namespace velorin {

class SceneTutorialTown : public SceneBase {
public:
    enum { SeqStart = 0, SeqTown = 1 };
    static constexpr float kMapSpeed = 2;
    static constexpr int kWalkInFrames = 100;
    static constexpr int kHelpTag = 3000002;
    static constexpr int kHelpKind = 11;
    static constexpr int kMissionWindowTag = 2500006;
    static constexpr int kYesNoTag = 2800001;
    static constexpr int kWindowZ = 6000;
    static constexpr int kGuideNo = 1;
    static constexpr int kPersonNo = 3;
    static constexpr int kFieldObjectZ = 10;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static engine::Scene* createScene() { return createScene(CmMenuNone, false); }
    static SceneTutorialTown* create();

    SceneTutorialTown();
    ~SceneTutorialTown() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onClickSpAtkButton() override;
    std::string getScreenName() const override { return "SceneTutorialTown"; }

    virtual bool getIsLookCustomer() const { return m_IsLookCustomer; }
    virtual void setIsLookCustomer(bool on) { m_IsLookCustomer = on; }
    virtual bool getIsRepertExitTouch() const { return m_IsRepertExitTouch; }
    virtual void setIsRepertExitTouch(bool on) { m_IsRepertExitTouch = on; }
    virtual bool getIsRepertPeopleTouch() const { return m_IsRepertPeopleTouch; }
    virtual void setIsRepertPeopleTouch(bool on) { m_IsRepertPeopleTouch = on; }

    // The front hero arrived at an exit (once per arrival, not while on a person).
    bool checkHitExit();
    // The person the front hero stands on, or null.
    Navigator* hitPeople();

    const std::vector<engine::Sprite*>& getExits() const { return m_Exits; }
    const std::vector<Navigator*>& getPeople() const { return m_People; }
    const TiledMap& getMap() const { return m_BattleField->map(); }

private:
    void seqTown();
    void setStep(int step);
    // One walking frame: the party's portraits, then the field and the runner.
    void walk();
    void heroUpdate();
    void placeExitsAndPeople();
    void showHelp();
    void nextCb2();
    void questFinishConfShow();
    void yesButtonCb();
    void noButtonCb();
    void talk(const std::string& key, int speaker, int next);
    void setTownSwitches(bool on);

    std::unique_ptr<BattleField> m_BattleField;
    bool m_IsLookCustomer = false;
    bool m_IsRepertExitTouch = false;
    bool m_IsRepertPeopleTouch = false;
    bool m_IsClosing = false;
    int m_NextStep = 0;
    bool m_Placed = false;
    std::vector<engine::Sprite*> m_Exits; // retained, one per map piece
    std::vector<Navigator*> m_People;     // retained, one per map piece
    Navigator* m_Person = nullptr;        // the one last met
};

} // namespace velorin
