#pragma once

// The base of every screen. The screen is a layer; createSceneBase builds the engine scene
// around it: a colour layer and an optional background (z 0), the base layer (z 1), the screen
// layer itself (z 10) and the overlay layer (z 20) for chrome windows, dialogs, popups and the
// network-wait layer. It carries the step machine every screen drives from its per-frame update
// (m_Sequence, m_SeqStep with -1 idle, m_SeqFrame) and runs the base sequences before the
// screen's own: the save sequences that must finish before a screen may replace itself, and
// the time check after a return from the background.
//
// Frame: each screen's update calls SceneBase::update first (chrome refresh, one step of the base
// machine), then its own sequence. A scene change (screen code, see runSceneChangeStep):
// step 0 doSave; step 1 wait for getIsPossibleSceneNext; step 2 replace with the target through
// a 0.3 s fade. A clean player state saves in the frame after doSave; a dirty one opens the
// wait layer in that frame and runs its save script from the next.
//
// Sources: HbdSceneBase (life cycle, scene, step helpers, network-wait framing),
// HbdSceneBaseSave (the base machine), HbdSceneBaseChrome (chrome kinds and tab operations),
// HbdSceneBaseMenuChrome and HbdSceneBaseCockpit (the operations of the menu chrome and the quest
// cockpit, which live in Layer/Chrome).

#include "Layer/Chrome/MenuChrome.h"
#include "Layer/Chrome/QuestCockpit.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdPaymentInfo.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/HbdSound.h"
#include "System/NetStep.h"
#include "System/SaveScript.h"

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Widget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Event;
class MenuItem;
class ProgressTimer;
class Scene;
class Touch;
} // namespace engine

class ChargeLogSender;
class Hero;

namespace velorin {

class LayerCharge;
class LayerConnecting;

class SceneBase : public engine::Layer, public MenuChromeHost, public QuestCockpitHost {
public:
    // The layers of the engine scene carry their z as tag, for tag paths from the scene.
    static constexpr int kBaseLayerTag = 1;
    static constexpr int kScreenLayerTag = 10;
    static constexpr int kOverlayLayerTag = 20;

    SceneBase();
    ~SceneBase() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The engine scene to run or to replace with (a 2 s fade from black into it with fadeIn);
    // null when it cannot be made.
    engine::Scene* createSceneBase(ECmMenu menu, bool fadeIn);
    // Both take effect in createSceneBase.
    void setBackground(engine::Node* node);
    void setBackground(const engine::Color4B& color);

    // ---- Step driver ----
    void setSequence(int n);
    void nextSeqStep();
    void nextSeqStepCb(engine::Ref* sender);
    // A delay on the screen layer, then the callback; the step is -1 meanwhile.
    void runStepWait(float delay, const std::function<void()>& callback);
    // A talk window's touch callback: removes the talk dialog, goes to the step, sound effect 1.
    void nextCb4(engine::Touch* touch, engine::Event* event, int step);
    void closeWindowCb(engine::Ref* sender, engine::Node* parent, int tag);
    void windowDeleteCb(engine::Ref* sender, engine::Node* node);

    // ---- Saving and scene change ----
    void doSave();
    virtual bool getIsPossibleSceneNext() const { return m_IsPossibleSceneNext; }
    // The application object calls it after a return from the background once the server clock
    // was synchronised. A save running then resumes after the time check.
    void onEnterForeground();

    // ---- Network-wait framing (tag 79 on the overlay layer) ----
    void startConnecting(float delay);
    void finishConnecting();
    // With no wait layer, nothing; a wait layer still closing (finished just before) is revived
    // to show the error.
    void errorConnecting();
    bool existConnectingLayer() const;

    // ---- Virtual operations ----
    bool getCycleChenge() const override { return m_CycleChenge; }
    virtual void setCycleChenge(bool on) { m_CycleChenge = on; }
    void clickTabHome() override;
    void clickTabBar() override;
    void clickTabBlacksmith() override;
    void clickTabMission() override;
    void clickTabShop() override;
    void clickTabOther() override;
    void onClickSpAtkButton() override {}

