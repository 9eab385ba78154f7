/*
 * Keeps cells only for the rows that cross the view and reuses the others. reloadData measures the
 * rows into two parallel arrays, and updateCells compares those rows with the scroll offset, first
 * recycling cells that left and then asking the data source for missing ones. Later scrolling
 * reaches updateCells through containerMoved. A cell moves between the live map and the free list,
 * so code that takes it out of one must hold a reference until the other has it. Nothing shows
 * before the first reloadData.
 */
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
    table->m_DataSource = dataSource;
    if (!table->initWithViewSize(viewSize)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!DelegateScrollView::initWithViewSize(viewSize, container))
        return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    // The delegate is kept twice: here for cell events and in the base class for scroll events.
    m_TableDelegate = delegate;
    DelegateScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (order != m_FillOrder) {
        m_FillOrder = order;
        // Row positions depend on the order, so rows already laid out must be placed again.
        if (m_Reloaded)
            reloadData();
    }
}

Rect TableView::rowRect(ssize_t idx) const
{
    if (idx < 0 || idx >= getNumberOfRows())
        return Rect::ZERO;
    const auto row = static_cast<size_t>(idx);
    const float height = m_RowHeights[row];
    const float total = getContentSize().height;
    // With heights 40 and 60, TOP_DOWN puts row 0 at y = 100 - 0 - 40 = 60 and row 1 at 0;
    // BOTTOM_UP puts them at 0 and 40.
    const float y = m_FillOrder == VerticalFillOrder::TOP_DOWN ? total - m_RowStarts[row] - height : m_RowStarts[row];
    return Rect(0, y, getViewSize().width, height);
}

ssize_t TableView::rowAtWorldPoint(const Vec2& worldPoint) const
{
    const Vec2 local = getContainer()->convertToNodeSpace(worldPoint);
    for (ssize_t idx = 0; idx < getNumberOfRows(); ++idx) {
        const Rect rect = rowRect(idx);
        // Only y is compared. The upper edge is excluded, so a point on a shared border belongs to
        // the row above it, and a row of zero height never matches.
        if (local.y >= rect.origin.y && local.y < rect.origin.y + rect.size.height)
            return idx;
    }
    return -1;
}

void TableView::reloadData()
{
    RefPtr<TableView> keep(this);
    auto live = std::move(m_LiveCells);
    // A moved-from map has unspecified contents, so it is cleared before callbacks can look at it.
    // The local map keeps the cells alive while they are recycled.
    m_LiveCells.clear();
    for (auto& [idx, cell] : live)
        recycle(cell.get());
    m_RowStarts.clear();
    m_RowHeights.clear();
    const ssize_t count = m_DataSource ? std::max<ssize_t>(0, m_DataSource->numberOfCellsInTableView(this)) : 0;
    float total = 0;
    for (ssize_t idx = 0; idx < count; ++idx) {
        const float height = std::max(0.0f, m_DataSource->tableCellSizeForIndex(this, idx).height);
        m_RowStarts.push_back(total);
        m_RowHeights.push_back(height);
        total += height;
    }
    // Must be read before setContentSize overwrites the old height.
    const bool heightChanged = getContentSize().height != total;
    setContentSize(Size(getViewSize().width, total));
    const Vec2 offset =
        !m_Reloaded || heightChanged ? Vec2(0, minContainerOffset().y) : clampOffset(getContentOffset());
    // Set before the offset changes, because containerMoved ignores moves until then.
    m_Reloaded = true;
    if (offset == getContentOffset())
        updateCells();
    else
        setContentOffset(offset); // updates the cells
}

void TableView::containerMoved()
{
    if (m_Reloaded)
        updateCells();
}

