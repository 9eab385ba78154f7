/*
 * Checks dialogs from the description to the taps: DialogBuilder fills an SDialogInfo,
 * Dialog::create turns it into nodes, and the test adds the result to the scene. The builder's
 * output is checked directly for button positions and picture names, and the finished window for
 * its frame, face and text pieces. Taps then show which dialogs fire their callback and which let
 * a touch through to the button on the scene. Opening and closing run over several frames, so
 * tests tick the engine before looking at the result.
 */
#include "System/Dialog/HbdCustomText.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"

#include "../ContentFixture.h"
#include "../WindowTestSupport.h"

#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/RichElementText.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

using testing_support::Harness;

namespace {

class DialogTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        velorinengine::VleManager::getInstance()->loadTexture("ui_commn");
    }
    void TearDown() override
    {
        // The builder is a singleton that would otherwise live on into the next test. It goes
        // before the base class takes down the player state, texts and engine.
        DialogBuilder::deleteInstance();
        ContentTest::TearDown();
    }

    void addButtonBelow() { windowtest::addButtonBelow(scene, belowTaps); }

    // Returns the text pieces among the window's direct children, in child order. Only the first
    // piece of a chain carries kText, so the later lines cannot be found by tag.
    static std::vector<CustomText*> pieces(engine::Node* window)
    {
        std::vector<CustomText*> found;
        for (engine::Node* child : window->getChildren())
            if (auto* piece = dynamic_cast<CustomText*>(child))
                found.push_back(piece);
        return found;
    }
    static std::string shown(CustomText* piece) { return windowtest::shownText(piece); }

    int belowTaps = 0;
};

TEST_F(DialogTest, TalkWindowOfTheGuideFiresOnceAndKeepsTouchesFromTheScreen)
{
    addButtonBelow();
    int fired = 0;
    SDialogInfo info;
    const std::vector<int32_t> numbers = {12};
    DialogBuilder::getInstance()->makeNavigator(
        info, [&](engine::Touch*, engine::Event*) { ++fired; }, "story_quest4_1", false, 1, &numbers, CharKindPeople);
    Dialog* dialog = Dialog::create(info, dialogtag::kDialog);
    ASSERT_NE(dialog, nullptr);
    // The tag given here replaces the kDialog that create() set, so on the scene the dialog is
    // found as kTalkDialog.
    scene->addChild(dialog, 10, dialogtag::kTalkDialog);

    engine::Node* window = dialog->getWindowNode();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getPosition(), engine::Vec2(320, 185));
    EXPECT_EQ(window->getContentSize(), engine::Size(620, 120));
    auto* frame = dynamic_cast<engine::Scale9Sprite*>(window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getSpriteFrameName(), "commn_window_base.png");

    auto* face = dynamic_cast<engine::Sprite*>(window->getChildByTag(dialogtag::kFace));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getSpriteFrameName(), "people_no1_face_normal.png");
    // Positions of the parts are relative to the 620 x 120 window: y 60 is half its height, and
    // the next icon's x 590 is 30 short of the right edge.
    EXPECT_EQ(face->getPosition(), engine::Vec2(66, 60));
    engine::Node* next = window->getChildByTag(dialogtag::kNextIcon);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getPosition(), engine::Vec2(590, 30));
    auto* text = dynamic_cast<CustomText*>(window->getChildByTag(dialogtag::kText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getPosition(), engine::Vec2(-110, 72));
    EXPECT_EQ(shown(text), "Listen... the trees are whispering. Something woke up.");

    // The point lies far above the window, yet the first tap fires the callback, since a talk
    // window reacts to a touch anywhere. The second is swallowed without firing again. The same
    // point does reach the button on the scene when only a text panel is open, which gives the 0
    // below its meaning.
    Harness::tapAt({320, 600});
    Harness::tapAt({320, 600});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(belowTaps, 0);
}

