// The reset reaches what a test most easily leaves behind: the game's singletons with state, the
// class-wide settings and the installed seams.

#include "support/FreshState.h"

#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/NetTimeSource.h"
#include "Utility/kputil/BatchNodeMng.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Util.h"
#include "VelorinEngine/VleManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace {

// A plain TEST, so the fixture's SetUp and TearDown do not run here; the only reset is the call in
// the middle. The test therefore needs fresh state at its start: the defaults it reads first are
// what it compares with at the end.
TEST(FreshStateTest, PutsBackSingletonsSettingsAndSeams)
{
    const float defaultVolume = Sound::getInstance()->getSeVolume();
    const bool japaneseByEnvironment = Localization::isJapanese();
    // Dirty everything the test can reach.
    Util::getInstance()->getUniqueNumToPlus();
    // Each call moves its counter on by one id, so the values 1 and -1 expected below can only
    // come from counters that started over.
    Util::getInstance()->getUniqueNumToMinus();
    Sound::getInstance()->setSeVolume(0.25f);
    Playdata::getInstance()->setValGold(77);
    // Picks whichever language the environment did not give, so the setting really changes on any
    // machine.
    Localization::setLanguage(japaneseByEnvironment ? Localization::Language::English
                                                    : Localization::Language::Japanese);
    const size_t defaultMaxDocument = velorinengine::VleManager::getMaxDocumentSize();
    const std::string defaultPassword = velorinengine::VleManager::getArchivePassword();
    velorinengine::VleManager::setMaxDocumentSize(10);
    velorinengine::VleManager::setArchivePassword("other");
    setNetTimeSource([] { return 42LL; });
    engine::FileUtils::shared().setSearchPaths({"/nowhere/"});
    engine::HttpClient::getInstance()->setTotalTimeoutMs(5);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    // Gives a game singleton a link to a live engine object, the case that makes the reset's order
    // matter; no expectation reads it back.
    BatchNodeMng::getInstance()->reset(scene, 3);
    // Also moves the stream on by one, so the same number comes again only after reseeding. It
    // must be the first draw since the stream was seeded with 1.
    const uint32_t firstDraw = engine::Random::gameplay().next32();

    testing_support::resetEverything();

    EXPECT_EQ(Util::getInstance()->getUniqueNumToPlus(), 1);
    EXPECT_EQ(Util::getInstance()->getUniqueNumToMinus(), -1);
    EXPECT_EQ(Sound::getInstance()->getSeVolume(), defaultVolume);
    EXPECT_EQ(Playdata::getInstance()->getValGold(), 0u);
    EXPECT_EQ(Localization::isJapanese(), japaneseByEnvironment);
    EXPECT_EQ(velorinengine::VleManager::getMaxDocumentSize(), defaultMaxDocument);
    EXPECT_EQ(velorinengine::VleManager::getArchivePassword(), defaultPassword);
    // Shows only that the lambda's fixed 42 is gone, not which time source took its place.
    EXPECT_NE(netTimeNowSec(), 42);
    EXPECT_TRUE(engine::FileUtils::shared().getSearchPaths().empty());
    EXPECT_EQ(engine::HttpClient::getInstance()->getTotalTimeoutMs(), engine::HttpClient::kDefaultTotalTimeoutMs);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(engine::Random::gameplay().next32(), firstDraw); // the same seed again
}

} // namespace
