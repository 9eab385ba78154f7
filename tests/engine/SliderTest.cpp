/*
 * Checks that a slider turns finger positions into percents, reports them to its listener and lets
 * a subclass see the phases of a touch. PhaseSlider notes the phase and hands the touch on to
 * Slider, and the fixture's listener stores the percent as text in m_Heard. The bar is 200 wide
 * and starts at x 100, so a percent is (x - 100) / 2. The last test covers the limits of the
 * slider and of LoadingBar.
 */
#include "WidgetFixture.h"

#include "engine/InputHooks.h"
#include "engine/LoadingBar.h"
#include "engine/Slider.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Slider;
using engine::Vec2;
using testing_support::Harness;

namespace {

// As a game subclass does: records the phase of the last touch and reports the value once
// more when the finger lifts.
class PhaseSlider : public Slider {
public:
    static PhaseSlider* create() { return engine::createAutoreleased<PhaseSlider>(); }
    // Last phase seen: 0 began, 1 moved, 2 ended, 3 cancelled; 4 means no touch so far.
    int phase = 4;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override
    {
        // Set before the base class decides, so a touch that it refuses still leaves phase 0, as
        // the tap off the bar shows.
        phase = 0;
        return Slider::onTouchBegan(touch, event);
    }
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override
    {
        phase = 1;
        Slider::onTouchMoved(touch, event);
    }
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override
    {
        phase = 2;
        Slider::onTouchEnded(touch, event);
        // Comes after the base handler, so the listener hears the final percent once more as the
        // last report.
        if (hasEventListener())
            percentChangedEvent();
    }
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override
    {
        phase = 3;
        Slider::onTouchCancelled(touch, event);
    }
};

class SliderTest : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        addFrame("bar.png", 200, 20);
        addFrame("ball.png", 30, 30);
        m_Slider = PhaseSlider::create();
        m_Slider->loadBarTexture("bar.png", engine::TextureResType::PLIST);
        m_Slider->loadSlidBallTextures("ball.png", "ball.png", "ball.png", engine::TextureResType::PLIST);
        m_Slider->loadProgressBarTexture("bar.png", engine::TextureResType::PLIST);
        m_Slider->setAnchorPoint(Vec2(0, 0.5f));
        m_Slider->setPosition(100, 500); // the bar spans x 100..300
        m_Slider->setPercent(50);
        m_Slider->addEventListener(
            [this](engine::Ref*, Slider::EventType) { m_Heard.push_back(std::to_string(m_Slider->getPercent())); });
        m_Scene->addChild(m_Slider);
    }
    PhaseSlider* m_Slider = nullptr;
};

TEST_F(SliderTest, FingerSetsThePercentAlongTheBarAndASubclassSeesEveryPhase)
{
    EXPECT_EQ(m_Slider->phase, 4) << "never touched";
    // Reports come from the touch down, from each move and from the extra call on lifting: the
    // first drag is at x 120, 200 and 280, giving 10, 50, 90 and 90 again. x 500 would be 200
    // percent and is held at 100. The slider carries its value from row to row, which is why the
    // tap off the bar still expects 100.
    const struct {
        const char* what;
        std::function<void()> gesture;
        int percent;
        std::vector<std::string> heard;
        int phase;
    } cases[] = {
        {"tap at a quarter", [] { Harness::tapAt(Vec2(150, 500)); }, 25, {"25", "25"}, 2},
        {"drag", [] { Harness::drag(Vec2(120, 500), Vec2(280, 505), 2); }, 90, {"10", "50", "90", "90"}, 2},
        {"drag past the end", [] { Harness::drag(Vec2(290, 500), Vec2(500, 500), 1); }, 100, {"95", "100", "100"}, 2},
        {"tap off the bar", [] { Harness::tapAt(Vec2(150, 530)); }, 100, {}, 0},
    };
    for (const auto& c : cases) {
        m_Heard.clear();
        c.gesture();
        EXPECT_EQ(m_Slider->getPercent(), c.percent) << c.what;
        EXPECT_EQ(m_Heard, c.heard) << c.what;
        EXPECT_EQ(m_Slider->phase, c.phase) << c.what;
    }
}

TEST_F(SliderTest, TheDragHookGoesThroughTheSubclassesHandlers)
{
    for (int percent : {0, 37, 100, 64}) {
        m_Heard.clear();
        ASSERT_TRUE(engine::InputHooks::dragSlider(m_Slider, percent));
        EXPECT_EQ(m_Slider->getPercent(), percent);
        EXPECT_EQ(m_Heard.back(), std::to_string(percent));
        EXPECT_EQ(m_Heard.size(), 3u) << "began, moved and the subclass's extra report";
        // Phase 2 shows that the hook ended its touch through the subclass's handler and did not
        // just set the percent.
        EXPECT_EQ(m_Slider->phase, 2);
    }
}

TEST_F(SliderTest, PercentsClampToTheirRange)
{
    auto* bar = engine::LoadingBar::create("bar.png", engine::TextureResType::PLIST, 10);
    EXPECT_EQ(bar->getContentSize(), engine::Size(200, 20));
    // The same input goes to both widgets, as a whole number for the slider and as a float for the
    // bar. They start at 50 and 10, so the first row has to move both to reach 0.
    const struct {
        float set;
        int slider;
        float bar;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {42, 42, 42}, {100, 100, 100}, {150, 100, 100}};
    for (const auto& c : cases) {
        m_Slider->setPercent(static_cast<int>(c.set));
        bar->setPercent(c.set);
        EXPECT_EQ(m_Slider->getPercent(), c.slider) << c.set;
        EXPECT_FLOAT_EQ(bar->getPercent(), c.bar) << c.set;
    }
}

} // namespace
