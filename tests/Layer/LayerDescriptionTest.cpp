// The tutorial help window: the page each kind shows, and its Yes button wired to the caller.

#include "Scene/ScreenFixture.h"

#include "Layer/HbdLayerDescription.h"

#include "engine/Button.h"
#include "engine/Sprite.h"

using namespace velorin;

// Opens the tutorial window on a test screen for one kind after another and compares what it shows
// with the page that kind maps to. The first test checks the mapping alone through pageOf; the
// second creates real windows, looks up their parts by tag and sends touches through the screen
// driver. The handler passed to create only records touch phases, so closing the window stays with
// the test.
class LayerDescriptionTest : public ScreenFixture {};

TEST_F(LayerDescriptionTest, KindsMapToTheirPages)
{
    // Most kinds give the kind less one, but 5 and 6 change places with 7 and 8: 5 gives 6 and 7
    // gives 4. Numbers outside the range, here 0 and 20, give -1.
    const std::pair<int, int> table[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3},   {5, 6},  {6, 7},
                                         {7, 4}, {8, 5}, {9, 8}, {19, 18}, {0, -1}, {20, -1}};
    for (const auto& [kind, page] : table)
        EXPECT_EQ(LayerDescription::pageOf(kind), page) << kind;
}

TEST_F(LayerDescriptionTest, TheWindowShowsThePagePictureAndTheButtonCallsTheHandler)
{
    TestScreen* screen = startScreen(SaveTypeHome, 0);
    struct Case {
        int kind;
        const char* picture; // null: none
    };
    // The picture number is the page number, so kind 5 shows 06. Kind 0 has page -1 and still gets
    // a window, without a picture.
    for (const Case c : {Case{5, "ui_tutorial_img_06.png"}, Case{7, "ui_tutorial_img_04.png"}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.kind);
        std::vector<int> phases;
        LayerDescription* help =
            LayerDescription::create([&](engine::Ref*, int phase) { phases.push_back(phase); }, c.kind);
        ASSERT_NE(help, nullptr);
        screen->getOverlayLayer()->addChild(help, 0, 9);
        m_Driver.step(30);
        engine::Node* window = help->getChildByTag(LayerDescription::kWindowTag);
        ASSERT_NE(window, nullptr);
        auto* picture = dynamic_cast<engine::Sprite*>(window->getChildByTag(LayerDescription::kPictureTag));
        if (c.picture == nullptr) {
            EXPECT_EQ(picture, nullptr);
        } else {
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(m_Driver.findPicture(c.picture), picture);
        }
        // Touches outside the window reach nothing; the button reaches the handler, which closes it.
        std::vector<std::string> refused;
        // A second driver gathers the refusal in a list, so the expected miss is not reported
        // through m_Driver.
        driver::ScreenDriver probe([&](const std::string& message) { refused.push_back(message); });
        EXPECT_FALSE(probe.tap({SceneBase::kScreenLayerTag, TestScreen::kButtonTag, TestScreen::kButtonTag}));
        auto* yes = dynamic_cast<engine::Button*>(window->getChildByTag(LayerDescription::kButtonTag));
        ASSERT_NE(yes, nullptr) << "a button";
        EXPECT_TRUE(yes->isPressedActionEnabled()) << "it zooms while pressed";
        ASSERT_TRUE(
            m_Driver.tap({SceneBase::kOverlayLayerTag, 9, LayerDescription::kWindowTag, LayerDescription::kButtonTag}));
        ASSERT_FALSE(phases.empty());
        EXPECT_EQ(phases.front(), 0) << "the handler hears the touch begin";
        EXPECT_EQ(phases.back(), LayerDescription::kTouchEnded);
        EXPECT_NE(screen->getOverlayLayer()->getChildByTag(9), nullptr) << "it does not close itself";
        // The next round uses tag 9 again, so the old window must be gone first.
        help->removeFromParent();
    }
    EXPECT_EQ(screen->taps(), 0);
}
