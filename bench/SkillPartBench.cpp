// One frame's hit scan of a "screen" skill part against its rivals, for 10 and 100 rivals:
// the per-frame cost the special attack pays per part. The rivals stand apart from the part so
// every one is tested every frame (none is hit and skipped afterwards).

#include "../tests/VelorinEngine/VleFixtures.h"
#include "System/Battle/HbdBattleServices.h"
#include "System/Character/Enemy/HbdEnemyS.h"
#include "System/Skill/HbdSkillListener.h"
#include "System/Skill/HbdSkillPart.h"
#include "support/Harness.h"

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <benchmark/benchmark.h>

#include <deque>

using namespace velorinengine;

namespace {

// Answers the battle calls with no special attack and no sound. It lives on the benchmark's stack,
// so the current pointer must be cleared before the function returns.
class QuietHost : public BattleServices {
public:
    bool isSpecialAttackRunning() override { return false; }
    void playSe(ESoundSe) override {}
};

void BM_SkillPartScan(benchmark::State& state)
{
    testing_support::Harness::resetAll();
    engine::Log::setSink(engine::LogSink::Null);
    vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
    QuietHost host;
    BattleServices::setCurrent(&host);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Layer* field = engine::Layer::create();
    field->setContentSize(engine::Size(640, 1136));
    scene->addChild(field);

    SEnemyInfo info;
    info.no = 1;
    info.level = 1;
    info.basicHp = 100;
    info.limitHp = 99999;
    info.collisionRate = 1.0f;
    info.action.pattern = EnemyActionStop;
    std::vector<Character*> rivals;
    for (int i = 0; i < state.range(0); ++i) {
        // x repeats every eight enemies, from 0 to 560, and y is 1100, while the scan point below
        // is (320, 100): each rival starts 1000 units above it. With 100 rivals several share one
        // spot.
        EnemySmall* enemy = EnemySmall::create(info, engine::Vec2(static_cast<float>(i % 8) * 80.0f, 1100.0f), 0, 1);
        field->addChild(enemy);
        rivals.push_back(enemy);
    }
    SSkillPartParameter part;
    part.kind = SkillKindHp;
    part.target = TargetScreen;
    part.effect.no = 2;
    SkillListener listener;
    SkillPart* skillPart = SkillPart::create(part, field->getContentSize(), {}, rivals, &listener);
    field->addChild(skillPart);
    skillPart->start(nullptr, nullptr);
    testing_support::Harness::tick(2);
    const engine::Vec2 world(320, 100);
    // The loop calls the scan directly and runs no frame in between, so the time holds the scan
    // without the rest of a tick.
    for (auto _ : state) {
        skillPart->scanRivals(world);
        benchmark::DoNotOptimize(skillPart->getHitCount());
    }
    state.counters["rivals"] = static_cast<double>(state.range(0));
    // A count above zero means that some rivals were hit, and the times then no longer stand for a
    // scan in which every rival is missed.
    state.counters["hits"] = skillPart->getHitCount();
    // Detached while the host still exists; the teardown that follows then finds no current host.
    BattleServices::setCurrent(nullptr);
    testing_support::Harness::resetAll();
    VleIF::deleteInstance();
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_SkillPartScan)->Arg(10)->Arg(100);

} // namespace

BENCHMARK_MAIN();
