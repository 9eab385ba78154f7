// Cost of one director frame over a scene of 2,000 nodes with running actions and updates, and
// over a screen-like tree: a scrolling tile map of four layers (four pieces, as the quest field
// has them), 20 particle systems and a scroll view of 200 cells with labels and buttons; and over
// the list alone. The goal for the screen: under 1% of a 16.7 ms frame (167 us).
#include "engine/Actions.h"
#include "engine/AutoreleasePool.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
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
    void update(float dt) override { m_Total += dt; }

private:
    float m_Total = 0;
};

void addSpinners(engine::Node* parent, int nodes, bool withUpdates)
{
    for (int i = 0; i < nodes; ++i) {
        auto* node = new Spinner();
        node->autorelease();
        parent->addChild(node, i % 7, 1000 + i);
        using namespace engine;
        node->runAction(
            RepeatForever::create(Sequence::create(EaseOut::create(MoveBy::create(0.5f, Vec2(10, 0)), 2.5f),
                                                   MoveBy::create(0.5f, Vec2(-10, 0)), CallFunc::create([] {}))));
        if (i % 2 == 0)
            node->runAction(RepeatForever::create(Spawn::create(FadeTo::create(1, 76), ScaleBy::create(1, 1.02f))));
        if (withUpdates)
            node->scheduleUpdate();
    }
}

void buildScene(int nodes, bool withUpdates)
{
    testing_support::Harness::resetAll();
    engine::Log::setSink(engine::LogSink::Null);
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    addSpinners(scene, nodes, withUpdates);
    engine::Director::getInstance()->tick();
}

void BM_Frame(benchmark::State& state)
{
    buildScene(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        engine::Director::getInstance()->tick();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    testing_support::Harness::resetAll();
}
BENCHMARK(BM_Frame)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMicrosecond);

// Taking down a running tree of spinners (actions and updates): each leaves the stage, stops its
// actions and updates, and is destroyed; the two sizes show how its cost grows with the tree.
void BM_Teardown(benchmark::State& state)
{
    buildScene(0, false);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const int nodes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* holder = engine::Node::create();
        scene->addChild(holder);
        addSpinners(holder, nodes, true);
        engine::Director::getInstance()->tick();
        state.ResumeTiming();
        holder->removeFromParentAndCleanup(true);
        engine::AutoreleasePool::shared().drain();
    }
    state.SetItemsProcessed(state.iterations() * nodes);
    testing_support::Harness::resetAll();
}
BENCHMARK(BM_Teardown)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A list as the menu screens build one: a vertical scroll view (bounce on, scroll events on)
// whose inner container holds one row per cell, each a background node with a name label, a
// count label and a button with three pictures and a touch-event callback.
engine::ScrollView* addScrollList(engine::Node* parent, int cells)
{
    constexpr float kRowHeight = 110;
    auto* view = engine::ScrollView::create();
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setContentSize(engine::Size(600, 800));
    view->setInnerContainerSize(engine::Size(600, kRowHeight * static_cast<float>(cells)));
    view->setPosition(20, 150);
    view->addEventListener([](engine::Ref*, engine::ScrollView::EventType) {});
    const float top = view->getInnerContainerSize().height;
    for (int i = 0; i < cells; ++i) {
        auto* row = engine::Node::create();
        row->setContentSize(engine::Size(580, 100));
        row->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        row->setPosition(300, top - kRowHeight * (static_cast<float>(i) + 0.5f));
        auto* name = engine::Label::createWithSystemFont("Quest " + std::to_string(i + 1), "MTLmr3m", 25);
        name->setAnchorPoint(engine::Vec2(0, 0.5f));
        name->setPosition(20, 66);
        row->addChild(name);
        auto* count = engine::Label::createWithSystemFont("x" + std::to_string(i % 99), "MTLmr3m", 20);
        count->setPosition(200, 30);
        row->addChild(count);
        auto* button = engine::Button::create("btn_off.png", "btn_on.png", "btn_off.png");
        button->setContentSize(engine::Size(140, 70));
        button->setPressedActionEnabled(true);
        button->setPosition(490, 50);
        button->addTouchEventListener([](engine::Ref*, engine::Widget::TouchEventType) {});
        row->addChild(button);
        view->addChild(row, i, 700012 + i);
    }
    parent->addChild(view);
    return view;
}

