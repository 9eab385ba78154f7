#pragma once

// The quest cockpit on the overlay layer: pause button, distance and gold, the enemy counter, the
// party strip with the heroes' hit points, the special-attack gauge with its ready glow and guide,
// the navigator window and the pause popup (the quest's missions with a back and a retire button;
// retiring asks first, then shows the failed banner and hands the leaving to the screen). The scene
// base builds it for its quest kinds and refreshes it every frame from the quest run's heroes, or
// from the tutorial runner's for the tutorial cockpit.

#include "engine/Geometry.h"
#include "engine/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
class Ref;
} // namespace engine

class Hero;

namespace velorin {

// What the cockpit asks of its screen.
class QuestCockpitHost {
public:
    virtual ~QuestCockpitHost() = default;
    virtual void onClickSpAtkButton() = 0;
    // The quest scene holds its run while the pause popup is open.
    virtual void onQuestPause(bool paused) = 0;
    // The retire was confirmed: the screen's sequence idles while the failed banner moves in.
    virtual void onQuestRetire() = 0;
    // The banner is in and the run cleared: the screen leaves for the retire result.
    virtual void leaveForRetireResult() = 0;
};

class QuestCockpit {
public:
    QuestCockpit() = default;
    QuestCockpit(const QuestCockpit&) = delete;
    QuestCockpit& operator=(const QuestCockpit&) = delete;

    // Overlay tags of the cockpit that ENodeTag does not share across screens.
    static constexpr int kDistanceCaptionTag = 40;
    static constexpr int kScoreTextTag = 41;
    static constexpr int kCoinTextTag = 42;
    static constexpr int kJemTextTag = 65;
    static constexpr int kQuotaFrameTag = 43;
    static constexpr int kQuotaMochiTag = 44;
    static constexpr int kQuotaTextTag = 45;
    static constexpr int kNaviTextTag = 16; // inside the navigator window
    static constexpr int kFigureTag = 28;   // places 0 to 3 in the party strip: 28 to 31
    static constexpr int kDeathMarkTag = 32;
    static constexpr int kHpTextTag = 36;
    static constexpr int kLeaderMarkTag = 23;
    static constexpr int kGaugeSparkleTag = 18;
    static constexpr int kFailedBannerTag = 100001;
    // The cockpit's colours: the worst hit points of the frame colour the windows.
    static constexpr engine::Color3B kHpOrange{255, 177, 0};     // a hero below a quarter of its hit points
    static constexpr engine::Color3B kWindowOrange{255, 127, 0}; // the windows' form of it
    static constexpr engine::Color3B kGaugeGrey{128, 128, 128};
    // The window colour after a hero's HP colour: red stays, orange gives way only to red.
    static engine::Color3B raiseWindowColor(const engine::Color3B& window, const engine::Color3B& hpColor);
    // What the texts show for a window colour.
    static engine::Color3B textColorOf(const engine::Color3B& window);

    // The overlay layer the cockpit lives on (the screen keeps it) and the screen it reports to.
    void attach(engine::Node* overlay, QuestCockpitHost* host);
    // The upper form (party strip and gauge at the top) and the lower one (both at the bottom).
    void initQuestUIUpper();
    void initQuestUIUnder();

    // ---- Per-frame refresh ----
    void updateQuestUI();
    void updateQuestTutorialUI();
    // The refresh from a battle's heroes and its gauge form.
    void updateCockpit(const std::vector<Hero*>& heroes, bool tutorial);
    void setWindowColor();

    // ---- Setters ----
    void setHeroSprite(int place, const std::string& name);
    void setLeaderMark(int on, int place);
    void setHeroLabelHP(int place, int hp, const engine::Color3B& color);
    void setQuotaCounter(int n);
    // The distance's caption and figure in the parent (the overlay or the menu's today's-gold window).
    static void setQuestScore(engine::Node* parent, int n);
    void setQuestScore(int n);
    // The overlay's texts of today's gold, the gold and the gems.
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
    bool getGaugeEffect() const { return m_GaugeEffect; }
    const engine::Color3B& getWindowColor() const { return m_WindowColor; }

    // ---- Pause popup (QuestCockpitPause) ----
    void pauseButtonCb(engine::Ref* sender);
    void returnPauseCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void retireCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void yesButton();
    // The pause button's item (inside the menu tagged 46), or null.
    engine::MenuItem* getPauseButton() const;
    // The open pause popup, or null.
    engine::Node* getPausePopup() const { return m_PausePopup; }

private:
    void showGauge(float percent, bool enabled, bool tutorial);
    void addCockpitPauseAndGuide(int pauseZ);
    void addCockpitParty();
    void addCockpitTexts(float y);
    void closePausePopup();
    void reopenPauseTalk();
    engine::Node* partyStrip() const;

    engine::Node* m_Overlay = nullptr; // the screen's overlay layer
    QuestCockpitHost* m_Host = nullptr;
    bool m_GaugeEffect = false;
    engine::Color3B m_WindowColor = engine::Color3B::WHITE; // the worst HP colour of this frame
    engine::Node* m_PausePopup = nullptr;                   // the node tree keeps it
};

} // namespace velorin
