/*
 * Builds one screen holding a widget for each kind of input hook and checks that a hook acts only
 * where a finger could. SetUp places the widgets, points their callbacks at counters in m_Screen
 * and lists the hooks in a table. The first test runs that table against several ways of blocking
 * a target, expecting a refusal, a logged reason and an unchanged counter, then success once the
 * block is lifted. The others cover scene fades and which nodes count as covering a button.
 */
#include "WidgetFixture.h"

#include "engine/Button.h"
#include "engine/EditBox.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/InputHooks.h"
#include "engine/LayerColor.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/PageView.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/TableView.h"
#include "engine/TransitionFade.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using engine::Director;
using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::Widget;
using testing_support::Harness;
namespace hooks = engine::InputHooks;

namespace {

// Counts callbacks under string keys in heard, so one loop can check widgets with quite different
// listener types. Widgets hold its raw address and must be gone before it is.
struct Screen : engine::TableViewDataSource, engine::TableViewDelegate, engine::EditBoxDelegate {
    std::map<std::string, int> heard;
    // Three cells of height 50 fill the 150 high view, so cell 1, the one the hook touches, is in
    // sight without scrolling.
    ssize_t numberOfCellsInTableView(engine::TableView*) override { return 3; }
    Size tableCellSizeForIndex(engine::TableView*, ssize_t) override { return Size(200, 50); }
    engine::TableViewCell* tableCellAtIndex(engine::TableView*, ssize_t) override
    {
        return engine::TableViewCell::create();
    }
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override { ++heard["table"]; }
    void editBoxReturn(engine::EditBox*) override { ++heard["edit"]; }
};

// A modal layer as the game makes one: window-sized, swallowing every touch.
engine::LayerColor* addModalLayer(Node* parent)
{
    auto* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 180));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claims a touch wherever it lands. Together with swallowing, this keeps it from listeners
    // further down.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    // Order 100 puts the layer above the nodes these tests add, and its listener takes its
    // priority from that place in the scene graph.
    parent->addChild(layer, 100);
    return layer;
}

class InputHooksTest : public widget_test::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // A common parent lets a test hide all the targets through an ancestor, without touching
        // their own visible flags.
        m_Ui = Node::create();
        m_Scene->addChild(m_Ui);

        auto* button = place(engine::Button::create(), Vec2(100, 100));
        button->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            // The comparison adds 1 for ENDED and 0 for other events, so a full tap counts once.
            m_Screen.heard["button"] += type == Widget::TouchEventType::ENDED;
        });
        auto* slider = place(engine::Slider::create(), Vec2(300, 100));
        slider->addEventListener([this](engine::Ref*, engine::Slider::EventType) { ++m_Screen.heard["slider"]; });
        auto* scroll = place(engine::ScrollView::create(), Vec2(500, 100));
        scroll->setInnerContainerSize(Size(100, 500));
        scroll->addEventListener([this](engine::Ref*, engine::ScrollView::EventType) { ++m_Screen.heard["scroll"]; });
        auto* pages = place(engine::PageView::create(), Vec2(100, 300));
        // Two pages are needed because the page hook switches between index 0 and 1.
        pages->addPage(engine::Layout::create());
        pages->addPage(engine::Layout::create());
        pages->addEventListener([this](engine::Ref*, engine::PageView::EventType) { ++m_Screen.heard["page"]; });
        // The height of 60 does not last: place() resizes the box to 200 by 150 like the rest.
        auto* box = engine::EditBox::create(Size(200, 60), nullptr);
        box->setDelegate(&m_Screen);
        place(box, Vec2(300, 300));
        auto* table = engine::TableView::create(&m_Screen, Size(200, 150));
        table->setDelegate(&m_Screen);
        place(table, Vec2(400, 500));
        table->reloadData();
        auto* item = engine::MenuItem::create([this](engine::Ref*) { ++m_Screen.heard["menu"]; });
        item->setContentSize(Size(100, 60));
        item->setPosition(200, 800);
        auto* menu = engine::Menu::create(item);
        // With the menu at the origin, the item's (200, 800) is also its position in m_Ui.
        menu->setPosition(0, 0);
        m_Ui->addChild(menu);

        // The tap row must stay first, since a later test takes its button from index 0. Hooks run
        // many times on the same widgets, so the scroll and page rows work out their goal from the
        // present state: from offset -50 the scroll row asks for 0, and from 0 for -50.
        m_Hooks = {
            {"tap", button, [button] { return hooks::tap(button); }, "button"},
            {"fireButton", button, [button] { return hooks::fireButton(button, Widget::TouchEventType::ENDED); },
             "button"},
            {"dragSlider", slider, [slider] { return hooks::dragSlider(slider, 80); }, "slider"},
            {"setScrollOffset", scroll,
             [scroll] { return hooks::setScrollOffset(scroll, -50 - scroll->getInnerContainerPosition().y); },
             "scroll"},
            {"turnPage", pages, [pages] { return hooks::turnPage(pages, 1 - pages->getCurrentPageIndex()); }, "page"},
            {"typeInto", box, [box] { return hooks::typeInto(box, "Aria"); }, "edit"},
            {"touchTableCell", table, [table] { return hooks::touchTableCell(table, 1); }, "table"},
            {"activateMenuItem", item, [item] { return item->activateAsTap(); }, "menu"},
            {"ScreenDriver::tryTap", button, [this, button] { return m_Driver.tryTap(button); }, "button"},
        };
    }
    void TearDown() override
    {
        // After the fade test another scene is running and m_Scene may already be released, so it
        // is only touched while it is still the running one.
        if (Director::getInstance()->getRunningScene() == m_Scene)
            m_Scene->removeAllChildren(); // before the data source and delegates go
        WidgetTest::TearDown();
    }
    template <class T>
    T* place(T* widget, const Vec2& at)
    {
        // Replaces whatever size the widget was created with. The button at (100, 100) thus ends
        // at x 300, just where the slider starts.
        widget->setContentSize(Size(200, 150));
        widget->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT); // side by side, none over another
        widget->setPosition(at);
        m_Ui->addChild(widget);
        return widget;
    }

    // One row of the hook table: name is the text expected after "input refused: " in the log,
    // target is the node to block, run returns whether the hook acted, and callback is the key in
    // Screen::heard that must rise.
    struct Hook {
        const char* name;
        Node* target;
        std::function<bool()> run;
        const char* callback;
    };
    Node* m_Ui = nullptr;
    Screen m_Screen;
    std::vector<Hook> m_Hooks;
};