TEST_F(DialogTest, MaintenanceMessageLoadsTheCommonPicturesItself)
{
    // Throws away the frames that SetUp loaded, to reproduce a state in which the common pictures
    // are absent.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    std::vector<SDialogBuildButtonInfo> none;
    SDialogInfo plain;
    DialogBuilder::getInstance()->makeButtonSimple(plain, none, "inapp_svr_mainte_msg", nullptr);
    Dialog* before = Dialog::create(plain, dialogtag::kDialog);
    EXPECT_EQ(dynamic_cast<engine::Scale9Sprite*>(before->getWindowNode()), nullptr); // no frame yet

    // The flag is the only difference from the first attempt: with the same key and no buttons,
    // the dialog now gets its frame, so the pictures must have been loaded along the way.
    Playdata::getInstance()->setIsMante(true);
    SDialogInfo info;
    DialogBuilder::getInstance()->makeButtonSimple(info, none, "inapp_svr_mainte_msg", nullptr);
    Dialog* dialog = Dialog::create(info, dialogtag::kDialog);
    auto* frame = dynamic_cast<engine::Scale9Sprite*>(dialog->getWindowNode());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getSpriteFrameName(), "commn_window_base.png");
    EXPECT_EQ(frame->getContentSize(), engine::Size(600, 180));
    EXPECT_EQ(shown(static_cast<CustomText*>(frame->getChildByTag(dialogtag::kText))),
              "The server is under maintenance. Please try again later. Tap to quit.");
}

TEST_F(DialogTest, SpeakersByKind)
{
    struct Case {
        ECharKind kind;
        int no;
        std::string face;
    };
    // The last two entries have no picture to offer: 4 is outside the known kinds, and hero 999
    // has no record. Both must yield an empty frame name and not an error.
    const std::vector<Case> cases = {
        {CharKindHero, 12, "hero_no12_face_normal.png"},
        {CharKindEnemy, 6, "enemy_no6_face_normal.png"},
        {CharKindPeople, 3, "people_no3_face_normal.png"},
        {static_cast<ECharKind>(4), 1, ""},
        {CharKindHero, 999, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        SDialogInfo info;
        DialogBuilder::getInstance()->makeNavigator(info, nullptr, "word_main_quest", true, c.no, nullptr, c.kind);
        // The face entry stays in the list even when its name is empty. The fourth argument, true
        // here, drops the next icon that the talk window test finds with false.
        EXPECT_EQ(info.images.size(), 1u); // no next icon
        EXPECT_EQ(info.images[0].frameName, c.face);
        Dialog* dialog = Dialog::create(info, dialogtag::kDialog);
        ASSERT_NE(dialog, nullptr);
        auto* face = dynamic_cast<engine::Sprite*>(dialog->getWindowNode()->getChildByTag(dialogtag::kFace));
        // An empty frame name produces no face sprite, while the dialog itself is still created.
        EXPECT_EQ(face != nullptr, !c.face.empty());
    }
}

TEST_F(DialogTest, LineBreaksChainPiecesThatKeepColourAndNumbers)
{
    SDialogInfo info;
    // The list is shared by the whole chain: heroName in the first line takes 5, which gives
    // Tobin, and num in the second line gets the 7 that is left.
    const std::vector<int32_t> numbers = {5, 7};
    DialogBuilder::getInstance()->makeTextOnly(info, "<heroName> and<red><br>still red <num><br>last", {100, 300},
                                               {400, 60}, &numbers, "MTLmr3m", 20);
    Dialog* dialog = Dialog::create(info, dialogtag::kDialog);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog);
    const std::vector<CustomText*> found = pieces(dialog->getWindowNode());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->getTag(), dialogtag::kText);
    EXPECT_EQ(found[1]->getTag(), engine::Node::INVALID_TAG);
    EXPECT_EQ(found[2]->getTag(), engine::Node::INVALID_TAG);
    EXPECT_EQ(found[0]->getPosition(), engine::Vec2(100, 300));
    // Each further line starts 25 lower than the one before: 300, 275, 250.
    EXPECT_EQ(found[1]->getPosition(), engine::Vec2(100, 275));
    EXPECT_EQ(found[2]->getPosition(), engine::Vec2(100, 250));
    EXPECT_EQ(shown(found[0]), "Tobin and");
    EXPECT_EQ(shown(found[1]), "still red 7");
    EXPECT_EQ(shown(found[2]), "last");
    // The red tag stands before the first break, so the colour has to be carried over twice to
    // reach the third line.
    EXPECT_EQ(found[1]->getRichText()->getElements().at(0)->getColor(), engine::Color3B(255, 80, 80));
    EXPECT_EQ(found[2]->getRichText()->getElements().at(0)->getColor(), engine::Color3B(255, 80, 80));
    EXPECT_EQ(found[0]->getRichText()->getContentSize(), engine::Size(400, 60));
    EXPECT_EQ(found[0]->getRichText()->getLine(), 1);
    // A piece longer than its box still wraps inside it.
    CustomText* wrapped =
        CustomText::create("a line of text far wider than its box", {120, 60}, "MTLmr3m", 20, engine::Color3B::WHITE);
    EXPECT_GT(wrapped->getRichText()->getLine(), 1);
    // Wrapping at the box width is not a line break in the markup: the text stays one piece, and
    // -1 says nothing is left for another.
    EXPECT_EQ(wrapped->getRemnantTextIndex(), -1);
    // A text panel is not modal.
    addButtonBelow();
    Harness::tapAt({320, 600});
    EXPECT_EQ(belowTaps, 1);
}

