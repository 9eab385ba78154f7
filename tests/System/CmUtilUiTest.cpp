// The screen helpers of CmUtil (the button guards, the layout pieces, the text lookups, the
// flashes and the window actions), the scroll bar and the slider, frame by frame on the engine.

#include "System/HbdCommnUtility.h"
#include "System/ScrollBar.h"
#include "System/SliderEx.h"
#include "VelorinEngine/VleFixtures.h"
#include "support/Harness.h"

#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/InputHooks.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using testing_support::Harness;

namespace {

// Three different frames, so a test can tell by name which picture a button is showing.
const char* const kNormal = "commn_button_yes_off.png";
const char* const kPressed = "commn_button_yes_on.png";
const char* const kDisabled = "commn_button_no_off.png";

// Null and nodes that are not sprites give an empty name, so a missing picture fails the
// comparison instead of crashing the test.
std::string frameOf(const engine::Node* picture)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(picture);
    return sprite != nullptr ? sprite->getSpriteFrameName() : std::string();
}

// Counts the color layers directly under the node, which is how the flash and fade tests see that
// an overlay is present or gone. The node must not be null.
int overlays(const engine::Node* node)
{
    int count = 0;
    for (const engine::Node* child : node->getChildren())
        count += dynamic_cast<const engine::LayerColor*>(child) != nullptr ? 1 : 0;
    return count;
}

} // namespace

// Runs the helpers in a live scene with a small English text table of its own, so the lookups do
// not depend on the package's texts.
class CmUtilUiTest : public testing_support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_Texts = std::filesystem::temp_directory_path() / ("cmutil-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Texts / "en.lproj");
        // The temporary stream closes at the end of this statement, so the table is complete on
        // disk before anything reads it.
        std::ofstream(m_Texts / "en.lproj" / "Localizable.strings") << "\"hero_class_no3\" = \"Warrior\";\n";
        std::vector<std::string> paths = vletest::packageSearchPaths(vletest::packageRoot());
        // The test's folder goes in front of the package's paths, so its Localizable.strings is
        // found first.
        paths.insert(paths.begin(), m_Texts.string());
        engine::FileUtils::shared().setSearchPaths(paths);
        // An instance left by an earlier test could still hold texts from other paths. It is
        // dropped after the search paths are set so that the next lookup starts from them.
        Localization::deleteInstance();
        Localization::setLanguage(Localization::Language::English);
        velorinengine::VleManager::getInstance()->loadTexture("ui_commn");
        m_Scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_Scene);
    }
    void TearDown() override
    {
        // Language and search paths are global, so both are put back before the folder they point
        // to is removed.
        Localization::deleteInstance();
        Localization::setLanguage(Localization::Language::FromEnvironment);
        engine::FileUtils::shared().reset();
        std::filesystem::remove_all(m_Texts);
        EngineTest::TearDown();
    }

    // Adds a button that counts its presses and locks itself for half a second on each. The item
    // and its menu share tag 3, because the Swf helpers look up both by one tag.
    engine::MenuItemSprite* addButton()
    {
        auto* item = engine::MenuItemSprite::create(
            engine::Sprite::createWithSpriteFrameName(kNormal), engine::Sprite::createWithSpriteFrameName(kPressed),
            engine::Sprite::createWithSpriteFrameName(kDisabled), [this](engine::Ref* sender) {
                ++m_Presses;
                CmUtil::buttonLockFree(sender, 0.5f);
            });
        item->setTag(3);
        item->setPosition(320, 568);
        engine::Menu* menu = engine::Menu::create(item);
        // With the menu at the origin, the item's (320, 568) is also its place in the scene, the
        // middle of a 640 by 1136 screen.
        menu->setPosition(0, 0);
        m_Scene->addChild(menu, 0, 3);
        return item;
    }

    std::filesystem::path m_Texts;
    engine::Scene* m_Scene = nullptr;
    int m_Presses = 0;
};

