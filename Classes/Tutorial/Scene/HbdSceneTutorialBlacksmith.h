#pragma once

// The blacksmith of the tutorial: a scripted talk with arrows on the buttons to press leads the
// player from the menu window to the hero list and into the tutorial power-up popup. Everything
// off the script is switched off (the footer tabs, the home and material-list buttons, the list's
// back and sort buttons). When the popup has gone, the step of the lesson is marked done and the
// tutorial-blacksmith save runs (the step list, then the weapon power-up of the player's own
// hero), after which the tutorial home follows. The popup is opened for the player's own hero,
// the one the save powers up, so the local state and the server's agree.
//
// A player whose progress is past the lesson (a save that failed after the step list went out)
// finds nothing to do here: the screen saves what is unsaved and goes on to the tutorial home.

#include "Scene/HbdSceneBase.h"

#include "engine/Widget.h"

#include <string>

namespace velorin {

class SceneTutorialBlacksmith : public SceneBase {
public:
    enum ESequence { SeqStart = 0, SeqOpening = 1, SeqHero = 2, SeqSceneNext = 5 };
    enum EListKind { ListNone = 0, ListHero = 1 };

    static constexpr int kHeroWindow = 600003;
    static constexpr int kPopupTag = 600004;
    static constexpr int kSortButton = 4;       // menu and item in the hero window
    static constexpr int kBackButton = 2400001; // menu and item in the hero window
    static constexpr int kArrowTag = 100;       // on the button it points at
    static constexpr int kLessonStep = 6;

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static engine::Scene* createScene() { return createScene(CmMenuNone, false); }
    static SceneTutorialBlacksmith* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneTutorialBlacksmith"; }

    // ---- Reads for tests and tools ----
    int getListKind() const { return m_ListKind; }
    int getSelectIndex() const { return m_SelectIndex; }
    int getDesignatedHero() const { return m_DesignatedHero; }

private:
    void seqOpening();
    void seqHero();
    void seqSceneNext();
    // A talk of the smith; with a next step >= 0 a tap leads there (and the next-page mark shows).
    void talk(const std::string& key, int next, bool animated = false, int z = 0);
    void closeTalk();
    void addArrow(engine::Node* target, float x, float y, float rotation);
    void showHeroWindow();
    void showPowerup();
    void touchPowerupTableToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    void heroBlockCb();
    engine::Node* popup() const;
    int popupState() const;
    void resetPopupState();

    int m_ListKind = ListNone;
    int m_SelectIndex = -1;
    int m_DesignatedHero = -1;

    // The team's own.
    bool m_LessonDone = false;  // the progress is past the lesson: nothing to mark
    bool m_StartedOpen = false; // entered with the popup open (scene start index)
};

} // namespace velorin
