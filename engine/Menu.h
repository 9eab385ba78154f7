#pragma once

#include "engine/Node.h"
#include "engine/Vector.h"

#include <vector>

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

// A container of menu items that handles taps on them. It is window-sized, its position is its
// bottom-left corner (the anchor is ignored for position), and it starts at the window's
// centre; layouts usually set it to (0, 0).
//
// Touch: a swallowing one-by-one listener registered when the menu enters the stage. Began
// claims the touch when the menu is enabled, visible with all its ancestors, and an enabled,
// visible item lies under the finger (world-space hit test through every ancestor's position,
// anchor, scale and rotation; the topmost item wins); that item is selected. Moved selects the
// item under the finger (or none). Ended unselects and activates the item when the finger is
// still on it; cancelled only unselects. A menu made disabled or hidden while a finger is down
// activates nothing.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(MenuItem* item);
    static Menu* createWithItem(MenuItem* item) { return create(item); }
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);
    ~Menu() override;

    void addItem(MenuItem* item);

    void setEnabled(bool enabled) { m_Enabled = enabled; }
    bool isEnabled() const { return m_Enabled; }

    // The item held down now (null when no finger is on one).
    MenuItem* getSelectedItem() const { return m_SelectedItem; }
    // The topmost enabled, visible item under a world point, or null.
    MenuItem* getItemForWorldPoint(const Vec2& worldPoint) const;

    // Layout helpers: items centred on the menu's origin, in order of adding.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    // One entry per row (top to bottom): how many items that row holds. Rows are centred on the
    // origin and stacked with the given padding; each row spreads its items evenly over the
    // widest row's width. Items beyond the counts are left where they are.
    void alignItemsInColumns(const std::vector<int>& itemsPerRow, float padding = 5);
    // One entry per column (left to right): how many items that column holds.
    void alignItemsInRows(const std::vector<int>& itemsPerColumn, float padding = 5);

    void onEnter() override;
    void onExit() override;

    std::string getDescription() const override;

    Menu() = default;

protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

private:
    std::vector<MenuItem*> items() const;
    void select(MenuItem* item);
    bool canTakeTouches() const;

    EventListenerTouchOneByOne* m_Listener = nullptr; // retained
    MenuItem* m_SelectedItem = nullptr;               // retained while held
    bool m_Enabled = true;
};

} // namespace engine
