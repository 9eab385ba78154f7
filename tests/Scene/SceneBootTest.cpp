// The boot screen: the store's products one at a time, the caution until a touch or about ten
// seconds, then the title.

#include "Scene/HbdSceneBoot.h"
#include "Scene/HbdSceneTitle.h"

#include "System/HbdPlaydata.h"
#include "System/HbdPlaydataQuest.h"
#include "VelorinEngine/VleFixtures.h"

#include "Platform/AndroidJni.h"
#include "activity/DesktopActivity.h"
#include "driver/ScreenDriver.h"
#include "support/TestDriver.h"
#include "support/FreshState.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

using velorin::SceneBoot;

class SceneBootTest : public testing_support::FreshStateTest {
protected:
    void SetUp() override
    {
        FreshStateTest::SetUp();
        m_Root = std::filesystem::temp_directory_path() / ("boot-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root);
        engine::FileUtils::shared().setWritablePath(m_Root.string() + "/");
        engine::FileUtils::shared().setResourceRoot(std::string(VELORIN_CONTENT_OUT) + "/assets");
        engine::FileUtils::shared().setSearchPaths({"Image"});
        m_Activity = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass});
        AndroidJni::registerNatives();
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const std::string& line : engine::Log::captured())
                std::fprintf(stderr, "%s", line.c_str());
        }
        m_Activity.reset();
        FreshStateTest::TearDown();
        std::filesystem::remove_all(m_Root);
    }

    SceneBoot* boot() { return dynamic_cast<SceneBoot*>(m_Driver.screen()); }

    int storeAnswers() const
    {
        const auto& answers = m_Activity->deliveredAnswers();
        return static_cast<int>(std::count_if(answers.begin(), answers.end(),
                                              [](const auto& a) { return a.native == "nativePurchaseItemInfo"; }));
    }

    // The master data of the sample packages, for the debug shortcuts' screens.
    static void useSamplePackages()
    {
        std::vector<std::string> paths = vletest::packageSearchPaths(vletest::packageRoot());
        paths.emplace_back("Image");
        vletest::resetReader(paths);
    }

    std::filesystem::path m_Root;
    std::unique_ptr<activity::DesktopActivity> m_Activity;
    driver::ScreenDriver m_Driver = testing_support::testDriver();
};

TEST_F(SceneBootTest, AStoreThatAnswersAtOnceIsAskedForEveryProductInTurn)
{
    ASSERT_TRUE(m_Driver.start([&] { return SceneBoot::createScene(CmMenuNone, false); }));
    ASSERT_TRUE(m_Driver.runUntil([&] { return boot()->getSequence() != SceneBoot::SeqPurchase; }, 60, "the queries"));
    EXPECT_EQ(boot()->getProductIndex(), 5);
    EXPECT_EQ(storeAnswers(), 5);
}

TEST_F(SceneBootTest, AStoreThatNeverAnswersIsAskedOnceAndLeftAfterAboutFiveSeconds)
{
    m_Activity->store().script(activity::DesktopStore::Operation::ItemInfo, activity::DesktopStore::noAnswer());
    ASSERT_TRUE(m_Driver.start([&] { return SceneBoot::createScene(CmMenuNone, false); }));
    ASSERT_TRUE(m_Driver.runUntil([&] { return boot()->getSequence() != SceneBoot::SeqPurchase; }, 400, "the limit"));
    EXPECT_GE(m_Driver.frame(), static_cast<uint64_t>(SceneBoot::kStoreAnswerFrames));
    EXPECT_LE(m_Driver.frame(), static_cast<uint64_t>(SceneBoot::kStoreAnswerFrames + 5));
    EXPECT_EQ(boot()->getProductIndex(), 0);
    EXPECT_EQ(storeAnswers(), 0);
}

// An answer that comes after the limit reaches no one: the query was dropped with its listener.
TEST_F(SceneBootTest, AStoreAnswerAfterTheLimitChangesNothing)
{
    m_Activity->store().script(activity::DesktopStore::Operation::ItemInfo,
                               activity::DesktopStore::success().after(SceneBoot::kStoreAnswerFrames + 60));
    ASSERT_TRUE(m_Driver.start([&] { return SceneBoot::createScene(CmMenuNone, false); }));
    ASSERT_TRUE(m_Driver.runUntil([&] { return boot()->getSequence() != SceneBoot::SeqPurchase; }, 400, "the limit"));
    m_Driver.step(90);
    EXPECT_EQ(boot()->getProductIndex(), 0);
    EXPECT_NE(boot()->getSequence(), SceneBoot::SeqPurchase);
}

