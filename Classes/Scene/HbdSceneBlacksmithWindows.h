#pragma once

// The blacksmith's windows that its tutorial twin shows the same: the menu window with its two
// buttons, a list window's grid view with its scroll bar, and the cells of the owned heroes.

#include "System/HbdCommnUtility.h"

#include <string>

namespace engine {
class Node;
class ScrollView;
} // namespace engine

namespace velorin {

class BlacksmithWindows {
public:
    BlacksmithWindows() = delete;

    static constexpr int kMenuWindow = 600001;
    static constexpr int kScrollView = 600002;
    static constexpr int kScrollBar = 600021;
    static constexpr int kMenuSynthButton = 600031;    // the team's own: the menu window's two buttons
    static constexpr int kMenuMaterialButton = 600032; //
    static constexpr int kHomeButton = 3;              // of the menu window

    // The background and the menu window on the screen: its title, the home button's pictures,
    // the power-up and material-list buttons and the cut. Null when the window cannot be made.
    static engine::Node* makeMenuWindow(engine::Node* screen, const CmUtil::ButtonCallback& home,
                                        const CmUtil::ButtonCallback& synthesis,
                                        const CmUtil::ButtonCallback& materials);
    // The grid's scroll view in the list window for count cells of the picture, columns to a row,
    // and its bar when the rows outgrow the view; top is the content's top.
    static engine::ScrollView* makeGridView(engine::Node* window, const std::string& cellPicture, int columns,
                                            int count, float& top);
    static void refreshScrollBar(engine::Node* window, engine::ScrollView* view, float start);
    // One cell per owned hero, tagged with its index, marked when rented or in a deck.
    static void addHeroCells(engine::Node* owner, engine::ScrollView* view, float top,
                             const CmUtil::TouchCallback& touch);
    // The place of the hero cell at the index in a grid from the top.
    static engine::Vec2 heroCellCentre(int index, float top);
};

} // namespace velorin