TEST_F(DialogTest, MessageBoxSpreadsItsButtonsAndSwallowsTouches)
{
    for (int count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        std::vector<SDialogBuildButtonInfo> requests;
        for (int k = 0; k < count; ++k)
            requests.push_back({100 + k, nullptr, "commn_button_yes"});
        SDialogInfo info;
        DialogBuilder::getInstance()->makeButtonSimple(info, requests, "word_main_quest", nullptr);
        EXPECT_TRUE(info.grayOut);
        EXPECT_EQ(info.position, engine::Vec2(320, 568));
        ASSERT_EQ(info.buttons.size(), static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            // The spacing is the 600 width divided by one more than the number of buttons: one
            // button sits at 300, two at 200 and 400, three at 150, 300 and 450. The division is
            // in whole numbers.
            EXPECT_EQ(info.buttons[static_cast<size_t>(k)].position,
                      engine::Vec2(static_cast<float>((k + 1) * (600 / (count + 1))), 45));
        }
        // The request names only the stem of the picture. The builder appends _off for normal and
        // _on for selected, and the disabled state uses the _on picture too.
        EXPECT_EQ(info.buttons[0].normalName, "commn_button_yes_off.png");
        EXPECT_EQ(info.buttons[0].selectedName, "commn_button_yes_on.png");
        EXPECT_EQ(info.buttons[0].disabledName, "commn_button_yes_on.png");
    }

    addButtonBelow();
    std::vector<int> pressed;
    std::vector<SDialogBuildButtonInfo> requests = {
        {dialogtag::kYesButton, [&](engine::Ref*) { pressed.push_back(1); }, "commn_button_yes"},
        {7, [&](engine::Ref*) { pressed.push_back(2); }, "commn_button_yes"},
    };
    SDialogInfo info;
    DialogBuilder::getInstance()->makeButtonSimple(info, requests, "word_main_quest", nullptr);
    Dialog* dialog = Dialog::create(info, dialogtag::kDialog);
    ASSERT_NE(dialog, nullptr);
    // The builder sets grayOut for a message box, and the dialog shows it as a background with
    // opacity 180.
    EXPECT_EQ(dialog->getColor4B().a, 180);
    scene->addChild(dialog, 10);
    engine::Node* window = dialog->getWindowNode();
    engine::Node* second = window->getChildByTag(7);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPosition(), engine::Vec2(400, 45));
    // The tag sits on two levels: the window's child 7 is the node around the button, and its own
    // child 7 is the item to tap.
    ASSERT_TRUE(m_Driver.tapNode(second->getChildByTag(7), "second dialog button"));
    Harness::tapAt({320, 1000}); // outside the window: taken by the dialog
    EXPECT_EQ(pressed, std::vector<int>{2});
    EXPECT_EQ(belowTaps, 0);
}

