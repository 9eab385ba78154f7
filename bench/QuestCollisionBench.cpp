// One battle frame's collision pass of the quest run (the front of the party against every
// live enemy) for 10, 100 and 1,000 enemies. The enemies walk above the party, so every one is
// tested against every hero and none is knocked back.

#include "../tests/VelorinEngine/VleFixtures.h"
#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/HbdQuestManager.h"
#include "System/HbdQuestReplay.h"
#include "support/Harness.h"

#include "engine/AutoreleasePool.h"
#include "engine/Layer.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

using namespace velorinengine;

namespace {

void BM_QuestCollisionPass(benchmark::State& state)
{
    testing_support::Harness::resetAll();
    engine::Log::setSink(engine::LogSink::Null);
    vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
    {
        // The inner scope destroys the run before the managers and the reader are torn down below.
        QuestReplayRun run;
        SQuestReplay replay;
        replay.questId = 1;
        if (!run.start(replay)) {
            state.SkipWithError("the prologue quest cannot be played");
            return;
        }
        QuestManager* quest = QuestManager::getInstance();
        // Plays the quest forward until its battle begins, or until the run itself ends.
        while (quest->getStatus() != QuestStsBattle && run.step()) {
        }
        // Removes the enemies the quest spawned on the way, so the field starts with only the
        // requested number.
        quest->clearEnemies();
        const SEnemyInfo* info = VleIF::getInstance()->getEnemyInfo(1);
        for (int i = 0; i < state.range(0); ++i) {
            EnemySmall* enemy = EnemySmall::create(*info, engine::Vec2(0, 0), 0.0f, 1);
            // Spreads x over 40 to 599 and y over 800 to 1099. Enemy 16 gets 592 % 560 = 32, so x
            // = 72 and y = 816.
            enemy->setPosition(static_cast<float>(40 + (i * 37) % 560), 800.0f + static_cast<float>(i % 300));
            run.field()->addChild(enemy, 3);
            enemy->move();
            quest->setEnemy(enemy);
        }
        // The run is not stepped here, so each iteration repeats the pass without a game frame in
        // between.
        for (auto _ : state)
            quest->collisionDetection();
        // Both counters check the setup: enemies should match the argument, and knocked, which
        // counts those no longer in EnemyStatusMove, should be 0.
        state.counters["enemies"] = static_cast<double>(quest->getEnemies().size());
        state.counters["knocked"] =
            static_cast<double>(std::count_if(quest->getEnemies().begin(), quest->getEnemies().end(),
                                              [](Enemy* e) { return e->getState() != EnemyStatusMove; }));
    }
    QuestManager::deleteInstance();
    testing_support::Harness::resetAll();
    VleIF::deleteInstance();
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_QuestCollisionPass)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