TEST_F(InputHooksTest, EveryHookRefusesWhatAFingerCouldNotReachAndSaysWhy)
{
    // Widget and MenuItem are reached by separate casts because Node is the only type the table
    // keeps. A node that is neither stays unchanged.
    auto setEnabled = [](Node* node, bool on) {
        if (auto* widget = dynamic_cast<Widget*>(node))
            widget->setEnabled(on);
        else if (auto* item = dynamic_cast<engine::MenuItem*>(node))
            item->setEnabled(on);
    };
    // Kept outside the table because the covering blocker creates the layer in one call and
    // removes it in the next, so its calls must come in pairs.
    engine::LayerColor* modal = nullptr;
    // Each why must appear in the log. "hidden" is listed twice, once for the target itself and
    // once for its parent.
    const struct {
        const char* why;
        std::function<void(Node*, bool)> block;
    } blockers[] = {
        {"hidden", [](Node* target, bool on) { target->setVisible(!on); }},
        {"hidden", [this](Node*, bool on) { m_Ui->setVisible(!on); }},
        {"disabled", [&](Node* target, bool on) { setEnabled(target, !on); }},
        {"covered by a swallowing listener",
         [&](Node*, bool on) {
             if (on) {
                 modal = addModalLayer(m_Scene);
                 modal->setVisible(false); // hidden modal layers still swallow
             } else {
                 modal->removeFromParent();
             }
         }},
    };
    for (const auto& hook : m_Hooks) {
        for (const auto& blocker : blockers) {
            // Without this, a reason logged by an earlier round could satisfy the checks below.
            engine::Log::clearCaptured();
            const int before = m_Screen.heard[hook.callback];
            blocker.block(hook.target, true);
            EXPECT_FALSE(hook.run()) << hook.name << " " << blocker.why;
            EXPECT_EQ(m_Screen.heard[hook.callback], before) << hook.name << " " << blocker.why;
            EXPECT_TRUE(engine::Log::contains(std::string("input refused: ") + hook.name)) << hook.name;
            EXPECT_TRUE(engine::Log::contains(blocker.why)) << hook.name << " " << blocker.why;
            blocker.block(hook.target, false);
            // Running the same hook again shows that the blocker alone caused the refusal.
            EXPECT_TRUE(hook.run()) << hook.name << " after " << blocker.why;
            // Only a rise is required, since one drag or scroll can raise several events and those
            // listeners count every type.
            EXPECT_GT(m_Screen.heard[hook.callback], before) << hook.name << " after " << blocker.why;
        }
    }
}