    // ---- Menu chrome (ECmMenu 2; HbdSceneBaseMenuChrome): footer tabs, status and party windows ----
    void tabButtonCb(engine::Ref* sender, int tag);
    void initSelectTabTogglebutton(int index);
    void selectDisableTabTogglebutton(const std::vector<int>& indices, bool allOff);
    void setTabButtonIs(bool enabled, int tag);
    void updateBaseHeroDeck();
    void updateBaseHeroDeckOfLevel();
    void addFriendCharacter(const SPlaydataFriend& helper);
    void addFriendCharacter(int n);
    void removeFriendCharacter();
    void setVisibleHeroDeckWindow(bool visible);
    engine::Node* getDeckWindow() const;
    void updateEng();
    void updateExp();
    void setName(const std::string& name);
    MenuChrome& getMenuChrome() { return m_MenuChrome; }
    // The chrome's stamina gauge and its bar (a progress timer), or null.
    engine::Node* getStaminaGauge() const;
    engine::ProgressTimer* getStaminaBar() const;
    // The particle that marks a refilled gauge full.
    void addStaminaFullEffect();
    // The deck strip over the screen's page view of the decks (tag 74 on this layer).
    void addHeroDeckEditLeftRight();
    void visibleEditLeftRight();
    void updateDeckNo();
    void setArrowFatAnim(engine::Node* node, int direction);
    // The talk windows on the overlay layer.
    Dialog* addTalkDailog(const std::string& textKey, DialogTouchCallback touchCallback, bool showNextIcon, int charNo,
                          const std::vector<int32_t>* numbers, bool openAnimation, ECharKind kind, int z);
    // The guide's talk as the menu screens show it: no callback, no next icon, opening animated.
    Dialog* addTalkDailog(const std::string& textKey, const std::vector<int32_t>* numbers = nullptr);
    void initNavigatorgTalkWindow();
    void setVisibleNavigatorgTalkWindow(bool show, bool animate);

    // ---- Quest cockpit (ECmMenu 3 to 6): QuestCockpit, these forward to it (HbdSceneBaseCockpit) ----
    static constexpr int kDistanceCaptionTag = QuestCockpit::kDistanceCaptionTag;
    static constexpr int kScoreTextTag = QuestCockpit::kScoreTextTag;
    static constexpr int kCoinTextTag = QuestCockpit::kCoinTextTag;
    static constexpr int kJemTextTag = QuestCockpit::kJemTextTag;
    static constexpr int kQuotaFrameTag = QuestCockpit::kQuotaFrameTag;
    static constexpr int kQuotaMochiTag = QuestCockpit::kQuotaMochiTag;
    static constexpr int kQuotaTextTag = QuestCockpit::kQuotaTextTag;
    static constexpr int kNaviTextTag = QuestCockpit::kNaviTextTag;
    static constexpr int kFigureTag = QuestCockpit::kFigureTag;
    static constexpr int kDeathMarkTag = QuestCockpit::kDeathMarkTag;
    static constexpr int kHpTextTag = QuestCockpit::kHpTextTag;
    static constexpr int kLeaderMarkTag = QuestCockpit::kLeaderMarkTag;
    static constexpr int kGaugeSparkleTag = QuestCockpit::kGaugeSparkleTag;
    static constexpr int kFailedBannerTag = QuestCockpit::kFailedBannerTag;
    static constexpr engine::Color3B kHpOrange = QuestCockpit::kHpOrange;
    static constexpr engine::Color3B kWindowOrange = QuestCockpit::kWindowOrange;
    static constexpr engine::Color3B kGaugeGrey = QuestCockpit::kGaugeGrey;
    static engine::Color3B raiseWindowColor(const engine::Color3B& window, const engine::Color3B& hpColor)
    {
        return QuestCockpit::raiseWindowColor(window, hpColor);
    }
    static engine::Color3B textColorOf(const engine::Color3B& window) { return QuestCockpit::textColorOf(window); }

