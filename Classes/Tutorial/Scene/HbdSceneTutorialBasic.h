#pragma once

// The quest screen of the tutorial: the scrolling field with the party, played by the tutorial's
// battle runner, and one fixed script per tutorial quest that pauses the battle, shows talks and
// help pages, places scripted enemies and switches the runner's guards. Script 1 is the prologue's
// boss fight (sequence 1), scripts 2 and 3 the tutorial quests 2 and 3 (sequences 2 and 4). The
// prologue ends in its save and the tutorial home, quests 2 and 3 in the warp hole and the
// tutorial result.
//
// Which script plays comes from the tutorial's progress (the steps done), never from the clear
// count alone: a prologue resumed after a save that failed part-way builds its record again and
// saves with the prologue save again.
//
// Sources: HbdSceneTutorialBasic (life cycle, frame, field and tiles, help pages and dialogs),
// ...Prologue (script 1), ...Quest (scripts 2 and 3, the warp-hole end, the town walk),
// ...HeroChoice (the prologue's hero choice), ...GameOver (the game over and its free revival).

#include "Scene/HbdSceneBase.h"
#include "System/HbdQuestHost.h"

#include "engine/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Event;
class Ref;
class Scene;
class Touch;
} // namespace engine

class BattleField;
class EnemyBoss;
class EnemyTutorial;
class Hero;
class TutorialManager;

namespace velorin {

class SceneTutorialBasic : public SceneBase, public QuestHost {
public:
    enum ESequence { SeqStart = 0, SeqPrologue = 1, SeqQuest2 = 2, SeqTown = 3, SeqQuest3 = 4, SeqFinished = 5 };
    static constexpr int kFirstQuestStep = 51; // scripts 2 and 3 and the town walk start here

    static constexpr int kHelpTag = 3000002;
    static constexpr int kHelpZ = 6000;
    static constexpr int kTalkZ = 6000;
    static constexpr int kMessageDialogTag = NodeTagDialog;
    static constexpr int kMessageButtonTag = NodeTagDialogButton;
    static constexpr int kMessageDialogZ = 99999999;
    static constexpr int kBlackLayerTag = 3000003;
    static constexpr int kSelectWindowTag = 3000004;
    static constexpr int kHeroDetailTag = 3000006;
    static constexpr int kHeroDetailPopupTag = 1400001;
    static constexpr int kStopParticleTags[2] = {3000012, 3000013};
    static constexpr int kDisableParticleTag = 3000089;
    static constexpr int kGameOverPopupTag = 2300007;
    static constexpr int kSwipeGuideTag = 20;
    static constexpr int kSwipeGuideZ = 17;
    static constexpr float kFrontHeroBottomY = -568.0f;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneTutorialBasic* create();

    SceneTutorialBasic();
    ~SceneTutorialBasic() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneTutorialBasic"; }

    // ---- Field ----
    // With scroll the map pieces move on; then the heroes' chrome and tiles.
    void updateMapAndHeros(bool scroll);
    void heroUpdate();
    // True when the tile under the character hurt it.
    bool checkTileMap(Hero* character);
    void tileCheckVisible() { m_TileCheck = true; }
    void onClickSpAtkButton() override;

    // QuestHost: the cockpit's parts of the battle.
    void setQuotaCounter(int count) override { SceneBase::setQuotaCounter(count); }
    void flashScreen(const engine::Color3B& color, int times, float seconds, float fadeSeconds) override
    {
        flashBattleScreen(color, times, seconds, fadeSeconds);
    }
    bool isSpAtkArmed() override { return getGaugeEffect(); }
    void spAtkButtonCb() override { SceneBase::spAtkButtonCb(nullptr); }
    using SceneBase::spAtkButtonCb;
    engine::Node* getGuideLayer() override { return getOverlayLayer(); }

    // ---- Help pages and dialogs ----
    void showDescript(int kind, int next);
    void nextCb2(engine::Ref* ref, int touchEventType, int next);
    void nextCb(engine::Touch* touch, engine::Event* event, int next);
    void nextCb3(engine::Ref* ref, int next);

    // ---- The prologue's hero choice ----
    void showSelectUser();
    void userIconButtonCb(engine::Ref* sender, int touchEventType);
    void setSelectUserConfContent();
    void showSelectUserConf();
    void showHeroSummary();
    void yesButtonCb();
    void noButtonCb();

    // Moves the front hero 4 px down; false once it is below the field.
    bool setDownPosHero();
    void invisibleCommnWindow();

    // ---- Reads for drivers, tools and tests ----
    int getScript() const { return m_Script; }
    int getChosenHero() const { return m_ChosenHero; }
    bool getHelpOpen() const { return m_HelpOpen; }
    int getGameOverCount() const { return m_GameOverCount; }
    int getPlayedFrames() const { return m_PlayedFrames; }
    float getStartMark() const { return m_StartMark; }
    const engine::Vec2& getBossPoint() const { return m_BossPoint; }

private:
    // The conventions of the scripts' step tables.
    bool once(); // true in the step's first frame (the counter then rises)
    void goStep(int step);
    // A step that moves on after a wait keeps running its frame meanwhile.
    void afterSeconds(float seconds, const std::function<void()>& then);
    void battleFrame(); // the field scrolls, then the runner's frame ("update")
    void stillFrame();  // the field stands, then the runner's frame ("still")
    void centerFront();
    // A step that shows a help page once while the battle runs; its yes goes to next.
    void helpStep(int kind, int next);
    // The first wave's end: more than `kills` enemies beaten in the quest; the count is kept as
    // the start mark and the spawning stops.
    bool firstWaveBeaten(int kills);
    // The phase's normal enemy entry as a scripted enemy at the top of the field.
    void placeEnemyOfEntry(int entry, float x);
    float metersSinceMark() const;
    int killsSinceMark() const;
    EnemyBoss* boss() const;
    EnemyTutorial* firstScriptedEnemy() const;
    // The first scripted enemy stands where it stopped (walk step 2), or none is left: a step
    // that waits for it goes on when the party has beaten every enemy before one stood still.
    bool scriptedEnemyStopped() const;
    Hero* frontHero() const;

    // Talks: the guide's (people record 1) or the boss's (enemy record 1). With next >= 0 a tap
    // goes there; raised to 6000 unless told otherwise.
    void guideTalk(const std::string& key, int next, bool icon, bool opens);
    void enemyTalk(const std::string& key, int next, bool icon, bool opens);
    void enemyTalkClosing(const std::string& key, int next); // its tap closes it with animation
    void removeTalk();
    void closeTalk();
    void addBlackLayer(bool fadeIn, const std::function<void()>& done);

    // Scripts.
    void seqPrologue();
    void seqPrologueBoss();
    void seqPrologueEnd();
    void seqQuest2();
    void seqQuest3();
    // The warp-hole end of quests 2 and 3; false for another step.
    bool seqWarpEnd();
    void seqTown();
    void showSwipeGuide(int bounces);
    void prologueSave();

    // Game over.
    void seqGameOver();
    void continueQuest();

    TutorialManager& runner() const;

    std::unique_ptr<BattleField> m_BattleField;
    int m_Script = 0;
    bool m_TileCheck = true;
    bool m_HelpOpen = false;
    bool m_Closing = false;
    float m_StartMark = 0.0f;
    int m_ChosenHero = 0;
    engine::Vec2 m_BossPoint;
    int m_GameOverCount = 0;

    // The team's own.
    int m_PlayedFrames = 0;
    bool m_Leaving = false;
    bool m_Waiting = false; // a step's timed wait runs
    float m_MapSpeed = 0.0f;
};

} // namespace velorin
