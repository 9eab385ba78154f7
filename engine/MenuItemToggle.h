#pragma once

#include "engine/MenuItem.h"
#include "engine/Vector.h"

#include <vector>

namespace engine {

// An item that steps through sub-items on every activation (wrapping round) and then runs its
// callback; only the selected sub-item is shown. A single sub-item makes a one-state toggle.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* createWithCallback(const Callback& callback, const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(MenuItem* item);
    bool initWithCallback(const Callback& callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const Vector<MenuItem*>& getSubItems() const { return m_SubItems; }
    MenuItem* getSelectedItem() const;
    unsigned getSelectedIndex() const { return m_SelectedIndex; }
    // Out-of-range indices are ignored.
    void setSelectedIndex(unsigned index);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemToggle() = default;

private:
    Vector<MenuItem*> m_SubItems;
    MenuItem* m_Shown = nullptr; // the sub-item added as child (held by m_SubItems too)
    unsigned m_SelectedIndex = 0;
    bool m_HasShown = false;
};

} // namespace engine
