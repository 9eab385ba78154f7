#pragma once

#include "engine/Geometry.h"
#include "engine/Widget.h"

#include <string>
#include <sys/types.h>

namespace engine {

class Button;
class DelegateScrollView;
class EditBox;
class MenuItem;
class Node;
class PageView;
class ScrollView;
class Slider;
class TableView;

// Input as a finger gives it, for tests and for drivers that play the game.
//
// Every hook acts at once (no frame is ticked) and only when a real finger could do the same
// now. When it could not, the hook changes nothing, returns false and logs one line
//   "input refused: <hook> tag=<tag>: <reason>"
// The reasons, checked in this order:
//   "no node"; "a scene fade is running" (touch dispatch is off during a fade: a driver waits
//   for it to end, see ScreenDriver::tapNode); "not on stage" / "not in the running scene"; "hidden"
//   (the node or an ancestor); "disabled" (a widget, menu item or its menu; "touch disabled"
//   for a widget whose touch is off); "outside its scroll view" (the touch point is clipped
//   away by an enclosing scroll, table or page view); "covered by a swallowing listener on
//   tag=<tag>" (a listener ahead of the node in dispatch order swallows a touch there: a modal
//   layer, a menu item or a widget on top).
//
// The touch point of a node is the centre of its content rectangle in world space (a table or
// delegate scroll view: of its view rectangle; a table's cell: of the part of its row in view).
//
// Children of a widget scroll view live in its inner container: ScrollView::getChildByTag looks
// there, while a walk over plain Node pointers meets the container (a Layout without a tag).
namespace InputHooks {

// Why a finger could not touch the node at its touch point now; empty when it could.
std::string whyUnreachable(const Node* node);
Vec2 touchPoint(const Node* node);

// A began and an ended at the node's touch point, delivered now through the touch dispatcher.
// True when the node, or an ancestor that handles touches for it (a menu for its item, a
// table for its cell), claimed the began.
bool tap(Node* node);
// Whether the last began delivered by the dispatcher was claimed by the node or an ancestor.
bool tookLastTouch(const Node* node);

// The button reports `type` to its touch-event callback as a finger's touch would (BEGAN
// highlights it, ENDED and CANCELED release it).
bool fireButton(Button* button, Widget::TouchEventType type);
// A finger on the ball, moved to the percent's place along the bar and lifted there, through
// the dispatcher (so a subclass's overridden touch handlers run): the percent-changed event
// is reported on the began and on the move.
bool dragSlider(Slider* slider, int percent);
// Moves the inner container to the offset y (clamped to what a drag can leave:
// view height - inner height .. 0) and reports the scroll events.
bool setScrollOffset(ScrollView* view, float offsetY);
// Moves the container to the offset (clamped to the range) and reports scrollViewDidScroll.
bool setContentOffset(DelegateScrollView* view, const Vec2& offset);
// A swipe to page `index` (clamped): the page is shown and the page-turn event fires now.
bool turnPage(PageView* view, ssize_t index);
// A keyboard session typing `text` (EditBox::type: begin, changed, end, return, with the
// input mode and the maximum length applied).
bool typeInto(EditBox* box, const std::string& text);
// A tap on the row's cell, through the dispatcher: the delegate hears tableCellTouched
// unless something inside the cell (a button) takes the touch first. Refused when the row has
// no live cell ("row <n> is not in view": scroll first).
bool touchTableCell(TableView* table, ssize_t row);
// The item's callback as a tap would run it (select, unselect, activate), without dispatch.
bool activateMenuItem(MenuItem* item);

} // namespace InputHooks
} // namespace engine
