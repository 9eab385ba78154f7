#pragma once

#include "engine/Node.h"

#include <functional>

namespace engine {

// A tappable entry of a Menu. The callback gets the item as sender. The menu selects the item
// while a finger is on it and activates it when the finger lifts inside. Anchor at the centre.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool initWithCallback(const Callback& callback);

    void setCallback(const Callback& callback) { m_Callback = callback; }
    // Runs the callback when enabled (no touch, no visibility test: see activateAsTap).
    virtual void activate();
    virtual void selected() { m_Selected = true; }
    virtual void unselected() { m_Selected = false; }
    bool isSelected() const { return m_Selected; }
    virtual void setEnabled(bool enabled) { m_Enabled = enabled; }
    bool isEnabled() const { return m_Enabled; }

    // The hook for drivers and tests: does what a tap on the item would do (select, unselect,
    // activate) without touch dispatch, but only when a finger could reach it: on stage in the
    // running scene, no fade running, visible with all its ancestors, enabled with every
    // enclosing item and menu, and not covered by a swallowing listener. Otherwise it logs why
    // and returns false (InputHooks::activateMenuItem).
    bool activateAsTap();

    // The item's rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }

    std::string getDescription() const override;

    MenuItem() = default;

private:
    Callback m_Callback;
    bool m_Selected = false;
    bool m_Enabled = true;
};

} // namespace engine
