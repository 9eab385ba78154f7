/*
 * Checks a vertical scroll view through its container's offset, the events it reports and the
 * touches that reach its children. The fixture puts a view 300 high over content 1000 high, so the
 * offset runs from -700 at the top (300 - 1000) to 0 at the bottom. Tests move it by calls, by
 * touches or by the input hook, step frames where the movement takes time, and compare offset()
 * and the names collected in m_Heard. The expected numbers follow from the fixture's sizes and
 * position, so they have to change together.
 */
#include "WidgetFixture.h"

#include "engine/Button.h"
#include "engine/InputHooks.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"

#include <gtest/gtest.h>

using engine::ScrollView;
using engine::Size;
using engine::Vec2;
using testing_support::Harness;

namespace {

class ScrollViewTest : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_View = ScrollView::create();
        m_View->setDirection(ScrollView::Direction::VERTICAL);
        m_View->setContentSize(Size(400, 300));
        m_View->setInnerContainerSize(Size(400, 1000));
        m_View->setPosition(100, 200); // the view spans y 200..500
        m_View->addEventListener([this](engine::Ref*, ScrollView::EventType type) {
            // Indexed by the event's numeric value, so the names must stay in the order of
            // EventType.
            static const char* names[] = {"top",        "bottom",        "left",        "right",        "scrolling",
                                          "bounce-top", "bounce-bottom", "bounce-left", "bounce-right", "ended"};
            m_Heard.push_back(names[static_cast<int>(type)]);
        });
        m_Scene->addChild(m_View);
    }
    float offset() const { return m_View->getInnerContainerPosition().y; }

    ScrollView* m_View = nullptr;
};

TEST_F(ScrollViewTest, StartsAtTheTopKeepsItWhenResizedAndHoldsChildrenInItsContainer)
{
    EXPECT_FLOAT_EQ(offset(), -700);
    m_View->setInnerContainerPosition(Vec2(0, -600)); // 100 below the top
    // The distance to the top is kept, not the offset: the top is now 300 - 1500 = -1200, and 100
    // below it is -1100.
    m_View->setInnerContainerSize(Size(400, 1500));
    EXPECT_FLOAT_EQ(offset(), -1100) << "still 100 below the top";
    m_View->setInnerContainerSize(Size(400, 100));
    EXPECT_EQ(m_View->getInnerContainerSize(), Size(400, 300)) << "never smaller than the view";
    EXPECT_FLOAT_EQ(offset(), 0);

    auto* child = engine::Node::create();
    // The view passes the child on to its container together with order 7 and tag 42, and a lookup
    // by tag on the view still finds it.
    m_View->addChild(child, 7, 42);
    EXPECT_EQ(child->getParent(), m_View->getInnerContainer());
    EXPECT_EQ(m_View->getChildByTag(42), child);
    EXPECT_EQ(child->getLocalZOrder(), 7);
    m_View->removeAllChildren();
    EXPECT_EQ(m_View->getChildrenCount(), 0u);
    EXPECT_EQ(m_View->getInnerContainer()->getParent(), m_View) << "the container stays";
}

TEST_F(ScrollViewTest, ScrollToPercentMovesLinearlyOverItsTimeAndStopsAtTheEdge)
{
    // 0.1 s is six frames, so the 700 units pass at about 117 a frame and three frames lead to
    // -350.
    m_View->scrollToPercentVertical(108, 0.1f, false); // past 100: the bottom edge
    EXPECT_FLOAT_EQ(offset(), -700) << "nothing moves inside the call";
    Harness::tick(3);
    EXPECT_NEAR(offset(), -350, 1) << "half way after half the time";
    Harness::tick(3);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_FALSE(m_View->isAutoScrolling());
    // One scrolling event comes with each frame of movement, while the edge is reported once, on
    // arrival.
    EXPECT_EQ(std::count(m_Heard.begin(), m_Heard.end(), "scrolling"), 6);
    EXPECT_EQ(std::count(m_Heard.begin(), m_Heard.end(), "bottom"), 1);
    EXPECT_EQ(m_Heard.back(), "ended");
    EXPECT_FLOAT_EQ(m_View->getScrolledPercentVertical(), 100);
}

