// The boot screen: the store's products one at a time, the caution until a touch or about ten
// seconds, then the title.

#include "Scene/HbdSceneBoot.h"
#include "Scene/HbdSceneTitle.h"

#include "Platform/AndroidJni.h"
#include "activity/DesktopActivity.h"
#include "driver/ScreenDriver.h"
#include "support/FreshState.h"

#include "engine/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

using velorin::SceneBoot;

class SceneBootTest : public testing_support::FreshStateTest {
protected:
    void SetUp() override
    {
        FreshStateTest::SetUp();
        m_root = std::filesystem::temp_directory_path() / ("boot-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        engine::FileUtils::shared().setWritablePath(m_root.string() + "/");
        engine::FileUtils::shared().setResourceRoot(std::string(VELORIN_CONTENT_OUT) + "/assets");
        engine::FileUtils::shared().setSearchPaths({"Image"});
        m_activity = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass});
        AndroidJni::registerNatives();
    }

    void TearDown() override
    {
        m_activity.reset();
        FreshStateTest::TearDown();
        std::filesystem::remove_all(m_root);
    }

    SceneBoot* boot() { return dynamic_cast<SceneBoot*>(m_driver.screen()); }

    int storeAnswers() const
    {
        const auto& answers = m_activity->deliveredAnswers();
        return static_cast<int>(std::count_if(answers.begin(), answers.end(),
                                              [](const auto& a) { return a.native == "nativePurchaseItemInfo"; }));
    }

    std::filesystem::path m_root;
    std::unique_ptr<activity::DesktopActivity> m_activity;
    driver::ScreenDriver m_driver{[](const std::string& message) { ADD_FAILURE() << message; }};
};

TEST_F(SceneBootTest, AStoreThatAnswersAtOnceIsAskedForEveryProductInTurn)
{
    ASSERT_TRUE(m_driver.start(SceneBoot::createScene(velorin::CmMenuNone, false)));
    ASSERT_TRUE(m_driver.runUntil([&] { return boot()->getSequence() != SceneBoot::SeqPurchase; }, 60, "the queries"));
    EXPECT_EQ(boot()->getProductIndex(), 5);
    EXPECT_EQ(storeAnswers(), 5);
}

TEST_F(SceneBootTest, AStoreThatNeverAnswersIsAskedOnceAndLeftAfterAboutFiveSeconds)
{
    m_activity->store().script(activity::DesktopStore::Operation::ItemInfo, activity::DesktopStore::noAnswer());
    ASSERT_TRUE(m_driver.start(SceneBoot::createScene(velorin::CmMenuNone, false)));
    ASSERT_TRUE(m_driver.runUntil([&] { return boot()->getSequence() != SceneBoot::SeqPurchase; }, 400, "the limit"));
    EXPECT_GE(m_driver.frame(), static_cast<uint64_t>(SceneBoot::kStoreAnswerFrames));
    EXPECT_LE(m_driver.frame(), static_cast<uint64_t>(SceneBoot::kStoreAnswerFrames + 5));
    EXPECT_EQ(boot()->getProductIndex(), 0);
    EXPECT_EQ(storeAnswers(), 0);
}

// A touch ends the caution on the next frame; without one it lasts a little over 600 frames;
// then the 0.5 s fade and the title, with no transition.
TEST_F(SceneBootTest, TheCautionWaitsForATouchOrAboutTenSeconds)
{
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "a touch" : "no touch");
        ASSERT_TRUE(m_driver.start(SceneBoot::createScene(velorin::CmMenuNone, false)));
        ASSERT_TRUE(m_driver.waitFor<SceneBoot>(SceneBoot::SeqWarning, 2, 200));
        ASSERT_NE(m_driver.find({10, SceneBoot::kWarningTag}), nullptr);
        const uint64_t shown = m_driver.frame();
        if (touch) {
            ASSERT_TRUE(m_driver.tapNode(m_driver.screen(), "the caution screen"));
        }
        ASSERT_TRUE(m_driver.runUntil([&] { return m_driver.screenName() == "SceneTitle"; }, 700, "the title"));
        const uint64_t lasted = m_driver.frame() - shown;
        if (touch) {
            EXPECT_LE(lasted, 40u);
        } else {
            EXPECT_GE(lasted, 601u + 30u);
            EXPECT_LE(lasted, 601u + 40u);
        }
    }
}

} // namespace