// The double-tap guard: the second tap within 0.5 s does nothing and the button looks the same;
// afterwards it takes taps again with the pictures it had.
TEST_F(CmUtilUiTest, ButtonLockFreeIgnoresASecondTapAndKeepsTheLook)
{
    engine::MenuItemSprite* item = addButton();
    ASSERT_TRUE(m_Driver.tapNode(item, "item"));
    EXPECT_EQ(m_Presses, 1);
    EXPECT_FALSE(item->isEnabled());
    // A disabled item shows its disabled picture, so the lock has to put the normal one in that
    // place for as long as it lasts.
    EXPECT_EQ(frameOf(item->getShownImage()), kNormal) << "locked, it looks unchanged";
    Harness::tick(10);
    EXPECT_FALSE(m_Driver.tryTap(item)) << "a finger's second tap finds it disabled";
    EXPECT_EQ(m_Presses, 1);
    const uint64_t lockedUntil = m_Driver.frame();
    ASSERT_TRUE(m_Driver.runUntil([&] { return item->isEnabled(); }, 30, "the free"));
    // Half a second is 30 frames. The ten frames ticked before the count began and one more are
    // added back, and 29 allows the free to land one frame early. The limit of 30 in runUntil
    // bounds the other side.
    EXPECT_GE(static_cast<int>(m_Driver.frame() - lockedUntil) + 11, 29);
    EXPECT_EQ(frameOf(item->getNormalImage()), kNormal);
    // The free must bring the real disabled picture back, or a later plain disable would look like
    // an enabled button.
    EXPECT_EQ(frameOf(item->getDisabledImage()), kDisabled);
    ASSERT_TRUE(m_Driver.tapNode(item, "item"));
    EXPECT_EQ(m_Presses, 2);
}

TEST_F(CmUtilUiTest, ALockOfALockedButtonChangesNothingAndNullIsIgnored)
{
    engine::MenuItemSprite* item = addButton();
    CmUtil::buttonLock(item);
    // Locking again must not exchange the pictures a second time or save the borrowed one as the
    // original; the free below could then not restore kDisabled.
    CmUtil::buttonLock(item);
    EXPECT_EQ(frameOf(item->getShownImage()), kNormal) << "a second lock does not show the old disabled picture";
    CmUtil::buttonFree(item);
    // A free without a lock has nothing to restore and must leave the pictures as they are.
    CmUtil::buttonFree(item);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(frameOf(item->getNormalImage()), kNormal);
    EXPECT_EQ(frameOf(item->getDisabledImage()), kDisabled);

    // A delay of 0 schedules no free at all, and 60 frames are a full second of waiting. The
    // caller has to release such a button with buttonFree.
    CmUtil::buttonLockFree(item, 0);
    Harness::tick(60);
    EXPECT_FALSE(item->isEnabled()) << "no delay: it stays locked";

    // These calls have no result to check; the test passes if they return without touching the
    // null node.
    CmUtil::buttonLockFree(nullptr, 0.5f);
    CmUtil::buttonLock(nullptr);
    CmUtil::runSideLoopAction(nullptr);
    CmUtil::runOpenPopupWindowAction(nullptr, nullptr, nullptr);
    CmUtil::flashWindow(nullptr, engine::Color4B::WHITE);
    CmUtil::touchEnableThisOnly(nullptr);
    CmUtil::runSideLoopAction(item, 4);
    EXPECT_EQ(item->getNumberOfRunningActions(), 0u) << "an unknown direction does nothing";
}

TEST_F(CmUtilUiTest, SwfButtonHelpersFindTheItemOfTheMenuWithTheSameTag)
{
    engine::MenuItemSprite* item = addButton();
    EXPECT_EQ(CmUtil::getSwfConvBtn(m_Scene, 3), item);
    // The scene has no menu with tag 4, and the lookup reports that with null.
    EXPECT_EQ(CmUtil::getSwfConvBtn(m_Scene, 4), nullptr);
    CmUtil::disableSwfConvBtn(m_Scene, 3);
    EXPECT_FALSE(item->isEnabled());
    CmUtil::enableSwfConvBtn(m_Scene, 3);
    EXPECT_TRUE(item->isEnabled());
    // Exchanges the normal and the pressed picture, so the button looks pressed while at rest.
    CmUtil::chgSwfConvBtn(m_Scene, 3);
    EXPECT_EQ(frameOf(item->getNormalImage()), kPressed);
    EXPECT_EQ(frameOf(item->getSelectedImage()), kNormal);
}

