/*
 * These tests drive a strip of four pages, each as large as the view, by scrollToPage, by drags
 * and by the test hook. They check which page shows and when the turn is reported. The fixture's
 * handler notes the page index at the moment the event arrives, so the log tells delivery apart
 * from scrolling. A scroll from code reports in the next frame, and the hook reports within its
 * own call.
 */
#include "WidgetFixture.h"

#include "engine/Button.h"
#include "engine/InputHooks.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/PageView.h"

#include <gtest/gtest.h>

using engine::Layout;
using engine::PageView;
using engine::Size;
using engine::Vec2;
using testing_support::Harness;

namespace {

class PageViewTest : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the view is added to m_Scene at the end of this
        // one.
        WidgetTest::SetUp();
        m_View = PageView::create();
        m_View->setContentSize(Size(400, 200));
        m_View->setPosition(100, 400); // spans x 100..500
        for (int i = 0; i < 4; ++i) {
            Layout* page = Layout::create();
            page->setContentSize(Size(400, 200));
            m_View->addPage(page);
        }
        m_View->addEventListener([this](engine::Ref*, PageView::EventType) {
            m_Heard.push_back("turn to " + std::to_string(m_View->getCurrentPageIndex()));
        });
        m_Scene->addChild(m_View);
    }
    PageView* m_View = nullptr;
};

TEST_F(PageViewTest, ScrollToPageShowsAtOnceAndReportsTheTurnInTheNextFrame)
{
    // The game scrolls while it builds the strip; its handler reads nodes made after the call.
    engine::Label* caption = nullptr;
    // The caption is null until after the scrolls, so an event sent from inside scrollToPage would
    // fail the assertion.
    m_View->addEventListener([&](engine::Ref*, PageView::EventType) {
        ASSERT_NE(caption, nullptr);
        caption->setString("deck " + std::to_string(m_View->getCurrentPageIndex() + 1));
    });
    m_View->scrollToPage(2);
    EXPECT_EQ(m_View->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(m_View->getPage(2)->getPositionX(), 0) << "page 2 fills the view";
    // With four pages, 9 becomes index 3. The handler runs after both scrolls and reads the index
    // then, so it writes "deck 4" and not "deck 3".
    m_View->scrollToPage(9); // clamped; still one event
    caption = engine::Label::createWithSystemFont("", "MTLmr3m", 18);
    m_Scene->addChild(caption);
    Harness::tick();
    EXPECT_EQ(caption->getString(), "deck 4");
    // Emptied so that a second, late event would show as new text.
    caption->setString("");
    Harness::tick(3);
    EXPECT_EQ(caption->getString(), "") << "one event per scroll";
    m_View->scrollToPage(3); // the page already shown still reports a turn
    Harness::tick();
    EXPECT_EQ(caption->getString(), "deck 4");
}

TEST_F(PageViewTest, SwipesTurnOnePageWhenLongEnough)
{
    // Each swipe starts from the page the last one left. A drag of 140 out of 400 turns the page,
    // while one of 80 does not but still reports page 1. A drag of 370 turns only one page.
    const struct {
        const char* what;
        float from, to;
        std::vector<std::string> heard;
    } swipes[] = {
        {"a third to the left", 400, 260, {"turn to 1"}},        {"a fifth to the left", 400, 320, {"turn to 1"}},
        {"back to the right", 200, 350, {"turn to 0"}},          {"right at the first page", 200, 450, {"turn to 0"}},
        {"long to the left turns one", 480, 110, {"turn to 1"}},
    };
    for (const auto& swipe : swipes) {
        m_Heard.clear();
        Harness::drag(Vec2(swipe.from, 500), Vec2(swipe.to, 500), 2);
        EXPECT_EQ(m_Heard, swipe.heard) << swipe.what;
    }
    m_Heard.clear();
    Harness::tapAt(Vec2(300, 500));
    EXPECT_TRUE(m_Heard.empty()) << "a tap turns nothing";

    // A swipe that begins on a hero block of the page still turns it.
    auto* block = engine::Button::create();
    block->setContentSize(Size(120, 120));
    // Together with the view's position this is (300, 500) in the world, the point where the next
    // drag begins.
    block->setPosition(200, 100);
    int blockTaps = 0;
    block->addTouchEventListener([&](engine::Ref*, engine::Widget::TouchEventType type) {
        // Counts only touches that end on the block, so a drag taken over by the page view must
        // not finish as a tap.
        blockTaps += type == engine::Widget::TouchEventType::ENDED;
    });
    m_View->getPage(1)->addChild(block);
    Harness::drag(Vec2(300, 500), Vec2(100, 500), 3); // the page follows once the slop is passed
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"turn to 2"}));
    EXPECT_EQ(blockTaps, 0);
    // The drag left page 2 showing, so the block's page is brought back before the block is
    // tapped.
    m_View->scrollToPage(1);
    Harness::tick();
    EXPECT_TRUE(m_Driver.tapNode(block, "block"));
    EXPECT_EQ(blockTaps, 1);
    EXPECT_FLOAT_EQ(m_View->getPage(1)->getPositionX(), 0);
}

TEST_F(PageViewTest, TheTurnHookReportsAtOnceAndRemovingPagesResets)
{
    ASSERT_TRUE(engine::InputHooks::turnPage(m_View, 3));
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"turn to 3"}));
    m_View->removeAllPages();
    // The index returns from 3 to 0, so it does not point past the emptied strip.
    EXPECT_EQ(m_View->getCurrentPageIndex(), 0);
    EXPECT_EQ(m_View->getChildrenCount(), 0u);
    EXPECT_FALSE(engine::InputHooks::turnPage(m_View, 1)) << "no pages";
}

} // namespace