TEST_F(InputHooksTest, ATapDuringAFadeWaitsForItsEndAndATapUnderASwallowingLayerIsRefused)
{
    // The game's next screen fades in with its button.
    auto* next = engine::Scene::create();
    auto* button = engine::Button::create();
    button->setContentSize(Size(100, 60));
    button->setPosition(320, 568);
    int taps = 0;
    button->addTouchEventListener(
        [&](engine::Ref*, Widget::TouchEventType type) { taps += type == Widget::TouchEventType::ENDED; });
    next->addChild(button);
    Director::getInstance()->replaceScene(engine::TransitionFade::create(0.3f, next));
    Harness::tick();
    ASSERT_TRUE(Director::getInstance()->isTransitionRunning());

    EXPECT_FALSE(hooks::fireButton(button, Widget::TouchEventType::ENDED)) << "no frame passes inside a hook";
    EXPECT_TRUE(engine::Log::contains("a scene fade is running"));
    // Taken after the first tick. At 60 frames a second a 0.3 s fade lasts 18 frames, so a smaller
    // difference would mean the driver tapped too early.
    const uint64_t frame = Director::getInstance()->getTotalFrames();
    EXPECT_TRUE(m_Driver.tapNode(button, "button")) << "the driver waits the fade out";
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_GE(Director::getInstance()->getTotalFrames() - frame, 18u);

    // A yes/no popup opens over it: the finger lands on the popup's modal layer.
    addModalLayer(next);
    engine::Log::clearCaptured();
    EXPECT_FALSE(m_Driver.tryTap(button));
    EXPECT_TRUE(engine::Log::contains("covered by a swallowing listener"));
    // Sends the touch without asking a hook first, to confirm that the refusal matches what the
    // dispatcher really does.
    Harness::tapAt(button->getWorldCenter());
    EXPECT_EQ(taps, 1) << "a raw touch there is swallowed by the layer too";
}

TEST_F(InputHooksTest, OnlyWhatWouldClaimThePointCovers)
{
    auto* button = dynamic_cast<engine::Button*>(m_Hooks[0].target);
    // A non-swallowing layer on top, a menu whose item lies elsewhere and a widget whose touch
    // is off do not cover the button.
    auto* watcher = engine::EventListenerTouchOneByOne::create();
    int watched = 0;
    // Returns true, so the watcher claims the touch but, not being set to swallow, lets it travel
    // on to the button.
    watcher->onTouchBegan = [&watched](engine::Touch*, engine::Event*) { return ++watched > 0; };
    auto* top = Node::create();
    m_Scene->addChild(top, 50);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(watcher, top);
    auto* far = engine::MenuItem::create([](engine::Ref*) {});
    far->setContentSize(Size(50, 50));
    far->setPosition(600, 1000);
    auto* menu = engine::Menu::create(far);
    menu->setPosition(0, 0);
    top->addChild(menu);
    auto* shield = engine::Button::create();
    // Big enough to lie over the button's centre at (200, 175), so only the touch flag decides
    // whether it covers.
    shield->setContentSize(Size(400, 400));
    shield->setPosition(100, 100);
    shield->setTouchEnabled(false);
    top->addChild(shield);
    // An empty string means reachable.
    EXPECT_EQ(hooks::whyUnreachable(button), "");
    EXPECT_TRUE(hooks::tap(button));
    // One count after both calls: asking for the reason and tapping together delivered a single
    // touch.
    EXPECT_EQ(watched, 1);

    // The same widget as a touch shield (opacity 0, touch on) covers it.
    shield->setOpacity(0);
    shield->setTouchEnabled(true);
    // The shield was never given a tag, so the message shows the default, -1.
    EXPECT_EQ(hooks::whyUnreachable(button), "covered by a swallowing listener on tag=-1");
    EXPECT_FALSE(hooks::tap(button));
}

} // namespace
