#pragma once

#include "engine/DelegateScrollView.h"
#include "engine/TableViewCell.h"

#include <map>
#include <vector>

namespace engine {

class TableView;

// Where a table view gets its rows. A row's size defaults to cellSizeForTable.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx);
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

// What the game hears from a table view beyond scrolling. Empty defaults.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

// A vertical list of rows over a delegate scroll view (vertical by default). Only the rows
// inside the view have cells: reloadData asks the row count and every row's size, sets the
// content size (view width x the rows' total height), and asks the data source for the cell of
// each visible row; scrolling asks for rows coming into view and moves cells that left it to
// the free list, where dequeueCell finds them (null when it is empty). A cell's position is
// its row's bottom-left corner; TOP_DOWN puts row 0 at the top, BOTTOM_UP at the bottom.
//
// Offset on reload: the first reload, and any reload that changes the content height, shows
// the top of the content; otherwise the offset is kept (clamped to the range).
//
// Touch: a touch that begins in the view and lifts within 10 points of where it began reports
// tableCellTouched for the row under the finger, if that row has a cell. The data source and
// the delegate are not retained.
class TableView : public DelegateScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

    void setDataSource(TableViewDataSource* dataSource) { m_DataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_DataSource; }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return m_TableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_FillOrder; }

    void reloadData();
    TableViewCell* dequeueCell();
    // The live cell of a row, or null when the row is out of view.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    void updateCellAtIndex(ssize_t idx);
    ssize_t getNumberOfRows() const { return static_cast<ssize_t>(m_RowStarts.size()); }
    // A row's rectangle in the container.
    Rect rowRect(ssize_t idx) const;
    // The row under a world point, or -1.
    ssize_t rowAtWorldPoint(const Vec2& worldPoint) const;
    // Rows that have a live cell, ascending.
    std::vector<ssize_t> getLiveRows() const;
    size_t getFreeCellCount() const { return m_FreeCells.size(); }

    // Test reads: how often a cell was reported touched, and the last row.
    int getTouchedCount() const { return m_TouchedCount; }
    ssize_t getLastTouchedRow() const { return m_LastTouchedRow; }

    void onTouchEnded(Touch* touch, Event* event) override;

    TableView() = default;

protected:
    void containerMoved() override;

private:
    void updateCells();
    void recycle(TableViewCell* cell);
    void placeCell(TableViewCell* cell, ssize_t idx);

    TableViewDataSource* m_DataSource = nullptr;
    TableViewDelegate* m_TableDelegate = nullptr;
    VerticalFillOrder m_FillOrder = VerticalFillOrder::BOTTOM_UP;
    std::vector<float> m_RowStarts; // total height of the rows before each row
    std::vector<float> m_RowHeights;
    std::map<ssize_t, RefPtr<TableViewCell>> m_LiveCells; // held: the game may remove one itself
    Vector<TableViewCell*> m_FreeCells;
    bool m_Reloaded = false;
    bool m_Updating = false;
    int m_TouchedCount = 0;
    ssize_t m_LastTouchedRow = -1;
};

} // namespace engine
