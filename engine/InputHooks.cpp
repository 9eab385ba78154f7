/*
 * Operates controls from code under the conditions a finger would meet, and logs a reason when it
 * refuses. Each hook first passes admit(), which tests one node at one world point; this also
 * turns away null, so the code after it may dereference freely. Some hooks then send touches
 * through the dispatcher, while others call the control directly. Tap and touchTableCell also
 * check afterwards that the touch was taken, so they can return false although touches were sent.
 */
#include "engine/InputHooks.h"

#include "engine/Button.h"
#include "engine/DelegateScrollView.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/PageView.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/TableView.h"

#include <algorithm>

namespace engine::InputHooks {

namespace {
// Touch ids the hooks use, apart from the ones tests inject.
constexpr int kHookTouchId = 0x7F000001;

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

// Returns an empty string when nothing disables the node. The node's own state is tested first,
// then every ancestor's; an ancestor widget counts only when disabled, not when merely its touch
// is off.
std::string whyDisabled(const Node* node)
{
    if (const auto* widget = dynamic_cast<const Widget*>(node)) {
        if (!widget->isEnabled())
            return "disabled";
        if (!widget->isTouchEnabled())
            return "touch disabled";
    }
    if (const auto* item = dynamic_cast<const MenuItem*>(node); item && !item->isEnabled())
        return "disabled";
    for (const Node* parent = node->getParent(); parent; parent = parent->getParent()) {
        if (const auto* widget = dynamic_cast<const Widget*>(parent); widget && !widget->isEnabled())
            return "disabled (an enclosing widget)";
        if (const auto* menu = dynamic_cast<const Menu*>(parent); menu && !menu->isEnabled())
            return "disabled (its menu)";
        if (const auto* item = dynamic_cast<const MenuItem*>(parent); item && !item->isEnabled())
            return "disabled (its item)";
    }
    return {};
}

// Returns the first reason that applies, or an empty string when the point can be touched. The
// null test must stay first because the later ones dereference the node. The last two depend on
// the point, so one node can be reachable at one spot and covered at another.
std::string whyUnreachableAt(const Node* node, const Vec2& point)
{
    if (!node)
        return "no node";
    Director* director = Director::getInstance();
    if (director->isTransitionRunning())
        return "a scene fade is running";
    if (!node->isRunning())
        return "not on stage";
    if (node->getScene() != director->getRunningScene())
        return "not in the running scene";
    if (!node->isVisibleInTree())
        return "hidden";
    if (std::string disabled = whyDisabled(node); !disabled.empty())
        return disabled;
    if (!isInsideClippingAncestors(node, point))
        return "outside its scroll view";
    if (EventListenerTouchOneByOne* cover = dispatcher()->findCoveringListener(node, point)) {
        const Node* coverNode = cover->getAssociatedNode();
        return "covered by a swallowing listener on tag=" + std::to_string(coverNode ? coverNode->getTag() : -1);
    }
    return {};
}

// Logs the refusal; true when the hook may go on.
bool admit(const char* hook, const Node* node, const Vec2& point)
{
    std::string why = whyUnreachableAt(node, point);
    if (why.empty())
        return true;
    Log::write("input refused: %s tag=%d: %s", hook, node ? node->getTag() : -1, why.c_str());
    return false;
}

bool admit(const char* hook, const Node* node)
{
    // touchPoint() needs a real node, so null gets a placeholder point and is then refused as "no
    // node".
    return admit(hook, node, node ? touchPoint(node) : Vec2::ZERO);
}

// The middle of the part of a row that the table's view shows.
Vec2 rowTouchPoint(const TableView* table, ssize_t row)
{
    const Rect rect = table->rowRect(row);
    // Works in container coordinates, where the view's lower edge is the negated offset. With
    // offset y -300 and view height 200, the view spans 300 to 500; a row from 280 to 340 is cut
    // to 300 to 340, giving y 320. A row wholly out of view would give a point outside the row, so
    // callers first make sure the table has a cell for it.
    const float viewBottom = -table->getContentOffset().y;
    const float bottom = std::max(rect.origin.y, viewBottom);
    const float top = std::min(rect.origin.y + rect.size.height, viewBottom + table->getViewSize().height);
    return table->getContainer()->convertToWorldSpace(Vec2(rect.size.width / 2, (bottom + top) / 2));
}

void deliverTap(const Vec2& point)
{
    dispatcher()->dispatchTouch(Event::TouchPhase::Began, kHookTouchId, point);
    dispatcher()->dispatchTouch(Event::TouchPhase::Ended, kHookTouchId, point);
}
} // namespace

std::string whyUnreachable(const Node* node)
{
    return whyUnreachableAt(node, node ? touchPoint(node) : Vec2::ZERO);
}

// Picks the world point at which a hook touches the node, which must not be null.
Vec2 touchPoint(const Node* node)
{
    if (const auto* cell = dynamic_cast<const TableViewCell*>(node)) {
        const Node* container = cell->getParent();
        const auto* table = dynamic_cast<const TableView*>(container ? container->getParent() : nullptr);
        // Only the cell the table currently holds for that index gets the row's visible middle;
        // any other cell falls through to its plain centre.
        if (table && table->cellAtIndex(cell->getIdx()) == cell)
            return rowTouchPoint(table, cell->getIdx());
    }
    if (const auto* view = dynamic_cast<const DelegateScrollView*>(node)) {
        const Size& size = view->getViewSize();
        return view->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    return node->getWorldCenter();
}

namespace {

// The node and its ancestors as they stand before a touch, kept alive through it: a button that
// closes its own popup has taken the touch even though it has left the tree since.
std::vector<RefPtr<Node>> ancestry(Node* node)
{
    std::vector<RefPtr<Node>> chain;
    for (Node* n = node; n; n = n->getParent())
        chain.emplace_back(n);
    return chain;
}

// Compares against the chain saved before the touch, since callbacks may have changed the parents
// by now. The references in the chain also keep a freed node's address from being reused and
// matched by mistake.
bool tookLastTouchAlong(const std::vector<RefPtr<Node>>& chain)
{
    for (const Node* claimant : dispatcher()->getLastBeganClaimantNodes()) {
        for (const RefPtr<Node>& n : chain)
            if (n.get() == claimant)
                return true;
    }
    return false;
}

} // namespace

// Walks the parents as they are now, so a node detached since the touch no longer matches through
// its former ancestors. A claim by an ancestor counts as the node's own; null gives false.
bool tookLastTouch(const Node* node)
{
    for (const Node* claimant : dispatcher()->getLastBeganClaimantNodes()) {
        for (const Node* n = node; n; n = n->getParent())
            if (n == claimant)
                return true;
    }
    return false;
}

bool tap(Node* node)
{
    if (!admit("tap", node))
        return false;
    // Must be taken before the touch; it also keeps the node alive for the log line below.
    const std::vector<RefPtr<Node>> chain = ancestry(node);
    deliverTap(touchPoint(node));
    if (!tookLastTouchAlong(chain)) {
        Log::write("input refused: tap tag=%d: nothing there took the touch", node->getTag());
        return false;
    }
    return true;
}

// Bypasses the dispatcher and hands the event straight to the button, so the claimant list of the
// last touch is not consulted.
bool fireButton(Button* button, Widget::TouchEventType type)
{
    if (!admit("fireButton", button))
        return false;
    // The button's handler may remove it from the tree, so a reference is held through the call.
    RefPtr<Button> keep(button);
    // BEGAN turns the highlight on, MOVED leaves it as it was, and any other type turns it off.
    button->setHighlighted(type == Widget::TouchEventType::BEGAN ||
                           (type == Widget::TouchEventType::MOVED && button->isHighlighted()));
    button->fireTouchEvent(type);
    return true;
}

bool dragSlider(Slider* slider, int percent)
{
    // The drag starts at the slider's current value, and that point, not the centre, is the one
    // tested for reachability. From 20 to 70 percent, the touch begins at 20, moves to 70 and ends
    // there.
    const Vec2 from = slider ? slider->worldPointForPercent(slider->getPercent()) : Vec2::ZERO;
    if (!admit("dragSlider", slider, from))
        return false;
    RefPtr<Slider> keep(slider);
    const Vec2 to = slider->worldPointForPercent(percent);
    dispatcher()->dispatchTouch(Event::TouchPhase::Began, kHookTouchId, from);
    dispatcher()->dispatchTouch(Event::TouchPhase::Moved, kHookTouchId, to);
    dispatcher()->dispatchTouch(Event::TouchPhase::Ended, kHookTouchId, to);
    // Means the three touches were sent; whether the slider took them is not checked.
    return true;
}

bool setScrollOffset(ScrollView* view, float offsetY)
{
    if (!admit("setScrollOffset", view))
        return false;
    // Keeps the current x and moves only y, clamped by the view, so the final position may differ
    // from the one asked for.
    view->setInnerContainerPosition(view->clampOffset(Vec2(view->getInnerContainerPosition().x, offsetY)));
    return true;
}

bool setContentOffset(DelegateScrollView* view, const Vec2& offset)
{
    if (!admit("setContentOffset", view))
        return false;
    // Both axes come from the caller and are clamped together.
    view->setContentOffset(view->clampOffset(offset));
    return true;
}

bool turnPage(PageView* view, ssize_t index)
{
    if (!admit("turnPage", view))
        return false;
    // With no pages there is nothing to turn to; otherwise the index is passed on unchanged.
    if (view->getPages().empty()) {
        Log::write("input refused: turnPage tag=%d: no pages", view->getTag());
        return false;
    }
    view->turnToPage(index);
    return true;
}

bool typeInto(EditBox* box, const std::string& text)
{
    if (!admit("typeInto", box))
        return false;
    box->type(text);
    return true;
}

bool touchTableCell(TableView* table, ssize_t row)
{
    // A row without a cell is refused here with its own message, while a null table goes on to
    // admit(), which refuses it.
    TableViewCell* cell = table ? table->cellAtIndex(row) : nullptr;
    if (table && !cell) {
        Log::write("input refused: touchTableCell tag=%d: row %zd is not in view", table->getTag(), row);
        return false;
    }
    // The middle of the part of the row that the view shows.
    Vec2 point;
    if (cell) {
        const Rect rowRect = table->rowRect(row);
        const float bottom = std::max(rowRect.origin.y, -table->getContentOffset().y);
        const float top = std::min(rowRect.origin.y + rowRect.size.height,
                                   -table->getContentOffset().y + table->getViewSize().height);
        point = table->getContainer()->convertToWorldSpace(Vec2(rowRect.size.width / 2, (bottom + top) / 2));
    }
    // Tested at the row's own point, because a cover or clip may block this row while the table's
    // centre is free.
    if (!admit("touchTableCell", table, point))
        return false;
    RefPtr<TableView> keep(table);
    const int before = table->getTouchedCount();
    deliverTap(point);
    // Both tests are needed. If row 3 was also the last one touched before, the last row still
    // reads 3 when this tap is missed, and only the unchanged count shows it; a raised count with
    // another row means the tap landed elsewhere.
    if (table->getTouchedCount() == before || table->getLastTouchedRow() != row) {
        Log::write("input refused: touchTableCell tag=%d: row %zd did not take the touch", table->getTag(), row);
        return false;
    }
    return true;
}

bool activateMenuItem(MenuItem* item)
{
    if (!admit("activateMenuItem", item))
        return false;
    // Held because activating the item may remove it from its menu.
    RefPtr<MenuItem> keep(item);
    // Runs the item's press, release and activation in that order, without sending a touch.
    item->selected();
    item->unselected();
    item->activate();
    return true;
}

} // namespace engine::InputHooks