TEST_F(CmUtilUiTest, RarityRowsAndTextLookups)
{
    // Rarity 3 of 5 gives five stars tagged by place from 0. Places 0 to 2 are yellow and the rest
    // gray, so the star at place 2 is yellow at x = 60 and the next is gray at x = 90.
    engine::Node* row = CmUtil::makeLayoutRare(3, 5);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->getChildrenCount(), 5u);
    for (int place = 0; place < 5; ++place) {
        const engine::Node* star = row->getChildByTag(place);
        ASSERT_NE(star, nullptr);
        EXPECT_FLOAT_EQ(star->getPositionX(), 30.0f * static_cast<float>(place));
        EXPECT_EQ(frameOf(star), place < 3 ? "commn_icon_staryellow.png" : "commn_icon_stargray.png");
    }
    // A rarity below 1 or above the maximum gives null rather than an empty row, so callers must
    // check before adding it.
    EXPECT_EQ(CmUtil::makeLayoutRare(0, 5), nullptr);
    EXPECT_EQ(CmUtil::makeLayoutRare(6, 5), nullptr);

    // The number is joined to the key as hero_class_no3, the one entry the fixture wrote. Numbers
    // below 1 return an empty text.
    EXPECT_EQ(CmUtil::getStrHeroClass(3), "Warrior");
    EXPECT_EQ(CmUtil::getStrHeroClass(0), "");
    EXPECT_EQ(CmUtil::getStrHeroClass(-2), "");
    EXPECT_EQ(CmUtil::getStrArmorType(4), "") << "a key no table holds";
}

// Durations in frames at 60 a second; the first step of an action counts no time, so an end
// can land one frame late.
TEST_F(CmUtilUiTest, FlashesAndTheFadeTakeTheirTimeAndLeaveNothingBehind)
{
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(640, 1136));
    // The node has to be in the running scene, since actions do not advance on a node outside it.
    m_Scene->addChild(node);

    CmUtil::flashWindow(node, engine::Color4B(255, 0, 0, 255), 2); // 0.5 + 2 x 0.55 = 1.6 s
    ASSERT_EQ(overlays(node), 1);
    // The flash lasts 1.6 s x 60 = 96 frames. It must still be there after 94 and be gone at most
    // 4 frames later, which leaves room for the late first step.
    Harness::tick(94);
    EXPECT_EQ(overlays(node), 1);
    ASSERT_TRUE(m_Driver.runUntil([&] { return overlays(node) == 0; }, 4, "the flash's end"));

    struct Case {
        bool withCallback;
        int frames; // 0.5 s, the hold, 0.1 s
    };
    // The hold depends on the callback: 48 frames are 0.5 + 0.2 + 0.1 s with one, and 54 frames
    // are 0.5 + 0.3 + 0.1 s without.
    for (const Case c : {Case{true, 48}, Case{false, 54}}) {
        SCOPED_TRACE(c.withCallback);
        bool called = false;
        CmUtil::fadeWindow(node, engine::Color4B::BLACK, 0.5f,
                           c.withCallback ? CmUtil::Callback([&] {
                               called = true;
                               EXPECT_EQ(overlays(node), 0) << "the overlay goes first";
                           })
                                          : CmUtil::Callback());
        Harness::tick(c.frames - 2);
        EXPECT_EQ(overlays(node), 1);
        ASSERT_TRUE(m_Driver.runUntil([&] { return overlays(node) == 0; }, 4, "the fade's end"));
        // No frame passes between the overlay's end and this check, so the callback has to run in
        // the same frame as the removal.
        EXPECT_EQ(called, c.withCallback);
    }
}

