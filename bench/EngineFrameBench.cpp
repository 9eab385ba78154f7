// Cost of one director frame over a scene of 2,000 nodes with running actions and updates, and
// over a screen-like tree: a scrolling tile map of four layers (four pieces, as the quest field
// has them), 20 particle systems and 200 labelled sprites in a layer. The goal for the screen:
// under 1% of a 16.7 ms frame (167 us).
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"
#include "support/Harness.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// Assets of the screen in a folder of their own: a 20 x 36 map (one screen of 32-point tiles)
// with four layers, and an endless particle file.
class ScreenAssets {
public:
    ScreenAssets()
    {
        m_root = std::filesystem::temp_directory_path() / ("frame-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        std::string map = "<map orientation=\"orthogonal\" width=\"20\" height=\"36\" tilewidth=\"32\" "
                          "tileheight=\"32\"><tileset firstgid=\"1\" name=\"chips\" tilewidth=\"32\" "
                          "tileheight=\"32\"><image source=\"chips.png\" width=\"256\" height=\"256\"/>"
                          "<tile id=\"2\"><properties><property name=\"chip\" value=\"1\"/></properties></tile>"
                          "</tileset>";
        for (int layer = 0; layer < 4; ++layer) {
            map +=
                "<layer name=\"layer" + std::to_string(layer) + "\" width=\"20\" height=\"36\"><data encoding=\"csv\">";
            for (int i = 0; i < 20 * 36; ++i) {
                map += std::to_string(1 + (i + layer) % 8) + (i + 1 < 20 * 36 ? "," : "");
            }
            map += "</data></layer>";
        }
        write("map_bench.tmx", map + "</map>");
        write("particle_bench.plist",
              "<plist><dict><key>duration</key><real>-1</real><key>maxParticles</key><integer>60</integer>"
              "<key>particleLifespan</key><real>0.5</real><key>textureFileName</key><string>spark.png</string>"
              "</dict></plist>");
    }
    ~ScreenAssets() { std::filesystem::remove_all(m_root); }
    std::string root() const { return m_root.string(); }

private:
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_root / name, std::ios::binary) << text;
    }
    std::filesystem::path m_root;
};

// Scrolls the map down a point a frame and counts on a label, as a quest screen does.
class ScreenLayer : public engine::Layer {
public:
    void update(float) override
    {
        for (engine::Node* piece : m_pieces) {
            const float y = piece->getPositionY() - 1;
            piece->setPositionY(y < -piece->getContentSize().height ? y + 2 * piece->getContentSize().height : y);
        }
        m_counter->setString(std::to_string(++m_frames));
    }

    std::vector<engine::Node*> m_pieces;
    engine::Label* m_counter = nullptr;
    int m_frames = 0;
};

void buildScreen(const ScreenAssets& assets)
{
    using namespace engine;
    testing_support::Harness::resetAll();
    Log::setSink(LogSink::Null);
    FileUtils::shared().setResourceRoot(assets.root());
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* screen = new ScreenLayer();
    screen->init();
    screen->autorelease();
    scene->addChild(screen);

    // Four pieces of one map in a 2 x 2 block, as the quest field lays them out.
    for (int i = 0; i < 4; ++i) {
        TMXTiledMap* map = TMXTiledMap::create("map_bench.tmx");
        const Size size = map->getContentSize();
        map->setPosition(Vec2(-10 + (i / 2) * size.width, (i % 2) * size.height));
        screen->addChild(map, 0, 3100001 + i);
        screen->m_pieces.push_back(map);
    }
    for (int i = 0; i < 20; ++i) {
        ParticleSystemQuad* particles = ParticleSystemQuad::create("particle_bench.plist");
        particles->setPosition(Vec2(32.0f * i, 568));
        particles->setAutoRemoveOnFinish(true);
        screen->addChild(particles, 5, 2600000 + i);
    }
    auto* list = Layer::create();
    screen->addChild(list, 10);
    for (int i = 0; i < 200; ++i) {
        Sprite* cell = Sprite::create();
        cell->setTextureRect(Rect(0, 0, 600, 100));
        cell->setPosition(Vec2(320, 1100 - 110.0f * i));
        list->addChild(cell, 0, 5000 + i);
        Label* label =
            Label::createWithSystemFont("Hero " + std::to_string(i) + " Lv." + std::to_string(i % 99), "MTLmr3m", 24);
        label->setPosition(Vec2(20, 50));
        cell->addChild(label);
        if (i % 10 == 0) {
            cell->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, 1.05f), ScaleTo::create(0.5f, 1.0f), nullptr)));
        }
    }
    screen->m_counter = Label::createWithSystemFont("0", "MTLmr3m", 30);
    screen->addChild(screen->m_counter, 20);
    screen->scheduleUpdate();
    Director::getInstance()->tick();
}

void BM_ScreenFrame(benchmark::State& state)
{
    ScreenAssets assets;
    buildScreen(assets);
    for (auto _ : state) {
        engine::Director::getInstance()->tick();
    }
    testing_support::Harness::resetAll();
    engine::FileUtils::shared().reset();
}
BENCHMARK(BM_ScreenFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
