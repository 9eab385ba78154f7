#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"

#include <algorithm>
#include <string>

namespace engine {

Menu* Menu::create()
{
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::create(MenuItem* item)
{
    Vector<MenuItem*> items;
    if (item != nullptr) {
        items.pushBack(item);
    }
    return createWithArray(items);
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& list)
{
    Vector<MenuItem*> items;
    for (MenuItem* item : list) {
        if (item != nullptr) {
            items.pushBack(item);
        }
    }
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items)
{
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init()
{
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items)
{
    if (!Node::init()) {
        return false;
    }
    const Size window = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(window);
    setPosition(Vec2(window.width / 2, window.height / 2));
    int z = 0;
    for (MenuItem* item : items) {
        addChild(item, z);
        ++z;
    }
    return true;
}

Menu::~Menu()
{
    if (m_selectedItem != nullptr) {
        m_selectedItem->release();
    }
    if (m_listener != nullptr) {
        if (m_listener->isRegistered()) {
            Director::getInstance()->getEventDispatcher()->removeEventListener(m_listener);
        }
        m_listener->release();
    }
}

void Menu::addItem(MenuItem* item)
{
    if (item != nullptr) {
        addChild(item);
    }
}

void Menu::onEnter()
{
    Node::onEnter();
    if (m_listener != nullptr && m_listener->isRegistered()) {
        return;
    }
    if (m_listener != nullptr) {
        m_listener->release();
    }
    // A fresh listener each time: cleanup drops the old one from the dispatcher.
    m_listener = EventListenerTouchOneByOne::create();
    m_listener->retain();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    m_listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    m_listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    m_listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
}

void Menu::onExit()
{
    select(nullptr);
    Node::onExit();
}

std::vector<MenuItem*> Menu::items() const
{
    std::vector<MenuItem*> list;
    for (Node* child : getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) {
            list.push_back(item);
        }
    }
    return list;
}

bool Menu::canTakeTouches() const
{
    return m_enabled && isRunning() && isVisibleInTree();
}

MenuItem* Menu::getItemForWorldPoint(const Vec2& worldPoint) const
{
    // Children are kept in draw order; the last drawn is on top.
    const auto& children = getChildren();
    for (auto it = children.data().rbegin(); it != children.data().rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item != nullptr && item->isEnabled() && item->isVisible() && item->hitTest(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item)
{
    if (item == m_selectedItem) {
        return;
    }
    MenuItem* old = m_selectedItem;
    m_selectedItem = item;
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
    if (m_selectedItem != nullptr || !canTakeTouches()) {
        return false;
    }
    MenuItem* item = getItemForWorldPoint(touch->getLocation());
    if (item == nullptr) {
        return false;
    }
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    if (!canTakeTouches()) {
        select(nullptr);
        return;
    }
    select(getItemForWorldPoint(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch, Event*)
{
    RefPtr<Menu> keepMenu(this);
    RefPtr<MenuItem> item(m_selectedItem);
    select(nullptr);
    if (item && canTakeTouches() && getItemForWorldPoint(touch->getLocation()) == item.get()) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    select(nullptr);
}

void Menu::alignItemsVertically(float padding)
{
    const auto list = items();
    float height = -padding;
    for (MenuItem* item : list) {
        height += item->getContentSize().height * item->getScaleY() + padding;
    }
    float y = height / 2;
    for (MenuItem* item : list) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding)
{
    const auto list = items();
    float width = -padding;
    for (MenuItem* item : list) {
        width += item->getContentSize().width * item->getScaleX() + padding;
    }
    float x = -width / 2;
    for (MenuItem* item : list) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

void Menu::alignItemsInColumns(const std::vector<int>& itemsPerRow, float padding)
{
    const auto list = items();
    // Rows: their items, height and width.
    struct Row {
        size_t first;
        size_t count;
        float height;
        float width;
    };
    std::vector<Row> rows;
    size_t next = 0;
    for (int wanted : itemsPerRow) {
        if (wanted <= 0 || next >= list.size()) {
            continue;
        }
        Row row{next, std::min(static_cast<size_t>(wanted), list.size() - next), 0, 0};
        for (size_t i = row.first; i < row.first + row.count; ++i) {
            row.height = std::max(row.height, list[i]->getContentSize().height * list[i]->getScaleY());
            row.width += list[i]->getContentSize().width * list[i]->getScaleX();
        }
        row.width += padding * static_cast<float>(row.count - 1);
        next += row.count;
        rows.push_back(row);
    }
    float total = -padding;
    float widest = 0;
    for (const Row& row : rows) {
        total += row.height + padding;
        widest = std::max(widest, row.width);
    }
    float top = total / 2;
    for (const Row& row : rows) {
        const float y = top - row.height / 2;
        const float cell = widest / static_cast<float>(row.count);
        for (size_t i = 0; i < row.count; ++i) {
            const float x = -widest / 2 + cell * (static_cast<float>(i) + 0.5f);
            list[row.first + i]->setPosition(Vec2(x, y));
        }
        top -= row.height + padding;
    }
}

void Menu::alignItemsInRows(const std::vector<int>& itemsPerColumn, float padding)
{
    const auto list = items();
    struct Column {
        size_t first;
        size_t count;
        float width;
        float height;
    };
    std::vector<Column> columns;
    size_t next = 0;
    for (int wanted : itemsPerColumn) {
        if (wanted <= 0 || next >= list.size()) {
            continue;
        }
        Column column{next, std::min(static_cast<size_t>(wanted), list.size() - next), 0, 0};
        for (size_t i = column.first; i < column.first + column.count; ++i) {
            column.width = std::max(column.width, list[i]->getContentSize().width * list[i]->getScaleX());
            column.height += list[i]->getContentSize().height * list[i]->getScaleY();
        }
        column.height += padding * static_cast<float>(column.count - 1);
        next += column.count;
        columns.push_back(column);
    }
    float total = -padding;
    float tallest = 0;
    for (const Column& column : columns) {
        total += column.width + padding;
        tallest = std::max(tallest, column.height);
    }
    float left = -total / 2;
    for (const Column& column : columns) {
        const float x = left + column.width / 2;
        const float cell = tallest / static_cast<float>(column.count);
        for (size_t i = 0; i < column.count; ++i) {
            const float y = tallest / 2 - cell * (static_cast<float>(i) + 0.5f);
            list[column.first + i]->setPosition(Vec2(x, y));
        }
        left += column.width + padding;
    }
}

std::string Menu::getDescription() const
{
    std::string text = Node::getDescription();
    if (!m_enabled) {
        text += (text.empty() ? "" : " ") + std::string("disabled");
    }
    return text;
}

} // namespace engine
