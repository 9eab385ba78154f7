#include "engine/TableView.h"

#include "engine/Touch.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kTouchSlop = 10;
}

Size TableViewDataSource::tableCellSizeForIndex(TableView* table, ssize_t)
{
    return cellSizeForTable(table);
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize)
{
    auto* table = new TableView();
    table->m_dataSource = dataSource;
    if (!table->initWithViewSize(viewSize)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!DelegateScrollView::initWithViewSize(viewSize, container)) {
        return false;
    }
    setDirection(Direction::VERTICAL);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_tableDelegate = delegate;
    DelegateScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (order != m_fillOrder) {
        m_fillOrder = order;
        if (m_reloaded) {
            reloadData();
        }
    }
}

Rect TableView::rowRect(ssize_t idx) const
{
    if (idx < 0 || idx >= getNumberOfRows()) {
        return Rect::ZERO;
    }
    const auto row = static_cast<size_t>(idx);
    const float height = m_rowHeights[row];
    const float total = getContentSize().height;
    const float y = m_fillOrder == VerticalFillOrder::TOP_DOWN ? total - m_rowStarts[row] - height : m_rowStarts[row];
    return Rect(0, y, getViewSize().width, height);
}

ssize_t TableView::rowAtWorldPoint(const Vec2& worldPoint) const
{
    const Vec2 local = getContainer()->convertToNodeSpace(worldPoint);
    for (ssize_t idx = 0; idx < getNumberOfRows(); ++idx) {
        const Rect rect = rowRect(idx);
        if (local.y >= rect.origin.y && local.y < rect.origin.y + rect.size.height) {
            return idx;
        }
    }
    return -1;
}

void TableView::reloadData()
{
    RefPtr<TableView> keep(this);
    auto live = std::move(m_liveCells);
    m_liveCells.clear();
    for (auto& [idx, cell] : live) {
        recycle(cell.get());
    }
    m_rowStarts.clear();
    m_rowHeights.clear();
    const ssize_t count = m_dataSource ? std::max<ssize_t>(0, m_dataSource->numberOfCellsInTableView(this)) : 0;
    float total = 0;
    for (ssize_t idx = 0; idx < count; ++idx) {
        const float height = std::max(0.0f, m_dataSource->tableCellSizeForIndex(this, idx).height);
        m_rowStarts.push_back(total);
        m_rowHeights.push_back(height);
        total += height;
    }
    const bool heightChanged = getContentSize().height != total;
    setContentSize(Size(getViewSize().width, total));
    const Vec2 offset =
        !m_reloaded || heightChanged ? Vec2(0, minContainerOffset().y) : clampOffset(getContentOffset());
    m_reloaded = true;
    if (offset == getContentOffset()) {
        updateCells();
    } else {
        setContentOffset(offset); // updates the cells
    }
}

void TableView::containerMoved()
{
    if (m_reloaded) {
        updateCells();
    }
}

void TableView::updateCells()
{
    if (m_updating || !m_dataSource) {
        return; // a data source that scrolls the table from tableCellAtIndex
    }
    m_updating = true;
    // The container's band inside the view.
    const float bottom = -getContentOffset().y;
    const float top = bottom + getViewSize().height;
    auto visible = [this, bottom, top](ssize_t idx) {
        const Rect rect = rowRect(idx);
        return rect.size.height > 0 && rect.origin.y < top && rect.origin.y + rect.size.height > bottom;
    };
    for (auto it = m_liveCells.begin(); it != m_liveCells.end();) {
        if (visible(it->first)) {
            ++it;
            continue;
        }
        RefPtr<TableViewCell> cell = it->second;
        it = m_liveCells.erase(it);
        recycle(cell.get());
    }
    for (ssize_t idx = 0; idx < getNumberOfRows(); ++idx) {
        if (visible(idx) && m_liveCells.count(idx) == 0) {
            if (TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx)) {
                placeCell(cell, idx);
            }
        }
    }
    m_updating = false;
}

void TableView::placeCell(TableViewCell* cell, ssize_t idx)
{
    m_freeCells.eraseObject(cell);
    cell->setIdx(idx);
    cell->setPosition(rowRect(idx).origin);
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) {
            cell->removeFromParentAndCleanup(false);
        }
        getContainer()->addChild(cell);
    }
    m_liveCells[idx].reset(cell);
}

void TableView::recycle(TableViewCell* cell)
{
    if (m_tableDelegate) {
        m_tableDelegate->tableCellWillRecycle(this, cell);
    }
    m_freeCells.pushBack(cell);
    if (cell->getParent()) {
        cell->removeFromParentAndCleanup(false);
    }
    cell->reset();
}

TableViewCell* TableView::dequeueCell()
{
    if (m_freeCells.empty()) {
        return nullptr;
    }
    TableViewCell* cell = m_freeCells.back();
    cell->retain();
    cell->autorelease();
    m_freeCells.popBack();
    return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const
{
    auto it = m_liveCells.find(idx);
    return it == m_liveCells.end() ? nullptr : it->second.get();
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    if (!m_dataSource || idx < 0 || idx >= getNumberOfRows()) {
        return;
    }
    if (RefPtr<TableViewCell> old(cellAtIndex(idx)); old) {
        m_liveCells.erase(idx);
        recycle(old.get());
    }
    if (TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx)) {
        placeCell(cell, idx);
    }
}

std::vector<ssize_t> TableView::getLiveRows() const
{
    std::vector<ssize_t> rows;
    for (const auto& [idx, cell] : m_liveCells) {
        rows.push_back(idx);
    }
    return rows;
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<TableView> keep(this);
    const bool tap =
        getDragDistance() <= kTouchSlop && touch->getLocation().distance(touch->getStartLocation()) <= kTouchSlop;
    DelegateScrollView::onTouchEnded(touch, event);
    if (!tap || !isEnabled() || !containsWorldPoint(touch->getLocation())) {
        return;
    }
    const ssize_t row = rowAtWorldPoint(touch->getLocation());
    TableViewCell* cell = cellAtIndex(row);
    if (!cell) {
        return;
    }
    ++m_touchedCount;
    m_lastTouchedRow = row;
    if (m_tableDelegate) {
        RefPtr<TableViewCell> keepCell(cell);
        m_tableDelegate->tableCellTouched(this, cell);
    }
}

} // namespace engine