TEST_F(CmUtilUiTest, OpenPopupScalesTheWindowThenCallsAndGraysTheParentOutside)
{
    engine::Node* parent = engine::Node::create();
    parent->setContentSize(engine::Size(640, 1136));
    m_Scene->addChild(parent);
    engine::Node* window = engine::Node::create();
    parent->addChild(window);
    bool opened = false;
    CmUtil::runOpenPopupWindowAction(
        window, [&] { opened = true; }, parent);
    // The small scale is set by the call itself, before any frame is drawn, so the window does not
    // flash up at full size.
    EXPECT_FLOAT_EQ(window->getScale(), 0.001f);
    // The gray layer belongs to the parent, not to the window, so it is not scaled along with it.
    // Having no running action means that it stands at full strength from the start.
    engine::Node* gray = parent->getChildByTag(CmUtil::kGrayoutTag);
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->getLocalZOrder(), CmUtil::kGrayoutZ);
    EXPECT_EQ(gray->getNumberOfRunningActions(), 0u);
    // The callback must wait for the scaling to end: not within 16 frames, but at most 4 frames
    // after that.
    Harness::tick(16);
    EXPECT_FALSE(opened);
    ASSERT_TRUE(m_Driver.runUntil([&] { return opened; }, 4, "the open"));
    EXPECT_FLOAT_EQ(window->getScale(), 1.0f);

    bool first = false, second = false;
    // The second callback copies the first one's flag, so it turns true only if the first has
    // already run.
    CmUtil::runClosePopupWindowAction(
        window, [&] { first = true; }, [&] { second = first; });
    ASSERT_TRUE(m_Driver.runUntil([&] { return second; }, 21, "the close"));
    EXPECT_NEAR(window->getScale(), 0.001f, 1e-6);
    // The closed window is still a child at a tiny scale. Whoever closes it has to remove it, for
    // example in one of the callbacks.
    EXPECT_EQ(window->getParent(), parent) << "closing does not remove";
}

// The scroll bar's thumb against the view's offset, for both kinds of view.
TEST_F(CmUtilUiTest, ScrollBarFollowsTheOffsetAndStaysInItsTrack)
{
    // The thumb takes the view's share of the content: 400 x 400 / 1600 = 100. That leaves 400 -
    // 100 = 300 of travel for an offset range of 1600 - 400 = 1200.
    ScrollBar* bar = ScrollBar::create(400, 1600, engine::Vec2(600, 100), -1);
    ASSERT_NE(bar, nullptr);
    m_Scene->addChild(bar);
    const float range = 1200;
    EXPECT_FLOAT_EQ(bar->getThumbHeight(), 100);
    EXPECT_FLOAT_EQ(bar->getTravel(), 300);
    EXPECT_FLOAT_EQ(bar->getRange(), range);
    EXPECT_FLOAT_EQ(bar->getBarPosY(), 300) << "a negative start is the top";
    EXPECT_EQ(bar->getBarPosition(), ScrollBar::BarPositionTop);
    const engine::Node* thumb = bar->getChildByTag(ScrollBar::kTrackTag)->getChildByTag(ScrollBar::kThumbTag);
    // The thumb is placed at the bar position plus its own height, so the top of the track is 300
    // + 100 = 400.
    EXPECT_FLOAT_EQ(thumb->getPositionY(), 400);

    struct Case {
        bool widget;
        float offset;
        float v;
        int position;
    };
    // An offset of -2 moves the thumb by 2 x 300 / 1200 = 0.5. The widget path reports 0 and the
    // bottom for it, while the table path keeps 0.5 and counts it as the middle.
    const float half = -0.5f * range / 300; // v = 0.5
    // The offset is 0 at the bottom and -1200 at the top. The table cases at -2400 and +50 lie
    // outside that range and must be held at 300 and 0.
    const Case cases[] = {
        {true, -range, 300, ScrollBar::BarPositionTop},    {true, -range / 2, 150, ScrollBar::BarPositionMiddle},
        {true, 0, 0, ScrollBar::BarPositionBottom},        {true, half, 0, ScrollBar::BarPositionBottom},
        {false, half, 0.5f, ScrollBar::BarPositionMiddle}, {false, -2 * range, 300, ScrollBar::BarPositionTop},
        {false, 50, 0, ScrollBar::BarPositionBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.widget) + " " + std::to_string(c.offset));
        if (c.widget)
            bar->updateBarWidget(c.offset);
        else
            bar->updateBarTable(c.offset);
        EXPECT_FLOAT_EQ(bar->getBarPosY(), c.v);
        EXPECT_FLOAT_EQ(thumb->getPositionY(), c.v + 100);
        EXPECT_EQ(bar->getBarPosition(), c.position);
    }

    // A replacement bar from the old bar's position: the thumb stays where it was.
    bar->updateBarWidget(-range);
    // Passing 300 here is a real start position, unlike the negative start above, which stands for
    // the top.
    ScrollBar* again = ScrollBar::create(400, 1600, engine::Vec2(600, 100), bar->getBarPosY());
    EXPECT_FLOAT_EQ(again->getBarPosY(), 300);

    // Content no taller than the view: a full thumb that never moves.
    for (float content : {400.0f, 100.0f, 0.0f}) {
        ScrollBar* still = ScrollBar::create(400, content, engine::Vec2(0, 0), -1);
        ASSERT_NE(still, nullptr);
        EXPECT_FLOAT_EQ(still->getThumbHeight(), 400);
        still->updateBarTable(-300);
        EXPECT_FLOAT_EQ(still->getBarPosY(), 0);
    }
}

