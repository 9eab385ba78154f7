// Road 1 on the real screens against the in-process game server: a device that finished the
// tutorial launched through the application object, the boot (a touch on its caution), the
// title's start, the checks, log-in, the packages (fetched on the first launch of each device,
// current on a relaunch), the seventeen loads, the loading screen and the routing, up to the idle
// home screen. Reported: the client's CPU time on the main thread and the frames from launch to
// home; wall time also holds the server and the loopback round trips. Also reported: the stat
// calls the main thread makes in a launch, those that fail, and those repeated for a path it
// had asked about already.

#include "driver/RoadOne.h"

#include "Platform/AndroidJni.h"
#include "activity/DesktopActivity.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "gameserver/GameServer.h"
#include "support/FreshState.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

// Stat calls of the main thread while a launch is measured (the calls below stand in for the C
// library's own and count on the way).
struct StatCount {
    bool on = false;
    pthread_t thread{};
    long calls = 0;
    long failed = 0;
    long repeated = 0;
    std::unordered_set<std::string> asked;
};
StatCount g_stats;

int counted(const char* path, int result)
{
    if (g_stats.on && pthread_equal(pthread_self(), g_stats.thread) != 0) {
        g_stats.on = false; // the tally itself may allocate, which must not count
        ++g_stats.calls;
        g_stats.failed += result != 0 ? 1 : 0;
        g_stats.repeated += g_stats.asked.insert(path != nullptr ? path : "").second ? 0 : 1;
        g_stats.on = true;
    }
    return result;
}

} // namespace

extern "C" int stat(const char* __restrict path, struct stat* __restrict buf) noexcept
{
    static auto* real = reinterpret_cast<int (*)(const char*, struct stat*)>(dlsym(RTLD_NEXT, "stat"));
    return counted(path, real(path, buf));
}

extern "C" int lstat(const char* __restrict path, struct stat* __restrict buf) noexcept
{
    static auto* real = reinterpret_cast<int (*)(const char*, struct stat*)>(dlsym(RTLD_NEXT, "lstat"));
    return counted(path, real(path, buf));
}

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
    long stats = 0, failedStats = 0, repeatedStats = 0;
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

        g_stats = StatCount();
        g_stats.thread = pthread_self();
        g_stats.on = true;
        const double start = threadCpuMicros();
        if (!road.play(app, server.baseUrl()) || screens.screenName() != "SceneHome")
            failed = true;
        measured.cpu += threadCpuMicros() - start;
        g_stats.on = false;
        measured.stats += g_stats.calls;
        measured.failedStats += g_stats.failed;
        measured.repeatedStats += g_stats.repeated;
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
    state.counters["stat_calls"] = static_cast<double>(measured.stats) / measured.launches;
    state.counters["stat_failed"] = static_cast<double>(measured.failedStats) / measured.launches;
    state.counters["stat_repeated"] = static_cast<double>(measured.repeatedStats) / measured.launches;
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
