#pragma once

// What the quest run needs of the screen it plays on. The quest scene implements it; until a
// part of the screen exists its call does nothing, so the run plays headlessly at the rule
// level. Everything else (figures, sounds, the gauge) goes through the battle services.

#include <functional>

namespace engine {
class Node;
struct Color3B;
} // namespace engine

class BattleCore;

class QuestHost {
public:
    virtual ~QuestHost() = default;

    // The cockpit's kill counter.
    virtual void setQuotaCounter(int /*count*/) {}
    // A screen flash of `times` flashes of `seconds` each in the colour (after a fade of
    // `fadeSeconds` when above 0).
    virtual void flashScreen(const engine::Color3B& /*color*/, int /*times*/, float /*seconds*/, float /*fadeSeconds*/)
    {
    }
    // The cockpit's pause button stops taking touches (the boss fell).
    virtual void disablePauseButton() {}
    // The item tutorial (help popup and guide talk); `touched` runs on each tap of its button.
    // Without a screen it counts as tapped at once.
    virtual void showItemTutorial(const std::function<void()>& touched) { touched(); }
    // Closes the popup (its close animation) and the talk, then runs `closed`. Without a screen
    // `closed` runs at once.
    virtual void closeItemTutorial(const std::function<void()>& closed) { closed(); }
    // The layer over the field where a script puts its guides; null without a screen.
    virtual engine::Node* getGuideLayer() { return nullptr; }
    // The cockpit's special-attack trigger: armed when the gauge is full; pressing it starts
    // the party's special attack. The default reads the gauge of the run it plays and starts
    // that run's attack directly.
    virtual bool isSpAtkArmed();
    virtual void spAtkButtonCb();

    // The run the host plays: the core hands itself over when it takes the host.
    void setPlayed(BattleCore* core) { m_Played = core; }
    BattleCore* getPlayed() const { return m_Played; }

private:
    BattleCore* m_Played = nullptr;
};
