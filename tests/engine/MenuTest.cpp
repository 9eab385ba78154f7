/*
 * Checks how menus turn touches into item callbacks, and how they lay their items out. Most touch
 * tests share one item under a moved and scaled parent, so that hits are decided in world space,
 * and its callback records the sender in m_Senders. Taps go through the Harness or are injected
 * phase by phase and delivered on a tick, while activateAsTap asks the item directly and must
 * agree with a real tap. The rest covers shared pictures, label and toggle items, and alignment.
 */
#include "VisualsFixture.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

using engine::Director;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Node;
using engine::Sprite;
using engine::Vec2;
using testing_support::Harness;

namespace {

class MenuTest : public visuals_test::VisualsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the pictures are written before any test creates
        // sprites from them.
        VisualsTest::SetUp();
        writePng("btn_off.png", 40, 20);
        writePng("btn_on.png", 40, 20);
        writePng("btn_dis.png", 40, 20);
        m_Scene = engine::Scene::create();
        // Touches reach only what hangs in the running scene, so it has to run before a test taps.
        Director::getInstance()->runWithScene(m_Scene);
    }

    // An item of 40 x 20 at (10, 10) in a menu at (0, 0) under a parent at (100, 200), scale 2.
    MenuItemSprite* buildScaledMenu()
    {
        m_Parent = Node::create();
        m_Parent->setPosition(100, 200);
        m_Parent->setScale(2);
        m_Scene->addChild(m_Parent);
        MenuItemSprite* item = MenuItemSprite::create(Sprite::create("btn_off.png"), Sprite::create("btn_on.png"),
                                                      Sprite::create("btn_dis.png"),
                                                      [this](engine::Ref* sender) { m_Senders.push_back(sender); });
        item->setPosition(10, 10);
        m_Menu = Menu::create(item);
        // A menu starts at the window centre, which would shift the item away from the expected
        // place.
        m_Menu->setPosition(0, 0);
        m_Parent->addChild(m_Menu);
        return item;
    }

    engine::Scene* m_Scene = nullptr;
    Node* m_Parent = nullptr;
    Menu* m_Menu = nullptr;
    // One entry for each callback run, so its size counts activations and its entries show which
    // item sent them.
    std::vector<engine::Ref*> m_Senders;
};

TEST_F(MenuTest, TapsHitInWorldSpaceThroughAScaledAndMovedParent)
{
    MenuItemSprite* item = buildScaledMenu();
    // The item spans x -10..30, y 0..20 in the menu; doubled and moved: x 80..160, y 200..240.
    const struct {
        Vec2 at;
        bool hits;
    } taps[] = {
        {{150, 235}, true}, // only inside once the scale is applied
        {{82, 202}, true},  {{165, 220}, false}, {{120, 245}, false}, {{30, 30}, false}, // the unscaled, unmoved place
    };
    for (const auto& tap : taps) {
        m_Senders.clear();
        Harness::tapAt(tap.at);
        EXPECT_EQ(m_Senders.size(), tap.hits ? 1u : 0u) << tap.at.x << "," << tap.at.y;
        // The guard keeps a failed hit from indexing an empty vector.
        if (tap.hits && !m_Senders.empty()) {
            EXPECT_EQ(m_Senders[0], item) << "the sender is the item";
        }
    }
    // The parent's scale affects where the item is hit, not the size it reports.
    EXPECT_EQ(item->getContentSize(), engine::Size(40, 20));
}

TEST_F(MenuTest, DisabledOrHiddenMenusAndItemsIgnoreTaps)
{
    MenuItemSprite* item = buildScaledMenu();
    // The item's centre: 100 + 2 x 10 = 120 and 200 + 2 x 10 = 220.
    const Vec2 onItem(120, 220);
    const struct {
        const char* what;
        // true applies the block and false lifts it again, so the rows do not affect one another.
        std::function<void(bool)> set;
    } blockers[] = {
        {"menu disabled", [&](bool on) { m_Menu->setEnabled(!on); }},
        {"item disabled", [&](bool on) { item->setEnabled(!on); }},
        {"menu hidden", [&](bool on) { m_Menu->setVisible(!on); }},
        {"item hidden", [&](bool on) { item->setVisible(!on); }},
        {"ancestor hidden", [&](bool on) { m_Parent->setVisible(!on); }},
    };
    for (const auto& blocker : blockers) {
        blocker.set(true);
        m_Senders.clear();
        Harness::tapAt(onItem);
        EXPECT_TRUE(m_Senders.empty()) << blocker.what;
        // The direct call must refuse under the same conditions as the touch before it.
        EXPECT_FALSE(item->activateAsTap()) << blocker.what;
        blocker.set(false);
        Harness::tapAt(onItem);
        // The list was cleared before the blocked attempts, so exactly one entry also proves that
        // neither of them ran the callback.
        EXPECT_EQ(m_Senders.size(), 1u) << "after " << blocker.what;
    }
    item->setEnabled(false);
    EXPECT_EQ(item->getShownImage(), item->getDisabledImage());
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, AClaimedTouchIsSwallowedAndAMissReachesListenersBelow)
{
    buildScaledMenu();
    int below = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    // The listener belongs to the scene, an ancestor of the menu, so the menu is offered each
    // touch first.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, m_Scene);

    Harness::tapAt(Vec2(120, 220));
    EXPECT_EQ(m_Senders.size(), 1u);
    EXPECT_EQ(below, 0);
    // Outside the item's world rectangle the menu does not claim the touch, although the menu
    // itself is as large as the window.
    Harness::tapAt(Vec2(400, 400));
    EXPECT_EQ(below, 1);
}

