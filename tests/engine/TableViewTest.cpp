/*
 * Drives a table view and a plain delegate scroll view and checks which rows exist, where they lie
 * and what the game is told. One helper class plays both data source and delegate and counts the
 * calls it gets; the fixture shows it in a 300 x 350 table that is reloaded before each test.
 * Tests then set offsets, tap or drag, and compare live rows and counters. The offset is the y
 * position of the container inside the view: with 20 rows it runs from -1750 at the top to 0 at
 * the bottom.
 */
#include "WidgetFixture.h"

#include "engine/Button.h"
#include "engine/InputHooks.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TableView.h"

#include <gtest/gtest.h>

using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::Vec2;
using testing_support::Harness;

namespace {

// A game screen as data source and delegate: rows of 100 (row 3 is 200 high).
class Rows : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    // Tests change this and then call reloadData(), since the table learns of a new row count
    // through a reload.
    ssize_t count = 20;
    // Cells built from new against cells taken back from the table. Together they show whether
    // scrolling recycles.
    int made = 0;
    int reused = 0;
    // Row indexes in the order they were touched, read from the cell and not from its tag.
    std::vector<ssize_t> touched;
    int scrolled = 0;

    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    Size tableCellSizeForIndex(TableView*, ssize_t idx) override { return Size(300, idx == 3 ? 200 : 100); }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        // The table is asked for a freed cell first, and a new one is made only when it has none
        // to give.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            // A recycled cell still carries the label of its former row. Without this the labels
            // would pile up.
            cell->removeAllChildren();
        } else {
            cell = TableViewCell::create();
            ++made;
        }
        // The tag lets a test check that a recycled cell was filled again for its new row.
        cell->setTag(static_cast<int>(idx));
        cell->addChild(engine::Label::createWithSystemFont("row " + std::to_string(idx), "MTLmr3m", 20));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void scrollViewDidScroll(engine::DelegateScrollView*) override { ++scrolled; }
};

class TableViewTest : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_Table = TableView::create(&m_Rows, Size(300, 350));
        m_Table->setDelegate(&m_Rows);
        // The fill order is set before the reload below, which lays the rows out with row 0 at the
        // top.
        m_Table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        m_Table->setPosition(50, 100); // the view spans y 100..450
        m_Scene->addChild(m_Table);
        m_Table->reloadData();
    }
    TableView* m_Table = nullptr;
    // The table gets the address of this object as source and delegate, so it has to live as long
    // as the table may call it. As a fixture member it lasts for the whole test.
    Rows m_Rows;
};

TEST_F(TableViewTest, ReloadBuildsOnlyTheVisibleRowsTopDown)
{
    // 19 rows of 100 and one of 200 make 2100.
    EXPECT_EQ(m_Table->getContentSize(), Size(300, 2100));
    EXPECT_FLOAT_EQ(m_Table->getContentOffset().y, 350 - 2100) << "the top shows first";
    // The view shows 0 to 350 from the top. Rows 0 to 2 end at 300 and row 3 spans 300 to 500, so
    // it is live although only partly visible.
    EXPECT_EQ(m_Table->getLiveRows(), (std::vector<ssize_t>{0, 1, 2, 3}));
    // Positions are the lower left corner measured from the bottom of the content: 2100 - 100 =
    // 2000 for row 0, and 2100 - 500 = 1600 for row 3, as rows 0 to 3 take 500.
    EXPECT_EQ(m_Table->cellAtIndex(0)->getPosition(), Vec2(0, 2000));
    EXPECT_EQ(m_Table->cellAtIndex(3)->getPosition(), Vec2(0, 1600)) << "the tall row";
    EXPECT_EQ(m_Table->cellAtIndex(0)->getParent(), m_Table->getContainer());
}

