// The yes/no popup: each answer's sound, callback and removal; the guards against a second
// answer and against touches outside the window.

#include "Scene/ScreenFixture.h"

#include "Layer/HbdLayerYesNo.h"

#include "engine/AudioEngine.h"

using namespace velorin;

namespace {

constexpr int kLayerTag = 7;
constexpr int kWindowTag = NodeTagYesNoWindow;

// Counts over all plays so far, so a caller has to compare the numbers before and after an action.
int plays(int se)
{
    const std::string name = Sound::getSeFileName(static_cast<ESoundSe>(se));
    int count = 0;
    for (const auto& play : engine::AudioEngine::shared().effectPlays())
        count += play.path == name ? 1 : 0;
    return count;
}

} // namespace

class LayerYesNoTest : public ScreenFixture {
protected:
    // The first call starts the screen and later calls in the same test reuse it, so several
    // popups can follow one another. Either callback may be empty.
    LayerYesNo* open(const LayerYesNo::Callback& yes, const LayerYesNo::Callback& no)
    {
        if (m_Screen == nullptr)
            m_Screen = startScreen(SaveTypeHome, 0);
        LayerYesNo* popup = LayerYesNo::create(yes, no, kWindowTag);
        if (popup != nullptr)
            m_Screen->getOverlayLayer()->addChild(popup, 0, kLayerTag);
        m_Driver.step(30); // opened
        return popup;
    }
    bool tapAnswer(int buttonTag)
    {
        return m_Driver.tap({SceneBase::kOverlayLayerTag, kLayerTag, kWindowTag, LayerYesNo::kMenuTag, buttonTag});
    }
    // Counts by type instead of by tag, because two popups under the same tag would look like one
    // in a tag lookup.
    size_t popupCount() const
    {
        size_t count = 0;
        for (engine::Node* child : m_Screen->getOverlayLayer()->getChildren())
            count += dynamic_cast<LayerYesNo*>(child) != nullptr ? 1 : 0;
        return count;
    }

    // Null until the first open, so popupCount and the taps on the screen need an open before
    // them.
    TestScreen* m_Screen = nullptr;
};

TEST_F(LayerYesNoTest, EachAnswerPlaysItsSoundClosesAndThenCallsItsCallbackOnce)
{
    struct Case {
        const char* what;
        int button;
        bool withCallbacks;
        int sound;
        int yesCalls, noCalls;
    };
    // Yes plays sound 1 and no plays sound 3, with or without callbacks; without them both counts
    // must stay at 0.
    const Case cases[] = {{"yes", LayerYesNo::kYesTag, true, 1, 1, 0},
                          {"no", LayerYesNo::kNoTag, true, 3, 0, 1},
                          {"yes without callbacks", LayerYesNo::kYesTag, false, 1, 0, 0},
                          {"no without callbacks", LayerYesNo::kNoTag, false, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int yes = 0, no = 0;
        LayerYesNo::Callback onYes, onNo;
        if (c.withCallbacks) {
            onYes = [&] { ++yes; };
            onNo = [&] { ++no; };
        }
        ASSERT_NE(open(onYes, onNo), nullptr);
        const int soundsBefore = plays(c.sound);
        ASSERT_TRUE(tapAnswer(c.button));
        EXPECT_EQ(plays(c.sound), soundsBefore + 1);
        // The tap only starts the closing. The callback follows within the next 30 frames, after
        // the window has closed.
        EXPECT_EQ(yes + no, 0) << "the window closes first";
        m_Driver.step(30);
        EXPECT_EQ(yes, c.yesCalls);
        EXPECT_EQ(no, c.noCalls);
        EXPECT_EQ(popupCount(), 0u);
    }
}

TEST_F(LayerYesNoTest, ASecondAnswerAndATapOutsideTheWindowReachNothing)
{
    int yes = 0, no = 0;
    ASSERT_NE(open([&] { ++yes; }, [&] { ++no; }), nullptr);
    std::vector<std::string> refused;
    // A driver with its own message handler: each refused tap lands in the list, where the
    // fixture's driver would report it.
    driver::ScreenDriver probe([&](const std::string& message) { refused.push_back(message); });
    // The button belongs to the screen below the overlay, so the open popup has to keep the tap
    // from it.
    EXPECT_FALSE(probe.tap({SceneBase::kScreenLayerTag, TestScreen::kButtonTag, TestScreen::kButtonTag}));
    EXPECT_EQ(m_Screen->taps(), 0);

    ASSERT_TRUE(tapAnswer(LayerYesNo::kYesTag));
    // No frame is stepped by the test since the yes answer, so the popup is still closing. Both
    // buttons must already refuse, or a quick second tap would run a second callback.
    EXPECT_FALSE(
        probe.tap({SceneBase::kOverlayLayerTag, kLayerTag, kWindowTag, LayerYesNo::kMenuTag, LayerYesNo::kNoTag}));
    EXPECT_FALSE(
        probe.tap({SceneBase::kOverlayLayerTag, kLayerTag, kWindowTag, LayerYesNo::kMenuTag, LayerYesNo::kYesTag}));
    m_Driver.step(30);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    // One message for each refused tap: the screen's button, then no, then yes.
    EXPECT_EQ(refused.size(), 3u);
}

// The callback runs once the popup is gone, so it may open the next popup under the same tags.
TEST_F(LayerYesNoTest, ACallbackMayOpenTheNextPopupUnderTheSameTags)
{
    LayerYesNo* second = nullptr;
    int secondYes = 0;
    LayerYesNo* first = open(
        [&] {
            // Creates and adds the popup directly, since open would step frames from inside the
            // frame that runs this callback.
            second = LayerYesNo::create([&] { ++secondYes; }, nullptr, kWindowTag);
            m_Screen->getOverlayLayer()->addChild(second, 0, kLayerTag);
        },
        nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(tapAnswer(LayerYesNo::kYesTag));
    // Covers the first popup's closing and then the opening of the second, which must be ready for
    // a tap.
    m_Driver.step(60);
    ASSERT_NE(second, nullptr);
    // Exactly one: the first is gone and the second is there. The same tag path therefore now
    // leads to the second popup's buttons.
    EXPECT_EQ(popupCount(), 1u);
    ASSERT_TRUE(tapAnswer(LayerYesNo::kYesTag));
    m_Driver.step(30);
    EXPECT_EQ(secondYes, 1);
    EXPECT_EQ(popupCount(), 0u);
}