TEST_F(MenuTest, HoldingShowsThePressedPictureAndLiftingOutsideDoesNothing)
{
    MenuItemSprite* item = buildScaledMenu();
    auto* director = Director::getInstance();
    // Phases are injected one at a time so the state can be read while the finger is still down.
    director->injectTouch(engine::Event::TouchPhase::Began, 120, 220);
    Harness::tick();
    EXPECT_EQ(m_Menu->getSelectedItem(), item);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getShownImage(), item->getSelectedImage());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());

    // Leaving the item drops the pressed picture at once, before the finger lifts.
    director->injectTouch(engine::Event::TouchPhase::Moved, 300, 300);
    Harness::tick();
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    director->injectTouch(engine::Event::TouchPhase::Ended, 300, 300);
    Harness::tick();
    EXPECT_TRUE(m_Senders.empty());

    // Began on the item, ended elsewhere without a move in between.
    director->injectTouch(engine::Event::TouchPhase::Began, 120, 220);
    // Both phases are handled in the same tick and no move has cleared the selection, so the
    // release must check its own position.
    director->injectTouch(engine::Event::TouchPhase::Ended, 500, 900);
    Harness::tick();
    EXPECT_TRUE(m_Senders.empty());
    EXPECT_EQ(m_Menu->getSelectedItem(), nullptr);
}

TEST_F(MenuTest, OneNodeCanBeBothTheNormalAndTheSelectedPicture)
{
    Sprite* picture = Sprite::create("btn_off.png");
    engine::RefPtr<Sprite> keep(picture); // read after the item lets it go
    int taps = 0;
    MenuItemSprite* item = MenuItemSprite::create(picture, picture, [&](engine::Ref*) { ++taps; });
    ASSERT_NE(item, nullptr);
    Menu* menu = Menu::create(item);
    menu->setPosition(0, 0);
    item->setPosition(100, 100);
    m_Scene->addChild(menu);
    // Used in two roles, the picture is still added as a child only once.
    EXPECT_EQ(item->getChildrenCount(), 1u);
    item->selected();
    // Hiding the normal picture on press would also hide the selected one here, as they are the
    // same node.
    EXPECT_TRUE(picture->isVisible());
    item->unselected();
    EXPECT_TRUE(picture->isVisible());
    Harness::tapAt(Vec2(100, 100));
    EXPECT_EQ(taps, 1);

    // Swapping the normal picture keeps the shared one as the selected picture.
    Sprite* other = Sprite::create("btn_dis.png");
    // The old normal picture must not be detached, because it still serves as the selected one.
    // That leaves two children.
    item->setNormalImage(other);
    EXPECT_EQ(item->getSelectedImage(), picture);
    EXPECT_EQ(picture->getParent(), item);
    EXPECT_EQ(item->getChildrenCount(), 2u);
    // Now the picture has no role left, so the item lets it go.
    item->setSelectedImage(nullptr);
    EXPECT_EQ(picture->getParent(), nullptr);
    // A normal picture is required. The selected one may be null, as other tests here show.
    EXPECT_EQ(MenuItemSprite::create(nullptr, picture), nullptr);
}

TEST_F(MenuTest, TheActivateHookRunsTheCallbackOnlyWhenATapCould)
{
    MenuItemSprite* item = buildScaledMenu();
    EXPECT_TRUE(item->activateAsTap());
    EXPECT_EQ(m_Senders.size(), 1u);
    // The item does not stay pressed after an activation made without a touch.
    EXPECT_FALSE(item->isSelected());

    auto* loose = MenuItemSprite::create(Sprite::create("btn_off.png"), nullptr,
                                         [this](engine::Ref* s) { m_Senders.push_back(s); });
    EXPECT_FALSE(loose->activateAsTap()) << "not on stage";

    // A callback that removes its own menu is safe.
    item->setCallback([this](engine::Ref*) { m_Menu->removeFromParent(); });
    EXPECT_TRUE(item->activateAsTap());
    EXPECT_EQ(m_Menu->getParent(), nullptr);
    // The callback is still set, but the item is off the stage now, so it is refused like the
    // loose one.
    EXPECT_FALSE(item->activateAsTap());
}

