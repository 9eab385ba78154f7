// The debug overlay: its button, its menu and flags, the scrolling and the entries' actions.
#include "Debug/DebugFixture.h"

#include "Debug/DebugWidgets.h"
#include "Debug/HbdLayerDebugCheat.h"
#include "Debug/HbdLayerDebugEnemy.h"
#include "Debug/HbdLayerDebugHero.h"
#include "Debug/HbdLayerDebugItem.h"
#include "Debug/HbdLayerDebugQuest.h"
#include "Debug/HbdLayerDebugSocket.h"
#include "Debug/WebViewTest.h"
#include "Scene/HbdSceneBoot.h"

#include "engine/Event.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

using velorin::LayerDebugTop;

namespace {

// Works the debug overlay with taps, drags and the mouse wheel and checks what they change: the
// menu node, the flags in the player state, the remembered menu place and the running scene. The
// menu exists only while it is open, so the tests tap the debug button before they use menu() or
// entry(). Some effects arrive with the next frame, hence the driver steps between an input and
// its check. One test builds an overlay of its own and updates it by hand, to see the texts before
// any frame has run.
class LayerDebugTopTest : public DebugFixture {};

TEST_F(LayerDebugTopTest, TheButtonOpensTheMenuWithTheFlagTextsAndClosesItSaving)
{
    EXPECT_EQ(debugTop()->getDebugButton()->getNumberOfRunningActions(), 1u) << "the button blinks while closed";
    ASSERT_TRUE(tapDebugButton());
    ASSERT_TRUE(debugTop()->getIsMenuOpen());
    // Opening ends the blinking and restores full opacity; a blink stopped halfway could otherwise
    // leave the button faint.
    EXPECT_EQ(debugTop()->getDebugButton()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(debugTop()->getDebugButton()->getOpacity(), 255);
    ASSERT_NE(menu(), nullptr);
    for (int i = 0; i < LayerDebugTop::kEntryCount; ++i)
        ASSERT_NE(entry(i), nullptr) << i;
    // The flag labels have their texts from the first frame after opening.
    for (int e = LayerDebugTop::EntryStats; e <= LayerDebugTop::EntryPackageDownload; ++e)
        EXPECT_EQ(entryText(e), LayerDebugTop::getFlagText(e, false)) << e;

    ASSERT_TRUE(tapEntry(LayerDebugTop::EntryTitleSkip));
    EXPECT_TRUE(pd->getDebugFlag(1));
    // The overlay rewrites its entry texts in update, so the new state is readable one frame after
    // the tap.
    m_Driver.step();
    EXPECT_EQ(entryText(LayerDebugTop::EntryTitleSkip), "タイトル画面SKIP：ＯＮ");
    ASSERT_TRUE(tapEntry(LayerDebugTop::EntryStats));
    EXPECT_TRUE(pd->getDebugFlag(6));
    EXPECT_TRUE(engine::Director::getInstance()->isDisplayStats());

    // Picks a sort kind that differs from the current one (2 becomes 3, anything else becomes 2),
    // so the value found after the reload must come from the save.
    const int sortKind = pd->getMaterialSortKind() == 2 ? 3 : 2;
    pd->sortMaterial(sortKind);
    ASSERT_TRUE(tapDebugButton());
    EXPECT_FALSE(debugTop()->getIsMenuOpen());
    EXPECT_EQ(debugTop()->getOverlay(), nullptr);
    EXPECT_EQ(debugTop()->getDebugButton()->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(pd->getDebugFlag(1)) << "flags outlive the menu";
    // Drops the state held in memory so that load has to read the saved document. The old pd is
    // invalid afterwards and is fetched again before use.
    Playdata::deleteInstance();
    pd = Playdata::getInstance();
    ASSERT_TRUE(pd->load());
    EXPECT_EQ(pd->getMaterialSortKind(), sortKind) << "closing the menu saved the player state";
    EXPECT_FALSE(pd->getDebugFlag(1)) << "the save document holds no debug flags";
}

TEST_F(LayerDebugTopTest, EntryNineShowsItsOwnTextOnlyUntilTheFirstFrame)
{
    // Made apart from the fixture's overlay and not added to a scene, so no frame reaches it until
    // update is called below.
    velorin::LayerDebugTop* top = LayerDebugTop::create();
    top->viewTopMenu(true);
    auto* item = dynamic_cast<engine::MenuItemLabel*>(
        top->getOverlay()->getChildByTag(LayerDebugTop::kMenuTag)->getChildByTag(LayerDebugTop::kFirstItemTag + 9));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(item->getLabel())->getString(), "バトル画面表示");
    top->update(1.0f / 60);
    EXPECT_EQ(dynamic_cast<engine::Label*>(item->getLabel())->getString(), "バトル画面強制遷移：ＯＦＦ");
    top->viewTopMenu(false);
}

// The drags and wheel turns form one sequence, each starting from the place where the one before
// left the menu.
TEST_F(LayerDebugTopTest, DraggingPinsTheMenuAtItsLimitsAndTheLastFreePlaceReopens)
{
    ASSERT_TRUE(tapDebugButton());
    // How far the menu can move up until its lower end shows: a menu 1500 high on a screen of 1136
    // would give 364.
    const float limit = LayerDebugTop::kMenuHeight - engine::Director::getInstance()->getVisibleSize().height;
    // One whole touch from fromY to toY at x 20, then a frame; the menu is asked to move by toY -
    // fromY.
    auto drag = [this](float fromY, float toY) {
        m_Driver.touch(engine::Event::TouchPhase::Began, 20, fromY);
        m_Driver.touch(engine::Event::TouchPhase::Moved, 20, toY);
        m_Driver.touch(engine::Event::TouchPhase::Ended, 20, toY);
        m_Driver.step();
    };
    drag(600, 500);
    EXPECT_EQ(menu()->getPosition(), engine::Vec2(0, 0)) << "below the lower limit";
    drag(100, 100 + limit + 50);
    EXPECT_EQ(menu()->getPosition(), engine::Vec2(0, limit)) << "above the upper limit";
    EXPECT_EQ(LayerDebugTop::getSavedMenuPosition(), engine::Vec2(0, 0)) << "a pinned place is not kept";
    // A move of 50 - limit, starting at the upper limit, ends between the two limits. Such a free
    // place is the kind that is remembered.
    drag(limit + 100, 150);
    const engine::Vec2 free = menu()->getPosition();
    EXPECT_GT(free.y, 0);
    EXPECT_LT(free.y, limit);
    EXPECT_EQ(LayerDebugTop::getSavedMenuPosition(), free);

    engine::Director::getInstance()->injectMouseScroll(-1000);
    m_Driver.step();
    EXPECT_EQ(menu()->getPosition(), engine::Vec2(0, 0)) << "the wheel pins the same way";
    // Starts from the 0 the last turn pinned it to: 5 units of the wheel move the menu by 30, 6
    // for each unit.
    engine::Director::getInstance()->injectMouseScroll(5);
    m_Driver.step();
    EXPECT_EQ(menu()->getPosition(), engine::Vec2(0, 30));

    // Closes the menu and opens it again; the place reached with the wheel is remembered just like
    // a dragged one.
    ASSERT_TRUE(tapDebugButton());
    ASSERT_TRUE(tapDebugButton());
    EXPECT_EQ(menu()->getPosition(), engine::Vec2(0, 30)) << "reopened at the last free place";
}

// Which layer an entry opens on the debug layer.
template <class Layer>
bool opens(LayerDebugTop* top)
{
    // The first child of the wanted type decides: true only if it also has the z-order of the
    // sub-layers, false if there is no such child.
    for (engine::Node* child : top->getChildren())
        if (dynamic_cast<Layer*>(child) != nullptr)
            return child->getLocalZOrder() == LayerDebugTop::kSubLayerZ;
    return false;
}

TEST_F(LayerDebugTopTest, EntriesOpenTheirLayersAndBackClosesThem)
{
    ASSERT_TRUE(tapDebugButton());
    // The layer type is fixed in each instance of opens, so plain function pointers let one loop
    // check five different types.
    struct Case {
        int entry;
        bool (*opened)(LayerDebugTop*);
    };
    const Case cases[] = {
        {LayerDebugTop::EntryQuestMenu, &opens<velorin::LayerDebugQuest>},
        {LayerDebugTop::EntryItemMenu, &opens<velorin::LayerDebugItem>},
        {LayerDebugTop::EntryHeroMenu, &opens<velorin::LayerDebugHero>},
        {LayerDebugTop::EntryEnemyMenu, &opens<velorin::LayerDebugEnemy>},
        {LayerDebugTop::EntrySocketTest, &opens<velorin::LayerDebugSocket>},
    };
    for (const Case& c : cases) {
        // Compared again after BACK, to show that closing removes exactly what the entry added.
        const size_t before = debugTop()->getChildrenCount();
        ASSERT_TRUE(tapEntry(c.entry)) << c.entry;
        m_Driver.step();
        EXPECT_TRUE(c.opened(debugTop())) << c.entry;
        // The layer is modal: the menu below can no longer be tapped.
        EXPECT_FALSE(driver::ScreenDriver::reachable(entry(LayerDebugTop::EntryRestart))) << c.entry;
        // The layer just opened is taken to be the last child.
        engine::Node* layer = debugTop()->getChildren().at(debugTop()->getChildrenCount() - 1);
        engine::Node* back = layer->getChildByTag(velorin::debugtools::kBackMenuTag);
        ASSERT_NE(back, nullptr) << c.entry;
        // The tagged node is the container; the item that takes the tap is its first child.
        // Closing also uncovers the menu for the next case.
        ASSERT_TRUE(m_Driver.tapNode(back->getChildren().front(), "BACK")) << c.entry;
        m_Driver.step();
        EXPECT_EQ(debugTop()->getChildrenCount(), before) << c.entry;
    }
}

TEST_F(LayerDebugTopTest, DataResetRestartAndTheWebViewTest)
{
    ASSERT_TRUE(tapDebugButton());
    // Set beforehand so that the reset has a flag to clear.
    pd->setDebugFlag(2, true);
    const int resets = plays(15);
    ASSERT_TRUE(tapEntry(LayerDebugTop::EntryClearData));
    EXPECT_EQ(plays(15), resets + 1);
    EXPECT_FALSE(pd->getDebugFlag(2));
    EXPECT_EQ(pd->getDebugQuest(), 1);
    EXPECT_EQ(pd->getHeroNum(), 0);

    ASSERT_TRUE(tapEntry(LayerDebugTop::EntryWebViewTest));
    m_Driver.step();
    // Read after a step, because a pushed scene starts running with the next frame.
    engine::Scene* pushed = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(pushed, nullptr);
    EXPECT_NE(dynamic_cast<velorin::WebViewTestScene*>(pushed->getChildren().front()), nullptr);
    // The debug menu belongs to the scene below, which has to run again before its restart entry
    // can be tapped.
    engine::Director::getInstance()->popScene();
    m_Driver.step();

    ASSERT_TRUE(tapEntry(LayerDebugTop::EntryRestart));
    m_Driver.step();
    EXPECT_FALSE(engine::Director::getInstance()->isTransitionRunning()) << "no fade";
    EXPECT_EQ(m_Driver.screenName(), "SceneBoot");
}

} // namespace