// The bar from a real widget scroll view's scroll callback, moved as a finger's drag leaves it.
TEST_F(CmUtilUiTest, ScrollBarFollowsAWidgetScrollViewThroughItsCallback)
{
    engine::ScrollView* view = engine::ScrollView::create();
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setContentSize(engine::Size(500, 400));
    view->setInnerContainerSize(engine::Size(500, 1600));
    view->setPosition(20, 100);
    m_Scene->addChild(view);
    ScrollBar* bar = ScrollBar::create(400, 1600, engine::Vec2(600, 100), -1);
    m_Scene->addChild(bar);
    // The listener reads bar and view by reference, so both variables must still exist whenever
    // the view scrolls.
    view->addEventListener([&](engine::Ref*, engine::ScrollView::EventType) { bar->updateBar(view); });

    // Half of the 1200 range gives half of the 300 travel.
    ASSERT_TRUE(engine::InputHooks::setScrollOffset(view, -600));
    EXPECT_FLOAT_EQ(bar->getBarPosY(), 150);
    EXPECT_EQ(bar->getBarPosition(), ScrollBar::BarPositionMiddle);
    ASSERT_TRUE(engine::InputHooks::setScrollOffset(view, 0));
    EXPECT_EQ(bar->getBarPosition(), ScrollBar::BarPositionBottom);
    // The view limits the offset to -1200 before the callback runs, so the bar receives a value
    // within its range.
    ASSERT_TRUE(engine::InputHooks::setScrollOffset(view, -5000)) << "clamped to the top";
    EXPECT_FLOAT_EQ(bar->getBarPosY(), 300);
    EXPECT_EQ(bar->getBarPosition(), ScrollBar::BarPositionTop);
}

// The slider's last touch phase and the extra report when the finger lifts.
TEST_F(CmUtilUiTest, SliderExRecordsTheLastPhaseAndReportsOnceMoreOnTheLift)
{
    SliderEx* slider = SliderEx::create();
    ASSERT_NE(slider, nullptr);
    // PLIST textures are taken from the sheet loaded in SetUp. They must be in place before the
    // first touch, because they give the bar and the ball their size.
    slider->loadBarTexture("commn_scrollbar_00.png", engine::TextureResType::PLIST);
    slider->loadSlidBallTextures("commn_icon_staryellow.png", "commn_icon_staryellow.png", "",
                                 engine::TextureResType::PLIST);
    slider->setPosition(320, 568);
    m_Scene->addChild(slider);
    EXPECT_EQ(slider->getTouchPhase(), SliderEx::TouchNone) << "never touched";

    // The listener writes into this vector by reference on every report, so it has to outlive the
    // slider's last touch.
    std::vector<int> reports;
    slider->addEventListener([&](engine::Ref*, engine::Slider::EventType) { reports.push_back(slider->getPercent()); });
    ASSERT_TRUE(engine::InputHooks::tap(slider)); // at the bar's middle
    EXPECT_EQ(slider->getTouchPhase(), SliderEx::TouchEnded);
    EXPECT_EQ(reports, (std::vector<int>{50, 50})) << "the began, then once more on the lift";

    reports.clear();
    ASSERT_TRUE(engine::InputHooks::dragSlider(slider, 80));
    EXPECT_EQ(slider->getTouchPhase(), SliderEx::TouchEnded);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 80);
    // A drag may report other values on the way, so the test counts just the reports of the final
    // value. Without the extra report on the lift there would be one.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 80), 2) << "the move and the lift";
}
