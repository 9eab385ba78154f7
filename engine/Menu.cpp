/*
 * Hit-tests touches against the child items, tracks the one held down and activates it on release;
 * it also computes positions for the layout helpers. onEnter() registers a listener whose
 * callbacks lead to the onTouch methods. Began, moved and ended look up the item under the finger,
 * and every change of m_SelectedItem during touch handling goes through select(), which keeps its
 * references and its selected state in step. The align methods pass items() to one of two helpers
 * that work on either axis.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "engine/Widget.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

Menu* Menu::create()
{
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::create(MenuItem* item)
{
    Vector<MenuItem*> items;
    // A null item gives an empty menu, not a failed creation.
    if (item != nullptr)
        items.pushBack(item);
    return createWithArray(items);
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& list)
{
    Vector<MenuItem*> items;
    for (MenuItem* item : list)
        if (item != nullptr)
            items.pushBack(item);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items)
{
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    // The caller gets no reference of its own: it must retain the menu or add it to a parent to
    // keep it.
    menu->autorelease();
    return menu;
}

bool Menu::init()
{
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items)
{
    if (!Node::init())
        return false;
    const Size window = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position is where the menu's own origin lands. In an 800 x 600
    // window that is (400, 300), so an item at (0, 0) appears in the middle of the screen, which
    // is also where the align methods centre their layouts.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(window);
    setPosition(Vec2(window.width / 2, window.height / 2));
    // Rising z draws later items over earlier ones, and so lets them win the hit test where they
    // overlap.
    int z = 0;
    for (MenuItem* item : items) {
        addChild(item, z);
        ++z;
    }
    return true;
}

// Gives back the references directly instead of calling select(nullptr), so a held item gets no
// unselected() call here.
Menu::~Menu()
{
    if (m_SelectedItem != nullptr)
        m_SelectedItem->release();
    if (m_Listener != nullptr) {
        // The listener's callbacks capture this as a raw pointer, so it must leave the dispatcher
        // before the menu is gone.
        if (m_Listener->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(m_Listener);
        m_Listener->release();
    }
}

void Menu::addItem(MenuItem* item)
{
    if (item != nullptr)
        addChild(item);
}

void Menu::onEnter()
{
    Node::onEnter();
    // A listener that is still registered is kept, so entering again does not add a second one.
    if (m_Listener != nullptr && m_Listener->isRegistered())
        return;
    if (m_Listener != nullptr)
        m_Listener->release();
    // A fresh listener each time: cleanup drops the old one from the dispatcher.
    m_Listener = EventListenerTouchOneByOne::create();
    // The menu's own reference, given back in the destructor or when the next listener replaces
    // this one.
    m_Listener->retain();
    m_Listener->setSwallowTouches(true);
    m_Listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    m_Listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    m_Listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    m_Listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    // Answers whether onTouchBegan() would claim a touch at this point, without selecting
    // anything. Its conditions must stay the same as those in onTouchBegan().
    m_Listener->claimProbe = [this](const Vec2& point) {
        return m_SelectedItem == nullptr && canTakeTouches() && getItemForWorldPoint(point) != nullptr;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_Listener, this);
}

void Menu::onExit()
{
    // Leaving the stage with a finger down drops the selection, so the item does not come back
    // looking pressed.
    select(nullptr);
    Node::onExit();
}

std::vector<MenuItem*> Menu::items() const
{
    std::vector<MenuItem*> list;
    // Children that are not menu items are skipped, so the align methods never move them.
    for (Node* child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child))
            list.push_back(item);
    return list;
}

bool Menu::canTakeTouches() const
{
    return m_Enabled && isRunning() && isVisibleInTree();
}

MenuItem* Menu::getItemForWorldPoint(const Vec2& worldPoint) const
{
    // Children are kept in draw order; the last drawn is on top.
    const auto& children = getChildren();
    for (auto it = children.data().rbegin(); it != children.data().rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A disabled or hidden item is passed over and does not block: an enabled item beneath it
        // can still be found.
        if (item != nullptr && item->isEnabled() && item->isVisible() && item->hitTest(worldPoint) &&
            isInsideClippingAncestors(item, worldPoint))
            return item;
    }
    return nullptr;
}

// The member changes before the calls to selected() and unselected(), so code run from them
// already sees the new selection. The new item is retained and selected first, then the old one is
// unselected and released. Null clears the selection, and choosing the same item again does
// nothing.
void Menu::select(MenuItem* item)
{
    if (item == m_SelectedItem)
        return;
    MenuItem* old = m_SelectedItem;
    m_SelectedItem = item;
    if (item != nullptr) {
        item->retain();
        item->selected();
    }
    if (old != nullptr) {
        old->unselected();
        old->release();
    }
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    // While one finger holds an item, a second touch is refused, so it cannot take over the
    // selection.
    if (m_SelectedItem != nullptr || !canTakeTouches())
        return false;
    MenuItem* item = getItemForWorldPoint(touch->getLocation());
    if (item == nullptr)
        return false;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    // A menu disabled during a drag lets go of its item at the next move. If it is enabled again
    // with the finger still down, a later move can select again.
    if (!canTakeTouches()) {
        select(nullptr);
        return;
    }
    // Sliding from one item to another moves the selection, so the release activates the item
    // reached last, not the one first touched.
    select(getItemForWorldPoint(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch, Event*)
{
    // The item's callback may drop the last other reference to this menu, and select(nullptr)
    // gives up the menu's reference to the item. These two keep both valid to the end of the
    // method.
    RefPtr<Menu> keepMenu(this);
    RefPtr<MenuItem> item(m_SelectedItem);
    // Done before activate(), so the callback finds the item already unselected.
    select(nullptr);
    // The lookup is repeated at the lift point, as the finger, the item or the menu's state may
    // have changed since the last move.
    if (item && canTakeTouches() && getItemForWorldPoint(touch->getLocation()) == item.get())
        item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    select(nullptr);
}

namespace {

// The layouts along x and along y are one layout with the axes swapped. Along x things run left
// to right, along y top to bottom.
enum class Axis { X, Y };

Axis other(Axis axis)
{
    return axis == Axis::X ? Axis::Y : Axis::X;
}

// The y axis points up, so going from top to bottom means falling y.
float direction(Axis axis)
{
    return axis == Axis::X ? 1.0f : -1.0f;
}

// Length as scaled by the item's own scale; rotation is not counted.
float extent(const MenuItem* item, Axis axis)
{
    return axis == Axis::X ? item->getContentSize().width * item->getScaleX()
                           : item->getContentSize().height * item->getScaleY();
}

Vec2 point(Axis axis, float onAxis, float across)
{
    return axis == Axis::X ? Vec2(onAxis, across) : Vec2(across, onAxis);
}

// Lengths laid end to end on the axis with the padding between them, centred on the origin: the
// centre of each, in order.
std::vector<float> stackedCentres(const std::vector<float>& lengths, float padding, Axis axis)
{
    // Starting at minus one padding leaves one gap fewer than there are lengths. For lengths 40
    // and 20 with padding 10 the total is -10 + 50 + 30 = 70. The centres along x are 0 + 20 - 35
    // = -15 and 50 + 10 - 35 = 25; along y the signs flip to 15 and -25.
    float total = -padding;
    for (float length : lengths)
        total += length + padding;
    std::vector<float> centres;
    float offset = 0;
    for (float length : lengths) {
        centres.push_back(direction(axis) * (offset + length / 2 - total / 2));
        offset += length + padding;
    }
    return centres;
}

void alignInLine(const std::vector<MenuItem*>& list, float padding, Axis axis)
{
    std::vector<float> lengths;
    for (const MenuItem* item : list)
        lengths.push_back(extent(item, axis));
    const std::vector<float> centres = stackedCentres(lengths, padding, axis);
    // The positions are centres, so they fit items anchored in the middle, as MenuItem sets by
    // default.
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->setPosition(point(axis, centres[i], 0));
}

// Groups of items stacked on one axis (rows down y, columns along x), each as thick as its
// thickest item; a group spreads its items evenly over the longest group's length on the other
// axis. Items beyond the counts are left where they are.
void alignInGroups(const std::vector<MenuItem*>& list, const std::vector<int>& counts, float padding, Axis stack)
{
    const Axis along = other(stack);
    struct Group {
        size_t first;
        size_t count;
        float thickness;
        float length;
    };
    std::vector<Group> groups;
    size_t next = 0;
    for (int wanted : counts) {
        // A count of zero or less makes no group and takes no space. Every group kept therefore
        // has at least one item, which the count - 1 below and the division by count rely on.
        if (wanted <= 0 || next >= list.size())
            continue;
        // The last group takes what is left: counts {2, 3} with four items give two groups of two.
        Group group{next, std::min(static_cast<size_t>(wanted), list.size() - next), 0, 0};
        for (size_t i = group.first; i < group.first + group.count; ++i) {
            group.thickness = std::max(group.thickness, extent(list[i], stack));
            group.length += extent(list[i], along);
        }
        group.length += padding * static_cast<float>(group.count - 1);
        next += group.count;
        groups.push_back(group);
    }
    std::vector<float> thicknesses;
    float longest = 0;
    for (const Group& group : groups) {
        thicknesses.push_back(group.thickness);
        longest = std::max(longest, group.length);
    }
    const std::vector<float> centres = stackedCentres(thicknesses, padding, stack);
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        // Each group divides the longest length into equal cells and centres an item in each. With
        // a longest length of 300, two items get cells of 150 and sit at -75 and 75; three get
        // cells of 100 and sit at -100, 0 and 100. Items much longer than their group's average
        // can outgrow their cell and overlap.
        const float cell = longest / static_cast<float>(group.count);
        for (size_t i = 0; i < group.count; ++i) {
            const float across = direction(along) * (cell * (static_cast<float>(i) + 0.5f) - longest / 2);
            list[group.first + i]->setPosition(point(stack, centres[g], across));
        }
    }
}

} // namespace

void Menu::alignItemsVertically(float padding)
{
    alignInLine(items(), padding, Axis::Y);
}

void Menu::alignItemsHorizontally(float padding)
{
    alignInLine(items(), padding, Axis::X);
}

void Menu::alignItemsInColumns(const std::vector<int>& itemsPerRow, float padding)
{
    // The axis passed is the one the groups stack on: rows go down y while their items run along
    // x.
    alignInGroups(items(), itemsPerRow, padding, Axis::Y);
}

void Menu::alignItemsInRows(const std::vector<int>& itemsPerColumn, float padding)
{
    alignInGroups(items(), itemsPerColumn, padding, Axis::X);
}

std::string Menu::getDescription() const
{
    std::string text = Node::getDescription();
    if (!m_Enabled)
        text += (text.empty() ? "" : " ") + std::string("disabled");
    return text;
}

} // namespace engine