TEST_F(TableViewTest, ScrollingRecyclesCellsAndTellsTheDelegate)
{
    const int made = m_Rows.made;
    // The band starts at 1750 + offset from the top: -1400 gives 350 to 700. Row 3 ends at 500,
    // rows 4 and 5 fill the rest, and row 6 begins exactly at 700 and is not live. At offset 0,
    // row 16 (1700 to 1800) is cut by the upper edge at 1750 and counts.
    const struct {
        float offsetY;
        std::vector<ssize_t> live;
    } stops[] = {
        {-1400, {3, 4, 5}},    // the band 350..700 from the top
        {0, {16, 17, 18, 19}}, // the bottom: 1750..2100
        {-1750, {0, 1, 2, 3}}, // back at the top
    };
    for (const auto& stop : stops) {
        const int scrolled = m_Rows.scrolled;
        ASSERT_TRUE(engine::InputHooks::setContentOffset(m_Table, Vec2(0, stop.offsetY)));
        EXPECT_EQ(m_Table->getLiveRows(), stop.live) << stop.offsetY;
        // One jump gives one scroll call, however many rows it passes.
        EXPECT_EQ(m_Rows.scrolled, scrolled + 1) << stop.offsetY;
        for (ssize_t row : stop.live)
            EXPECT_EQ(m_Table->cellAtIndex(row)->getTag(), row);
    }
    // No stop shows more than the four rows built by the first load, so those four cells are
    // enough.
    EXPECT_EQ(m_Rows.made, made + 0) << "every later row reused a freed cell";
    EXPECT_GT(m_Rows.reused, 0);

    // A reload with the same height keeps the offset; another height shows the top.
    m_Table->setContentOffset(Vec2(0, -1000));
    m_Table->reloadData();
    EXPECT_FLOAT_EQ(m_Table->getContentOffset().y, -1000);
    // Five rows make 4 x 100 + 200 = 600, so the top now lies at 350 - 600 = -250.
    m_Rows.count = 5;
    m_Table->reloadData();
    EXPECT_FLOAT_EQ(m_Table->getContentOffset().y, 350 - 600);
}

TEST_F(TableViewTest, TouchingACellReachesTheGameButADragOrAButtonInsideDoesNot)
{
    // Row 1 is touched through the test driver and row 2 through the input hook. Both ways must
    // end in the same delegate call.
    ASSERT_TRUE(m_Driver.tapNode(m_Table->cellAtIndex(1), "cell 1"));
    ASSERT_TRUE(engine::InputHooks::touchTableCell(m_Table, 2));
    EXPECT_EQ(m_Rows.touched, (std::vector<ssize_t>{1, 2}));

    // Only rows 0 to 3 are live at the top, so the hook has no cell to touch for row 15; it
    // reports false and logs the reason.
    EXPECT_FALSE(engine::InputHooks::touchTableCell(m_Table, 15));
    EXPECT_TRUE(engine::Log::contains("row 15 is not in view"));

    // Both points lie inside the table, which spans x 50 to 350 and y 100 to 450, so the drag
    // reaches it and the missing touch is not a miss.
    Harness::drag(Vec2(200, 300), Vec2(200, 360), 3);
    EXPECT_EQ(m_Rows.touched.size(), 2u) << "a drag scrolls, it touches nothing";
    EXPECT_NE(m_Table->getContentOffset().y, 350 - 2100);

    auto* button = engine::Button::create();
    // The button has the full size of the row and the same lower left corner, so a touch anywhere
    // on the row meets the button first.
    button->setContentSize(Size(300, 100));
    button->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_Table->cellAtIndex(2)->addChild(button);
    EXPECT_FALSE(engine::InputHooks::touchTableCell(m_Table, 2));
    EXPECT_EQ(m_Rows.touched.size(), 2u);
}

TEST_F(TableViewTest, ADelegateScrollViewPlacesItsContainerAsTheGameSays)
{
    auto* body = engine::Label::createWithSystemFont("a short notice", "MTLmr3m", 25);
    Rows delegate;
    auto* view = engine::DelegateScrollView::create(Size(400, 300), body);
    view->setDirection(engine::DelegateScrollView::Direction::VERTICAL);
    view->setDelegate(&delegate);
    m_Scene->addChild(view);
    EXPECT_EQ(view->getContainer(), body);
    EXPECT_EQ(view->getContentSize(), body->getContentSize());
    view->setContentOffset(Vec2(0, body->getContentSize().height)); // above the top: kept as given
    EXPECT_FLOAT_EQ(view->getContentOffset().y, body->getContentSize().height);
    // Setting the offset in code tells the delegate as well, once per call.
    EXPECT_EQ(delegate.scrolled, 1);
    ASSERT_TRUE(engine::InputHooks::setContentOffset(view, Vec2(0, 500)));
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0) << "the hook leaves what a drag can leave";
    // The delegate is a local of this test while the view stays in the scene, so the link is cut
    // before the local goes out of scope.
    view->setDelegate(nullptr);
}

} // namespace
