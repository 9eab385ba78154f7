// The loading screen: which sheets the menu warm-up loads, when it finishes, and that it takes
// every touch meanwhile.

#include "Layer/HbdLayerLoading.h"

#include "System/HbdPlaydata.h"
#include "VelorinEngine/VleFixtures.h"
#include "driver/ScreenDriver.h"
#include "support/FreshState.h"
#include "support/TestDriver.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace {

using velorin::LayerLoading;

class LayerLoadingTest : public testing_support::FreshStateTest {
protected:
    void SetUp() override
    {
        FreshStateTest::SetUp();
        engine::FileUtils::shared().setSearchPaths(vletest::packageSearchPaths(vletest::packageRoot()));
    }
    driver::ScreenDriver m_Driver = testing_support::testDriver();
};

TEST_F(LayerLoadingTest, TheWarmUpLoadsTheSheetsOfHeroesMaterialsAndBothBooks)
{
    if (!std::filesystem::exists(vletest::packageRoot()))
        GTEST_SKIP() << "content not built";
    EXPECT_TRUE(velorin::menuWarmUpSheets().empty()) << "nothing owned, nothing in the books";

    Playdata* pd = Playdata::getInstance();
    SPlaydataHero hero;
    hero.trnHeroId = "H1";
    hero.heroId = 26;
    pd->addDataHero(hero, false);
    pd->setValItemMaterial(1004, 2);
    pd->getHero(7);
    pd->getEnemy(5);    // a boss: its own number
    pd->getEnemy(1005); // a normal enemy: 1000 + its number
    pd->getEnemy(2000); // past the settings' last normal enemy
    EXPECT_EQ(velorin::menuWarmUpSheets(),
              (std::vector<std::string>{"hero_no26", "material_no1004", "hero_no7", "enemy_no5", "enemy_no1005"}));
}

// The screen shows for three frames, loads in the fourth and reports the end in the fifth; the
// touches meant for what lies below it reach nothing.
TEST_F(LayerLoadingTest, ItFinishesOnTheFifthUpdateAndSwallowsEveryTouch)
{
    ASSERT_TRUE(m_Driver.start([&] { return engine::Scene::create(); }));
    int below = 0;
    engine::Layer* under = engine::Layer::create();
    m_Driver.scene()->addChild(under, 0);
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, under);

    LayerLoading* layer = LayerLoading::create(velorin::LoadingKindMenu, 0);
    m_Driver.scene()->addChild(layer, 5);
    engine::Director::getInstance()->injectTap(320, 568); // delivered in the first frame
    for (int update = 1; update <= 4; ++update) {
        m_Driver.step();
        EXPECT_FALSE(layer->getIsFinish()) << update;
    }
    m_Driver.step();
    EXPECT_TRUE(layer->getIsFinish());
    EXPECT_EQ(below, 0);
}

} // namespace