    void setHeroSprite(int place, const std::string& name);
    // Each battle hero's face (or the death mark) in its slot, its leader mark, and its HP bar
    // unless it is in its special attack.
    void showBattleHeroes(const std::vector<Hero*>& heroes);
    // A battle's flashes of the screen: `times` flashes of `seconds` each in the colour, after a
    // fade of `fadeSeconds` when above 0.
    void flashBattleScreen(const engine::Color3B& color, int times, float seconds, float fadeSeconds);
    void setLeaderMark(int on, int place);
    void setHeroLabelHP(int place, int hp, const engine::Color3B& color);
    void setQuotaCounter(int n);
    void setQuestScore(int n);
    // Today's gold (text 41), the gold (42) and the gems (65): in the menu chrome for ECmMenu 2,
    // else in the overlay layer's texts of those tags.
    void setScore(int64_t n);
    void setCoin(int64_t n);
    void setJem(int64_t n);
    void setNaviWindow(const std::string& text, int fontSize, bool showNextIcon, bool openAnimation);
    void setVisibleScore(bool visible);
    void setVisibleCommnWindowForTutorial(bool visible);
    void setSpGuideVisible(bool visible);
    void setSpesialGauge(float percent);
    void setTutorialSpesialGauge(float percent);
    // The special-attack trigger: only while the gauge shows ready.
    void spAtkButtonCb(engine::Ref* sender);
    bool getGaugeEffect() const { return m_Cockpit.getGaugeEffect(); }
    const engine::Color3B& getWindowColor() const { return m_Cockpit.getWindowColor(); }
    // The pause popup: the quest's missions with a back and a retire button.
    void pauseButtonCb(engine::Ref* sender);
    void returnPauseCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void retireCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void yesButton();
    // The pause button's item (inside the menu tagged 46), or null.
    engine::MenuItem* getPauseButton() const { return m_Cockpit.getPauseButton(); }
    // The open pause popup, or null.
    engine::Node* getPausePopup() const { return m_Cockpit.getPausePopup(); }
    QuestCockpit& getCockpit() { return m_Cockpit; }
    // QuestCockpitHost: the quest scene holds its run while the pause popup is open; a confirmed
    // retire idles the sequence and leaves for the retire result once the banner is in.
    void onQuestPause(bool /*paused*/) override {}
    void onQuestRetire() override;
    void leaveForRetireResult() override;

