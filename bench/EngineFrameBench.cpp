// Cost of one director frame over a scene of 2,000 nodes with running actions and updates.
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/Harness.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public engine::Node {
public:
    void update(float dt) override { m_total += dt; }

private:
    float m_total = 0;
};

void buildScene(int nodes, bool withUpdates)
{
    testing_support::Harness::resetAll();
    engine::Log::setSink(engine::LogSink::Null);
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        auto* node = new Spinner();
        node->autorelease();
        scene->addChild(node, i % 7, 1000 + i);
        using namespace engine;
        node->runAction(
            RepeatForever::create(Sequence::create(EaseOut::create(MoveBy::create(0.5f, Vec2(10, 0)), 2.5f),
                                                   MoveBy::create(0.5f, Vec2(-10, 0)), CallFunc::create([] {}))));
        if (i % 2 == 0) {
            node->runAction(RepeatForever::create(Spawn::create(FadeTo::create(1, 76), ScaleBy::create(1, 1.02f))));
        }
        if (withUpdates) {
            node->scheduleUpdate();
        }
    }
    engine::Director::getInstance()->tick();
}

void BM_Frame(benchmark::State& state)
{
    buildScene(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        engine::Director::getInstance()->tick();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    testing_support::Harness::resetAll();
}
BENCHMARK(BM_Frame)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMicrosecond);

void BM_TagLookup(benchmark::State& state)
{
    buildScene(2000, false);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    int tag = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->getChildByTag(tag));
        tag = tag == 2999 ? 1000 : tag + 1;
    }
    testing_support::Harness::resetAll();
}
BENCHMARK(BM_TagLookup);

} // namespace

BENCHMARK_MAIN();
