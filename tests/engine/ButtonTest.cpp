/*
 * Checks a button by sending touches through the director and comparing the events its listener
 * hears, the picture it shows and its scales. The fixture registers the pictures, builds the
 * button from them and adds a listener that writes event names into m_Heard. A touch is followed
 * by a tick so that its effect can be read on the next line. Both tests walk through a table with
 * a single button, so each row has to set the state it depends on.
 */
#include "WidgetFixture.h"

#include "engine/Button.h"
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Button;
using engine::Director;
using engine::Event;
using engine::Vec2;
using engine::Widget;
using testing_support::Harness;

namespace {

const char* name(Widget::TouchEventType type)
{
    // The order must match the values of TouchEventType, because the value is used as an index
    // without a check.
    static const char* names[] = {"began", "moved", "ended", "cancelled"};
    return names[static_cast<int>(type)];
}

class ButtonTest : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The pictures have to be registered before the button is created, since PLIST makes it
        // look them up as frames by name.
        addFrame("btn_off.png", 100, 40);
        addFrame("btn_on.png", 100, 40);
        addFrame("btn_dis.png", 100, 40);
        m_Button = Button::create("btn_off.png", "btn_on.png", "btn_dis.png", engine::TextureResType::PLIST);
        m_Button->setPosition(200, 300); // spans x 150..250, y 280..320
        m_Button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            // An event from a wrong sender is stored as "?", so it makes the comparison fail
            // instead of passing unnoticed.
            m_Heard.push_back(sender == m_Button ? name(type) : "?");
        });
        m_Scene->addChild(m_Button);
    }
    static void touch(Event::TouchPhase phase, float x, float y)
    {
        Director::getInstance()->injectTouch(phase, x, y);
        Harness::tick();
    }

    Button* m_Button = nullptr;
};

// A touch that starts on the button ends in exactly one "ended" or "cancelled", and one that never
// starts there is not heard at all. Lifting outside counts as cancelled, as does disabling the
// button while it is held, even though the finger then lifts inside. The miss at x = 260 lies just
// past the right edge at 250; with scale 2 the button spans 100..300, so 290 hits.
TEST_F(ButtonTest, TheGameHearsTheFourTouchTypesAsAFingerGivesThem)
{
    using P = Event::TouchPhase;
    const struct {
        const char* what;
        std::function<void(Button*)> setUp;
        std::function<void(Button*)> gesture;
        std::vector<std::string> heard;
    } cases[] = {
        {"tap", nullptr, [](Button*) { Harness::tapAt(Vec2(200, 300)); }, {"began", "ended"}},
        {"lift outside",
         nullptr,
         [](Button* b) {
             touch(P::Began, 200, 300);
             touch(P::Moved, 400, 300);
             EXPECT_FALSE(b->isHighlighted()) << "the finger left it";
             touch(P::Ended, 400, 300);
         },
         {"began", "moved", "cancelled"}},
        {"cancelled",
         nullptr,
         [](Button*) { touch(P::Began, 160, 290), touch(P::Cancelled, 160, 290); },
         {"began", "cancelled"}},
        {"disabled while held",
         nullptr,
         [](Button* b) {
             touch(P::Began, 200, 300);
             b->setEnabled(false);
             touch(P::Ended, 200, 300);
         },
         {"began", "cancelled"}},
        {"miss", nullptr, [](Button*) { Harness::tapAt(Vec2(260, 300)); }, {}},
        {"disabled", [](Button* b) { b->setEnabled(false); }, [](Button*) { Harness::tapAt(Vec2(200, 300)); }, {}},
        {"touch off",
         [](Button* b) { b->setTouchEnabled(false); },
         [](Button*) { Harness::tapAt(Vec2(200, 300)); },
         {}},
        {"hidden", [](Button* b) { b->setVisible(false); }, [](Button*) { Harness::tapAt(Vec2(200, 300)); }, {}},
        {"dimmed stays touchable",
         [](Button* b) { b->setBright(false); },
         [](Button*) { Harness::tapAt(Vec2(200, 300)); },
         {"began", "ended"}},
        {"scaled by the game",
         [](Button* b) { b->setScale(2); },
         [](Button*) { Harness::tapAt(Vec2(290, 300)); },
         {"began", "ended"}},
    };
    for (const auto& c : cases) {
        // The previous row may have left the button disabled, hidden, dimmed or scaled, so all of
        // it is undone before the row's own set-up.
        m_Button->setEnabled(true);
        m_Button->setTouchEnabled(true);
        m_Button->setVisible(true);
        m_Button->setBright(true);
        m_Button->setScale(1);
        m_Heard.clear();
        // Rows that need no set-up hold nullptr, and calling an empty std::function would throw.
        if (c.setUp)
            c.setUp(m_Button);
        c.gesture(m_Button);
        EXPECT_EQ(m_Heard, c.heard) << c.what;
        // However the touch ended, and even if it never began, the button must not stay
        // highlighted.
        EXPECT_FALSE(m_Button->isHighlighted()) << c.what;
    }
}

// The press zoom goes to the renderer's scale only: held, that reads 1.1 while getScale() stays at
// the 1.05 set by the game. Dimming wins over pressing, so a dimmed button that is held keeps the
// disabled picture and does not zoom.
TEST_F(ButtonTest, ShownPictureFollowsTheStateAndPressZoomLeavesTheGamesScale)
{
    m_Button->setPressedActionEnabled(true);
    m_Button->setScale(1.05f);
    EXPECT_EQ(m_Button->getContentSize(), engine::Size(100, 40));
    const struct {
        const char* what;
        bool enabled, bright, held;
        const char* shown;
        float rendererScale;
    } cases[] = {
        {"normal", true, true, false, "btn_off.png", 1},          {"held", true, true, true, "btn_on.png", 1.1f},
        {"disabled", false, true, false, "btn_dis.png", 1},       {"dimmed", true, false, false, "btn_dis.png", 1},
        {"dimmed and held", true, false, true, "btn_dis.png", 1},
    };
    for (const auto& c : cases) {
        m_Button->setEnabled(c.enabled);
        m_Button->setBright(c.bright);
        if (c.held) {
            Director::getInstance()->injectTouch(Event::TouchPhase::Began, 200, 300);
            Harness::tick();
        }
        EXPECT_EQ(m_Button->getShownTextureName(), c.shown) << c.what;
        EXPECT_FLOAT_EQ(m_Button->getRendererScale(), c.rendererScale) << c.what;
        EXPECT_FLOAT_EQ(m_Button->getScale(), 1.05f) << c.what;
        // Lifts the finger again, or the next row would start with the button still held.
        if (c.held) {
            Director::getInstance()->injectTouch(Event::TouchPhase::Ended, 200, 300);
            Harness::tick();
        }
    }
    // One picture for every state (locked buttons, per-frame swaps).
    m_Button->setEnabled(false);
    m_Button->loadTextures("btn_on.png", "", "");
    EXPECT_EQ(m_Button->getShownTextureName(), "btn_on.png");
}

} // namespace
