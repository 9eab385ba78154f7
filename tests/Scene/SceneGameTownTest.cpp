// The town scene: the run's party walking the town map, their skills held, the field scrolling.

#include "Layer/PopupFixture.h"

#include "Scene/HbdSceneGameTown.h"
#include "System/Character/HbdHero.h"
#include "System/Character/HbdWarrior.h"
#include "System/HbdQuestManager.h"
#include "VelorinEngine/VleIF.h"

#include "engine/TMXTiledMap.h"

using velorin::SceneGameTown;

// Adds nothing to the popup fixture; it gives the town its own suite on that fixture's screen and
// driver.
class SceneGameTownTest : public PopupFixture {};

TEST_F(SceneGameTownTest, TheTownWalksTheRunsPartyOnTheTownMap)
{
    QuestManager* run = QuestManager::getInstance();
    for (int line = 1; line <= 2; ++line) {
        Warrior* hero = Warrior::create(*velorinengine::VleIF::getInstance()->getHeroInfo(line), line,
                                        engine::Vec2(320, 372), true);
        // With a parent already set, the parent check below proves that the town took the heroes
        // over.
        m_Screen->addChild(hero, 1); // still on the screen before
        run->setHero(line - 1, hero);
    }
    ASSERT_TRUE(m_Driver.start([&] { return SceneGameTown::createScene(); }));
    ASSERT_TRUE(m_Driver.waitFor<SceneGameTown>(SceneGameTown::SeqWalk, 1, 5));
    auto* town = dynamic_cast<SceneGameTown*>(m_Driver.screen());
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->getCmMenu(), CmMenuQuest);
    EXPECT_EQ(run->getGameLayer(), town);
    for (Hero* hero : run->getHeros()) {
        EXPECT_EQ(hero->getParent(), town);
        EXPECT_FALSE(hero->getIsSkillFire());
    }
    auto* piece = dynamic_cast<engine::TMXTiledMap*>(town->getChildByTag(TiledMap::kPieceTagBase));
    ASSERT_NE(piece, nullptr);
    const float y = piece->getPositionY();
    m_Driver.step(10);
    // The map moves down by one speed step per frame, so ten frames make ten times the speed.
    EXPECT_FLOAT_EQ(piece->getPositionY(), y - 10 * SceneGameTown::kTownMapSpeed);
    EXPECT_FLOAT_EQ(run->getMapMoveSpeed(), SceneGameTown::kTownMapSpeed);
    // The quest manager is a singleton that outlives this test, so its heroes are taken out again.
    run->clearHeros();
}