void TableView::updateCells()
{
    if (m_Updating || !m_DataSource)
        return; // a data source that scrolls the table from tableCellAtIndex
    m_Updating = true;
    // The container's band inside the view.
    const float bottom = -getContentOffset().y;
    // An offset of -60 in a view 100 high gives the band 60 to 160; a row spanning 0 to 60 only
    // touches it and counts as out of view.
    const float top = bottom + getViewSize().height;
    auto visible = [this, bottom, top](ssize_t idx) {
        const Rect rect = rowRect(idx);
        return rect.size.height > 0 && rect.origin.y < top && rect.origin.y + rect.size.height > bottom;
    };
    for (auto it = m_LiveCells.begin(); it != m_LiveCells.end();) {
        if (visible(it->first)) {
            ++it;
            continue;
        }
        // Erasing the map entry drops its reference, so this one carries the cell into recycle.
        RefPtr<TableViewCell> cell = it->second;
        it = m_LiveCells.erase(it);
        recycle(cell.get());
    }
    for (ssize_t idx = 0; idx < getNumberOfRows(); ++idx) {
        if (visible(idx) && m_LiveCells.count(idx) == 0) {
            // A row for which the data source returns null stays without a cell and is asked for
            // again on the next pass.
            if (TableViewCell* cell = m_DataSource->tableCellAtIndex(this, idx))
                placeCell(cell, idx);
        }
    }
    m_Updating = false;
}

void TableView::placeCell(TableViewCell* cell, ssize_t idx)
{
    // The data source may hand back a cell that is still on the free list; left there, it could be
    // dequeued while in use.
    m_FreeCells.eraseObject(cell);
    cell->setIdx(idx);
    cell->setPosition(rowRect(idx).origin);
    if (cell->getParent() != getContainer()) {
        if (cell->getParent())
            cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    m_LiveCells[idx].reset(cell);
}

void TableView::recycle(TableViewCell* cell)
{
    // The delegate hears first, while the cell still has its row index; reset() clears that last.
    if (m_TableDelegate)
        m_TableDelegate->tableCellWillRecycle(this, cell);
    m_FreeCells.pushBack(cell);
    if (cell->getParent())
        cell->removeFromParentAndCleanup(false);
    cell->reset();
}

TableViewCell* TableView::dequeueCell()
{
    if (m_FreeCells.empty())
        return nullptr;
    TableViewCell* cell = m_FreeCells.back();
    // Keeps the cell alive for the caller once the free list lets go of it.
    cell->retain();
    cell->autorelease();
    m_FreeCells.popBack();
    return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const
{
    auto it = m_LiveCells.find(idx);
    return it == m_LiveCells.end() ? nullptr : it->second.get();
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    if (!m_DataSource || idx < 0 || idx >= getNumberOfRows())
        return;
    if (RefPtr<TableViewCell> old(cellAtIndex(idx)); old) {
        m_LiveCells.erase(idx);
        // Recycled before the data source is asked, so dequeueCell can return this same cell for
        // the new content.
        recycle(old.get());
    }
    if (TableViewCell* cell = m_DataSource->tableCellAtIndex(this, idx))
        placeCell(cell, idx);
}

std::vector<ssize_t> TableView::getLiveRows() const
{
    std::vector<ssize_t> rows;
    for (const auto& [idx, cell] : m_LiveCells)
        rows.push_back(idx);
    return rows;
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<TableView> keep(this);
    // Decided before the base class handles the lift, so the result rests on the drag distance as
    // it stood then.
    const bool tap =
        getDragDistance() <= kTouchSlop && touch->getLocation().distance(touch->getStartLocation()) <= kTouchSlop;
    DelegateScrollView::onTouchEnded(touch, event);
    if (!tap || !isEnabled() || !containsWorldPoint(touch->getLocation()))
        return;
    const ssize_t row = rowAtWorldPoint(touch->getLocation());
    // Row -1 is never a key of the live map, so a miss ends in the null check below.
    TableViewCell* cell = cellAtIndex(row);
    if (!cell)
        return;
    ++m_TouchedCount;
    m_LastTouchedRow = row;
    if (m_TableDelegate) {
        RefPtr<TableViewCell> keepCell(cell);
        m_TableDelegate->tableCellTouched(this, cell);
    }
}

} // namespace engine