TEST_F(DialogTest, CommonYesDialog)
{
    int pressed = 0;
    // The text takes both numbers in turn: 6 names the enemy and 4 is the amount.
    const std::vector<int32_t> numbers = {6, 4};
    Dialog* dialog = CmUtil::makeSimpleYesDialog(
        "mission_purpose_enemy_one", [&](engine::Ref*) { ++pressed; }, &numbers);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTag(), dialogtag::kDialog);
    EXPECT_EQ(dialog->getColor4B().a, 180);
    scene->addChild(dialog, 5);
    engine::Node* window = dialog->getWindowNode();
    // The helper starts the opening by itself: the window is already scaled down although
    // popupOpen is not called here. The ticks further down let it reach full size before the tap.
    EXPECT_FLOAT_EQ(window->getScale(), 0.001f);
    EXPECT_EQ(shown(static_cast<CustomText*>(window->getChildByTag(dialogtag::kText))), "Defeat Thorn Sprite x4");
    engine::Node* yes = window->getChildByTag(dialogtag::kYesButton);
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->getPosition(), engine::Vec2(300, 45));
    Harness::tick(40);
    ASSERT_TRUE(m_Driver.tapNode(yes->getChildByTag(dialogtag::kYesButton), "yes"));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(dialog->getParent(), scene); // the caller closes it
}

TEST_F(DialogTest, OpenAnimatesAndCloseRemovesFromInsideItsOwnCallback)
{
    SDialogInfo info;
    // Declared ahead of the builder call because the callback captures it by reference. It is
    // still null at that moment and must be set before the first tap.
    Dialog* dialog = nullptr;
    int closed = 0;
    DialogBuilder::getInstance()->makeNavigator(
        info, [&](engine::Touch*, engine::Event*) { dialog->popupClose([&] { ++closed; }); }, "word_main_quest", false,
        1, nullptr, CharKindPeople);
    dialog = Dialog::create(info, dialogtag::kDialog);
    scene->addChild(dialog, 10, dialogtag::kTalkDialog);
    dialog->popupOpen();
    engine::Node* window = dialog->getWindowNode();
    EXPECT_FLOAT_EQ(window->getScale(), 0.001f);
    Harness::tick(10);
    EXPECT_FLOAT_EQ(window->getScale(), 0.001f); // waits 0.3 s first
    // The first 10 ticks fall within the wait, and after 25 more the window has reached full size.
    Harness::tick(25);
    EXPECT_FLOAT_EQ(window->getScale(), 1.0f);

    Harness::tapAt({320, 185});
    // The close runs over several frames as well. At its end the dialog leaves the scene and the
    // callback has run once, so the pointer must not be used from here on.
    Harness::tick(25);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scene->getChildByTag(dialogtag::kTalkDialog), nullptr);

    // A talk window's callback commonly removes the dialog outright, as the scene base's step
    // callback does: the dialog stays alive until the callback returns.
    SDialogInfo talk;
    Dialog* removed = nullptr;
    int removals = 0;
    DialogBuilder::getInstance()->makeNavigator(
        talk,
        [&](engine::Touch*, engine::Event*) {
            scene->removeChildByTag(dialogtag::kTalkDialog);
            ++removals;
            // Read after the dialog has left the scene. It also shows that the fired mark is set
            // before the callback runs, not after it returns.
            EXPECT_TRUE(removed->getIsFired());
        },
        "word_main_quest", false, 1, nullptr, CharKindPeople);
    removed = Dialog::create(talk, dialogtag::kDialog);
    scene->addChild(removed, 10, dialogtag::kTalkDialog);
    Harness::tapAt({320, 185});
    // Nothing is left to take this tap, so the count stays at 1.
    Harness::tapAt({320, 185});
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(scene->getChildByTag(dialogtag::kTalkDialog), nullptr);

    // A text panel without window frame still has its window node; one built by hand without
    // it does nothing on open and close.
    SDialogInfo bare;
    Dialog* panel = Dialog::create(bare, 1);
    panel->removeChildByTag(dialogtag::kWindow);
    scene->addChild(panel);
    int calls = 0;
    panel->popupOpen([&] { ++calls; });
    panel->popupClose([&] { ++calls; });
    // The opening and closing above needed 35 and 25 ticks, so 60 leave enough time for a late
    // callback to show up. Neither runs, and popupClose does not remove the panel either.
    Harness::tick(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(panel->getParent(), scene);
}

} // namespace