    // ---- Reads for drivers, tools and tests ----
    // The screen's class name ("SceneHome"); stand-ins give the name of the screen they stand for.
    virtual std::string getScreenName() const { return "SceneBase"; }
    int getSequence() const { return m_Sequence; }
    int getSeqStep() const { return m_SeqStep; }
    int getSeqFrame() const { return m_SeqFrame; }
    int getSaveType() const { return m_SaveType; }
    int getSaveMode() const { return m_SaveMode; }
    int getSaveKind() const { return m_SaveKind; }
    int getBaseSeqStep() const { return m_BaseSeqStep; }
    int getSaveIndex() const { return m_SaveIndex; }
    int getNextScene() const { return m_NextScene; }
    ECmMenu getCmMenu() const { return static_cast<ECmMenu>(m_CmMenu); }
    engine::Node* getOverlayLayer() const { return m_OverlayLayer; }
    engine::Node* getBaseLayer() const { return m_BaseLayer; }
    engine::Scene* getEngineScene() const { return m_EngineScene; }
    // The SceneBase screen among a scene's children (inside a fade: the incoming scene's).
    static SceneBase* findIn(engine::Scene* scene);

protected:
    // One step of the usual scene change to m_NextScene (steps 0 to 2 of the screen's scene-change
    // sequence); a target that is this screen itself or none only idles.
    void runSceneChangeStep();
    // Replaces the running scene with the target through a 0.3 s fade.
    void replaceWithScene(engine::Scene* target);
    // A message with one yes button on this screen under the tag (replacing one already there);
    // the yes plays the sound effect, closes it, then calls closed. The numbers fill the text's tags.
    void showYesMessage(const std::string& key, int tag, int z, const std::function<void()>& closed,
                        const std::vector<int32_t>* numbers = nullptr, ESoundSe se = SoundSeDecide);

public:
    // ---- One framed request step (HbdSceneBaseNetStep); the screen's parts run theirs too ----
    // A step of the screen's sequence that sends one request and polls it: the wait layer opens
    // (after the delay) on its first frame, the request goes out through the NetStep once no
    // other is in flight, and at its end the wait layer closes (Ok) or shows its error with the
    // sequence idle at step -1 (Failed). Waiting until then; the caller moves on from Ok.
    // With WaitLayer::KeepOpen an Ok leaves the wait layer open for the next request of a chain.
    enum class WaitLayer { CloseOnOk, KeepOpen };
    NetOutcome runNetStep(NetStep& net, float delay, const std::function<NetSend()>& send);
    NetOutcome runNetStep(NetStep& net, float delay, const std::function<bool()>& send,
                          WaitLayer layer = WaitLayer::CloseOnOk);
    // The same around any poll that reports an outcome.
    NetOutcome runFramedStep(float delay, const std::function<NetOutcome()>& poll,
                             WaitLayer layer = WaitLayer::CloseOnOk);

protected:
    // A framed step failed: called before the error shows.
    virtual void onRequestFailed() {}
    // The charge logs kept by the gem shop, sent one after another as one framed step.
    NetOutcome runChargeLogStep(ChargeLogSender& sender, float delay);
    // The same right after a purchase: the shop's own request (if any) is answered before the
    // wait layer opens and the logs go out.
    NetOutcome runChargeLogStepAfterShop(ChargeLogSender& sender, float delay);
    // The gem shop on the overlay layer (tag 1100001), once: every purchase is kept for the
    // charge log of the kind before `paid` runs; while the shop is busy every footer tab but
    // `keptTab` is disabled (kTabsUntouched: the tabs stay as they are). Null when a shop is open
    // already or cannot be made.
    static constexpr int kTabsUntouched = -1;
    LayerCharge* openGemShop(EScreenKind screen, int chargeKind, int keptTab, const std::function<void()>& closed,
                             const std::function<void(const SPaymentInfo&)>& paid);

    // ---- Chrome (menu chrome and quest cockpit are built on these hooks) ----
    void buildChrome();
    void refreshChrome();
    void initQuestUIBase();
    void initQuestUIUpper();
    void initQuestUIUnder();
    void updateBaseUI();
    void updateQuestUI();
    void updateQuestTutorialUI();
    void markTab(int index);
    void setWindowColor();

    // ---- Base machine ----
    void runBaseSequence();
    void seqSave();
    void seqSaveScript();
    void seqEnterForeground();
    void finishSave();
    void failBaseSequence();

    // Fields the screens read and write.
    bool m_IsPossibleSceneNext = false;
    bool m_CycleChenge = false;
    engine::Node* m_OverlayLayer = nullptr;
    int32_t m_SaveType = SaveTypeNone;
    int32_t m_SaveMode = SaveModeNormal;
    int32_t m_Sequence = 0;
    int32_t m_SeqStep = 0;
    int32_t m_SeqFrame = 0;
    int32_t m_NextScene = NextSceneNone;
    engine::Node* m_BaseLayer = nullptr;
    engine::Node* m_Background = nullptr; // retained until createSceneBase
    int32_t m_SaveKind = SaveKindNone;
    int32_t m_BaseSeqStep = 0;
    int32_t m_ForegroundSent = 0;
    int32_t m_SaveIndex = 0;
    engine::Scene* m_EngineScene = nullptr;
    int32_t m_CmMenu = CmMenuNone;
    bool m_FadeIn = false;
    engine::Color4B m_BackgroundColor = engine::Color4B::BLACK;
    bool m_LevelHpToggle = false;

    // The team's own.
    SaveScriptRunner m_SaveRunner;
    NetStep m_ForegroundStep;
    int32_t m_ResumeSaveKind = SaveKindNone; // the save a time check interrupted
    MenuChrome m_MenuChrome;
    QuestCockpit m_Cockpit;
};

} // namespace velorin