TEST_F(MenuTest, PictureItemsFromFilesLabelItemsAndToggles)
{
    // A missing normal picture gives null even though the selected one exists.
    EXPECT_EQ(engine::MenuItemImage::create("absent.png", "btn_on.png"), nullptr);
    auto* image = engine::MenuItemImage::create("btn_off.png", "btn_on.png", "btn_dis.png");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->getDisabledImage(), nullptr);

    auto* text = engine::Label::createWithSystemFont("BACK", "MTLmr3m", 10);
    auto* labelItem = engine::MenuItemLabel::create(text);
    ASSERT_NE(labelItem, nullptr);
    // At 10 pt a character is 6 wide: "BACK" is 24 and "GO BACK" 42, so the item follows its
    // label.
    EXPECT_FLOAT_EQ(labelItem->getContentSize().width, 24);
    labelItem->setString("GO BACK");
    EXPECT_EQ(labelItem->getString(), "GO BACK");
    EXPECT_FLOAT_EQ(labelItem->getContentSize().width, 42);
    labelItem->setEnabled(false);
    // Disabling recolours the label itself, and enabling restores its earlier colour.
    EXPECT_EQ(text->getColor(), labelItem->getDisabledColor());
    labelItem->setEnabled(true);
    EXPECT_EQ(text->getColor(), engine::Color3B::WHITE);

    std::vector<unsigned> indices;
    auto* toggle = engine::MenuItemToggle::createWithCallback(
        [&](engine::Ref* sender) {
            indices.push_back(static_cast<engine::MenuItemToggle*>(sender)->getSelectedIndex());
        },
        {engine::MenuItemLabel::create(engine::Label::createWithSystemFont("ON", "MTLmr3m", 10)),
         engine::MenuItemLabel::create(engine::Label::createWithSystemFont("OFF", "MTLmr3m", 10))});
    ASSERT_NE(toggle, nullptr);
    Menu* menu = Menu::create(toggle);
    m_Scene->addChild(menu);
    EXPECT_TRUE(toggle->activateAsTap());
    EXPECT_TRUE(toggle->activateAsTap());
    // The index moves on before the callback runs, so the first activation reports 1 and the
    // second wraps round to 0.
    EXPECT_EQ(indices, (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(toggle->getChildrenCount(), 1u) << "only the selected sub-item is shown";
    // Back on "ON", 2 x 6 = 12 wide. "OFF" would give 18.
    EXPECT_FLOAT_EQ(toggle->getContentSize().width, 12);
}

TEST_F(MenuTest, MenusStartAtTheWindowCentreAndAlignRows)
{
    std::vector<MenuItem*> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(MenuItemSprite::create(Sprite::create("btn_off.png"), nullptr));
    }
    Menu* menu = Menu::createWithItems(items);
    // Half of a 640 by 1136 window.
    EXPECT_EQ(menu->getPosition(), Vec2(320, 568));
    EXPECT_EQ(menu->getContentSize(), Director::getInstance()->getWinSize());

    // The list gives the number of items in each row. The widest row is 40 + 10 + 40 = 90, so its
    // cells are 45 wide with centres 22.5 either side of zero.
    menu->alignItemsInColumns({2, 1}, 10);
    // Two rows of height 20 with 10 between: centres at y 15 and -15; the first row splits the
    // widest row's 90 into two cells.
    EXPECT_EQ(items[0]->getPosition(), Vec2(-22.5f, 15));
    EXPECT_EQ(items[1]->getPosition(), Vec2(22.5f, 15));
    EXPECT_EQ(items[2]->getPosition(), Vec2(0, -15));

    // Three heights of 20 and two gaps of 10 make 80, so the first centre is at 40 - 10 = 30. Each
    // call replaces the positions set before.
    menu->alignItemsVertically(10);
    EXPECT_EQ(items[0]->getPosition(), Vec2(0, 30));
    EXPECT_EQ(items[2]->getPosition(), Vec2(0, -30));

    // The same layouts across: two columns 40 wide with 10 between, centres at x -25 and 25; the
    // first column splits the tallest column's 50 into two cells, top first.
    menu->alignItemsInRows({2, 1}, 10);
    EXPECT_EQ(items[0]->getPosition(), Vec2(-25, 12.5f));
    EXPECT_EQ(items[1]->getPosition(), Vec2(-25, -12.5f));
    EXPECT_EQ(items[2]->getPosition(), Vec2(25, 0));

    // Three widths of 40 and two gaps of 10 make 140, so the first centre is at -70 + 20 = -50.
    menu->alignItemsHorizontally(10);
    EXPECT_EQ(items[0]->getPosition(), Vec2(-50, 0));
    EXPECT_EQ(items[2]->getPosition(), Vec2(50, 0));
}

} // namespace
