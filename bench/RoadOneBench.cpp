// Road 1 on the real screens against the in-process game server: a device that finished the
// tutorial launched through the application object, the boot (a touch on its caution), the
// title's start, the checks, log-in, the packages (fetched on the first launch of each device,
// current on a relaunch), the seventeen loads, the loading screen and the routing, up to the idle
// home screen. Reported: the client's CPU time on the main thread and the frames from launch to
// home; wall time also holds the server and the loopback round trips.

#include "driver/RoadOne.h"

#include "Platform/AndroidJni.h"
#include "activity/DesktopActivity.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "gameserver/GameServer.h"
#include "support/FreshState.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

double threadCpuMicros()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

struct Measured {
    double cpu = 0;
    double frames = 0;
    int launches = 0;
};

// One device per iteration; relaunch: a second launch of it is what is measured.
void playRoad(benchmark::State& state, bool relaunch)
{
    engine::Log::setSink(engine::LogSink::Null);
    testing_support::resetEverything();
    const auto root = std::filesystem::temp_directory_path() / ("bench-road-" + std::to_string(::getpid()));
    gameserver::GameServer server(
        {std::string(VELORIN_SOURCE_DIR) + "/content/server/seed.json", VELORIN_CONTENT_OUT, 0, true});
    if (!std::filesystem::exists(std::filesystem::path(VELORIN_CONTENT_OUT) / "UI.zip") || !server.start()) {
        state.SkipWithError("the content packages are not built or the server did not start");
        return;
    }
    engine::FileUtils::shared().setResourceRoot(std::string(VELORIN_CONTENT_OUT) + "/assets");
    bool failed = false;
    driver::ScreenDriver screens([&failed](const std::string&) { failed = true; });
    driver::RoadOne road(screens);
    Measured measured;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        engine::FileUtils::shared().setWritablePath(root.string() + "/");
        auto device = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass, .appVersion = "1.0.0"});
        AndroidJni::registerNatives();
        std::unique_ptr<GameApp> app;
        if (relaunch && !road.play(app, server.baseUrl()))
            failed = true;
        state.ResumeTiming();

        const double start = threadCpuMicros();
        if (!road.play(app, server.baseUrl()) || screens.screenName() != "SceneHome")
            failed = true;
        measured.cpu += threadCpuMicros() - start;
        measured.frames += static_cast<double>(screens.frame());
        ++measured.launches;

        state.PauseTiming();
        app.reset();
        device.reset();
        state.ResumeTiming();
    }
    if (failed)
        state.SkipWithError("the road did not reach home");
    state.counters["client_cpu_ms_launch_to_home"] = measured.cpu / 1000.0 / measured.launches;
    state.counters["frames_launch_to_home"] = measured.frames / measured.launches;
    testing_support::resetEverything();
    std::filesystem::remove_all(root);
}

void BM_RoadOneNewDevice(benchmark::State& state)
{
    playRoad(state, false);
    state.SetLabel("a new device: registration and the nine package downloads");
}

void BM_RoadOneRelaunch(benchmark::State& state)
{
    playRoad(state, true);
    state.SetLabel("the same device again: packages current");
}

BENCHMARK(BM_RoadOneNewDevice)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RoadOneRelaunch)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