// One frame of the list screen. Range(0): 0 idle, 1 a finger dragging the list (one move per
// frame, up and down), 2 the list scrolling to a percent on its own, 3 a tap on a row's button
// (the began is ordered against every listener of the tree: 200 buttons and the view).
void BM_ScrollListFrame(benchmark::State& state)
{
    testing_support::Harness::resetAll();
    engine::Log::setSink(engine::LogSink::Null);
    auto* scene = engine::Scene::create();
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    engine::ScrollView* view = addScrollList(scene, 200);
    director->tick();
    const int mode = static_cast<int>(state.range(0));
    if (mode == 1) {
        director->injectTouch(engine::Event::TouchPhase::Began, 100, 500);
        director->tick();
    }
    const engine::Vec2 button = view->getChildByTag(700012)->getChildren().at(2)->getWorldCenter();
    int frame = 0;
    for (auto _ : state) {
        if (mode == 1)
            director->injectTouch(engine::Event::TouchPhase::Moved, 100, 500 + static_cast<float>(frame % 60) * 4);
        else if (mode == 2 && !view->isAutoScrolling())
            view->scrollToPercentVertical(frame % 2 == 0 ? 100.0f : 0.0f, 1.0f, false);
        else if (mode == 3)
            director->injectTap(button.x, button.y);
        director->tick();
        ++frame;
    }
    testing_support::Harness::resetAll();
}
BENCHMARK(BM_ScrollListFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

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
        m_Root = std::filesystem::temp_directory_path() / ("frame-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root);
        std::string map = "<map orientation=\"orthogonal\" width=\"20\" height=\"36\" tilewidth=\"32\" "
                          "tileheight=\"32\"><tileset firstgid=\"1\" name=\"chips\" tilewidth=\"32\" "
                          "tileheight=\"32\"><image source=\"chips.png\" width=\"256\" height=\"256\"/>"
                          "<tile id=\"2\"><properties><property name=\"chip\" value=\"1\"/></properties></tile>"
                          "</tileset>";
        for (int layer = 0; layer < 4; ++layer) {
            map +=
                "<layer name=\"layer" + std::to_string(layer) + "\" width=\"20\" height=\"36\"><data encoding=\"csv\">";
            for (int i = 0; i < 20 * 36; ++i)
                map += std::to_string(1 + (i + layer) % 8) + (i + 1 < 20 * 36 ? "," : "");
            map += "</data></layer>";
        }
        write("map_bench.tmx", map + "</map>");
        write("particle_bench.plist",
              "<plist><dict><key>duration</key><real>-1</real><key>maxParticles</key><integer>60</integer>"
              "<key>particleLifespan</key><real>0.5</real><key>textureFileName</key><string>spark.png</string>"
              "</dict></plist>");
    }
    ~ScreenAssets() { std::filesystem::remove_all(m_Root); }
    std::string root() const { return m_Root.string(); }

private:
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_Root / name, std::ios::binary) << text;
    }
    std::filesystem::path m_Root;
};

// Scrolls the map down a point a frame and counts on a label, as a quest screen does.
class ScreenLayer : public engine::Layer {
public:
    void update(float) override
    {
        for (engine::Node* piece : m_Pieces) {
            const float y = piece->getPositionY() - 1;
            piece->setPositionY(y < -piece->getContentSize().height ? y + 2 * piece->getContentSize().height : y);
        }
        m_Counter->setString(std::to_string(++m_Frames));
    }

    std::vector<engine::Node*> m_Pieces;
    engine::Label* m_Counter = nullptr;
    int m_Frames = 0;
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
        screen->m_Pieces.push_back(map);
    }
    for (int i = 0; i < 20; ++i) {
        ParticleSystemQuad* particles = ParticleSystemQuad::create("particle_bench.plist");
        particles->setPosition(Vec2(32.0f * i, 568));
        particles->setAutoRemoveOnFinish(true);
        screen->addChild(particles, 5, 2600000 + i);
    }
    addScrollList(screen, 200)->setLocalZOrder(10);
    screen->m_Counter = Label::createWithSystemFont("0", "MTLmr3m", 30);
    screen->addChild(screen->m_Counter, 20);
    screen->scheduleUpdate();
    Director::getInstance()->tick();
}

void BM_ScreenFrame(benchmark::State& state)
{
    ScreenAssets assets;
    buildScreen(assets);
    for (auto _ : state)
        engine::Director::getInstance()->tick();
    testing_support::Harness::resetAll();
    engine::FileUtils::shared().reset();
}
BENCHMARK(BM_ScreenFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