TEST_F(ScrollViewTest, DragsFollowTheFingerAndBounceOnlyWhenAllowed)
{
    // The drags start at -700. Inside the range the content moves as far as the finger, but
    // movement past an edge counts half: -200 at the top gives -800, and +900 would pass the
    // bottom by 200 and so ends at 100.
    const struct {
        bool bounce;
        float dragBy;
        float duringDrag;
        float afterRelease;
        const char* bounceEvent;
    } cases[] = {
        {false, 200, -500, -500, nullptr},  // up by 200: the content moves up
        {false, -200, -700, -700, nullptr}, // down at the top: stays
        {true, -200, -800, -700, "bounce-top"},
        {true, 900, 100, 0, "bounce-bottom"},
    };
    for (const auto& c : cases) {
        m_View->setBounceEnabled(c.bounce);
        m_View->jumpToTop();
        m_Heard.clear();
        auto* director = engine::Director::getInstance();
        director->injectTouch(engine::Event::TouchPhase::Began, 300, 350);
        director->injectTouch(engine::Event::TouchPhase::Moved, 300, 350 + c.dragBy);
        Harness::tick();
        EXPECT_FLOAT_EQ(offset(), c.duringDrag) << c.dragBy;
        director->injectTouch(engine::Event::TouchPhase::Ended, 300, 350 + c.dragBy);
        // Fifteen frames, a quarter of a second, are enough for content pulled past an edge to
        // return to it.
        Harness::tick(15);
        EXPECT_FLOAT_EQ(offset(), c.afterRelease) << c.dragBy;
        EXPECT_EQ(std::find(m_Heard.begin(), m_Heard.end(), c.bounceEvent ? c.bounceEvent : "") != m_Heard.end(),
                  c.bounceEvent != nullptr)
            << c.dragBy;
    }
}

TEST_F(ScrollViewTest, OnlyThePartInsideTheViewIsHitAndTheOffsetHookClamps)
{
    auto* button = engine::Button::create();
    button->setContentSize(Size(100, 50));
    // World y is 200 + 975 - 700 = 475, inside the view's 200..500; at offset 0 it becomes 1175.
    button->setPosition(200, 975); // near the content's top: in view at the start
    int taps = 0;
    button->addTouchEventListener([&taps](engine::Ref*, engine::Widget::TouchEventType type) {
        taps += type == engine::Widget::TouchEventType::ENDED;
    });
    m_View->addChild(button);
    EXPECT_TRUE(m_Driver.tapNode(button, "button"));
    m_View->setEnabled(false);
    EXPECT_FALSE(m_Driver.tryTap(button));
    EXPECT_TRUE(engine::Log::contains("disabled (an enclosing widget)"));
    // Touches the point directly, without the driver's check that just refused the button, so the
    // widgets themselves have to ignore it.
    Harness::tapAt(button->getWorldCenter());
    EXPECT_EQ(taps, 1) << "a disabled view's children ignore touches";
    m_View->setEnabled(true);
    ASSERT_TRUE(engine::InputHooks::setScrollOffset(m_View, 50)); // a drag cannot leave it above 0
    EXPECT_FLOAT_EQ(offset(), 0);
    // This is the whole list, so neither the set-up nor the taps before it reported any scrolling.
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"scrolling", "bottom"}));
    EXPECT_FALSE(m_Driver.tryTap(button)) << "scrolled out of the view";
    EXPECT_TRUE(engine::Log::contains("outside its scroll view"));
    Harness::tapAt(button->getWorldCenter());
    EXPECT_EQ(taps, 1) << "a finger there touches the screen outside the view";
}

TEST_F(ScrollViewTest, ADragAlongTheViewThatBeginsOnAChildScrollsItAndCancelsTheChild)
{
    auto* button = engine::Button::create();
    button->setContentSize(Size(200, 100));
    button->setPosition(200, 900); // world y 400 at the start
    std::vector<std::string> buttonHeard;
    button->addTouchEventListener([&](engine::Ref*, engine::Widget::TouchEventType type) {
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        buttonHeard.push_back(names[static_cast<int>(type)]);
    });
    m_View->addChild(button);
    auto* slider = engine::Slider::create();
    slider->setContentSize(Size(200, 20));
    slider->setPosition(200, 750); // world y 250
    m_View->addChild(slider);

    // The second drag moves 20 units a step: the first, to 420, only cancels the button, and the
    // next two scroll 40, from -700 to -660. On the slider, x 290 is 90 of 200 units from the left
    // edge at 200, which is 45 percent. The slider is not reset between rows, so rows placed after
    // its drag would have to expect 45 too.
    const struct {
        const char* what;
        Vec2 from, to;
        float offsetAfter;
        std::vector<std::string> buttonHeard;
        int sliderPercent;
    } drags[] = {
        {"a small wobble stays a tap", {300, 400}, {304, 406}, -700, {"began", "moved", "moved", "moved", "ended"}, 0},
        // The first move passes the slop: the view scrolls from there on.
        {"up along the view", {300, 400}, {300, 460}, -660, {"began", "cancelled"}, 0},
        {"across the slider", {210, 250}, {290, 252}, -700, {}, 45},
    };
    for (const auto& drag : drags) {
        m_View->jumpToTop();
        buttonHeard.clear();
        Harness::drag(drag.from, drag.to, 3);
        EXPECT_FLOAT_EQ(offset(), drag.offsetAfter) << drag.what;
        EXPECT_EQ(buttonHeard, drag.buttonHeard) << drag.what;
        EXPECT_EQ(slider->getPercent(), drag.sliderPercent) << drag.what;
    }
}

} // namespace