// A touch ends the caution on the next frame; without one it lasts a little over 600 frames;
// then the 0.5 s fade and the title, with no transition.
TEST_F(SceneBootTest, TheCautionWaitsForATouchOrAboutTenSeconds)
{
    for (const bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "a touch" : "no touch");
        ASSERT_TRUE(m_Driver.start([&] { return SceneBoot::createScene(CmMenuNone, false); }));
        ASSERT_TRUE(m_Driver.waitFor<SceneBoot>(SceneBoot::SeqWarning, 2, 200));
        ASSERT_NE(m_Driver.find({10, SceneBoot::kWarningTag}), nullptr);
        const uint64_t shown = m_Driver.frame();
        if (touch) {
            ASSERT_TRUE(m_Driver.tapNode(m_Driver.screen(), "the caution screen"));
        }
        ASSERT_TRUE(m_Driver.runUntil([&] { return m_Driver.screenName() == "SceneTitle"; }, 700, "the title"));
        const uint64_t lasted = m_Driver.frame() - shown;
        if (touch) {
            EXPECT_LE(lasted, 40u);
        } else {
            EXPECT_GE(lasted, 601u + 30u);
            EXPECT_LE(lasted, 601u + 40u);
        }
    }
}

// Debug flag 1: straight to home with the debug heroes. The record cache is emptied before the
// home is built, so the home and the heroes read the records anew and keep them.
TEST_F(SceneBootTest, TheTitleSkipBuildsHomeOnAFreshRecordCacheWithTheDebugHeroes)
{
    useSamplePackages();
    const velorinengine::SHeroInfo* stale = velorinengine::VleIF::getInstance()->getHeroInfo(1);
    ASSERT_NE(stale, nullptr);
    const int level = stale->level;
    const_cast<velorinengine::SHeroInfo*>(stale)->level = level + 50; // what an old cache might hold
    Playdata::getInstance()->setDebugFlag(1, true);

    ASSERT_TRUE(m_Driver.start([&] { return SceneBoot::createScene(CmMenuNone, false); }));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 30));
    Playdata* pd = Playdata::getInstance();
    ASSERT_EQ(pd->getHeroNum(), 4);
    const SPlaydataHero* first = pd->getDataHero(0);
    EXPECT_EQ(first->trnHeroId.rfind("DEBUG_ID:", 0), 0u);
    EXPECT_EQ(pd->getDataHero("DEBUG_ID:1")->lv, level);
    EXPECT_EQ(pd->getDataHero("DEBUG_ID:1")->position, HeroPositionUser);
    EXPECT_EQ(pd->getDataHero("DEBUG_ID:2")->position, HeroPositionAgree);
    EXPECT_EQ(pd->getDataHero("DEBUG_ID:4")->position, HeroPositionRental);
    EXPECT_EQ(velorinengine::VleIF::getInstance()->getHeroInfo(1)->level, level);
    EXPECT_EQ(storeAnswers(), 0) << "the store is not asked on the shortcut";
}

// Debug flag 4: into the debug quest, after the caution or (with flag 1) at once, with friend 0
// as the helper or the first tutorial friend when there is none; the debug heroes form the deck
// of a device that has none.
TEST_F(SceneBootTest, TheQuestShortcutPlaysTheDebugQuestWithTheDebugHeroes)
{
    const struct Case {
        const char* what;
        bool titleSkip;
        bool hasFriend;
        int maxFrames;
    } cases[] = {
        {"after the caution, the tutorial friend helps", false, false, 400},
        {"at once with the title skip, friend 0 helps", true, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Playdata::deleteInstance();
        useSamplePackages();
        SPlaydataFriend pal;
        pal.userId = "PAL";
        pal.hero.trnHeroId = "PAL-H";
        pal.hero.heroId = 5;
        pal.hero.lv = 3;
        Playdata::setFriendListSource(
            [&]() { return c.hasFriend ? std::vector<SPlaydataFriend>{pal} : std::vector<SPlaydataFriend>{}; });
        Playdata* pd = Playdata::getInstance();
        pd->setDebugFlag(4, true);
        pd->setDebugFlag(1, c.titleSkip);
        pd->setDebugQuest(2);

        ASSERT_TRUE(m_Driver.start([&] { return SceneBoot::createScene(CmMenuNone, false); }));
        if (!c.titleSkip) {
            ASSERT_TRUE(m_Driver.waitFor<SceneBoot>(SceneBoot::SeqWarning, 2, 200));
            ASSERT_TRUE(m_Driver.tapNode(m_Driver.screen(), "the caution screen"));
        }
        ASSERT_TRUE(m_Driver.waitForScreen("SceneGameBasic", c.maxFrames));
        const SPlaydataQuest* quest = pd->getDataQuest();
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(quest->questId, 2);
        ASSERT_EQ(quest->heroes.size(), 4u);
        for (size_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(quest->heroes[slot].trnHeroId.rfind("DEBUG_ID:", 0), 0u) << slot;
        EXPECT_EQ(quest->friendData.userId, c.hasFriend ? "PAL" : "DummyUserID");
        m_Driver.step(30);
        EXPECT_EQ(m_Driver.screenName(), "SceneGameBasic");
        Playdata::setFriendListSource({});
    }
}

} // namespace
