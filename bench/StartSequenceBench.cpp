// The start sequence's requests against the in-process game server, one fresh device each
// iteration: maintenance and version checks, registration and log-in, server date, the nine
// package downloads (when the content build has made them) and the 17 loads. Reported: the client's CPU time on the main thread (body building, answer checking and
// the player-state writes) per request and for the whole sequence; wall time includes the
// server and the loopback round trips.

#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "System/Network/HbdStartLoads.h"
#include "System/ResourcePackages.h"

#include "Platform/AndroidJni.h"
#include "Platform/PifPost.h"
#include "activity/DesktopActivity.h"
#include "activity/Env.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainQueue.h"
#include "gameserver/GameServer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// User plus system time of the calling thread only, so the server's threads stay out of it. 1 s
// and 250000 us give 1250000.
double threadCpuMicros()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Drains the main queue until the request ends, at most 50 times and without sleeping. True needs
// both an ended request and a good result; one still running after the last round counts as
// failed.
bool pump(NetCom* net)
{
    for (int i = 0; i < 50 && net->getIsNetProcess(); ++i)
        engine::MainQueue::shared().drain();
    return !net->getIsNetProcess() && net->getIsNetResult();
}

void BM_StartSequence(benchmark::State& state)
{
    engine::Log::setSink(engine::LogSink::Null);
    // The process id keeps two runs at the same time out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("bench-start-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    engine::FileUtils::shared().setWritablePath(root.string() + "/");
    activity::Env::shared().reset();
    pif::PifPost::clearAll();
    NetTime::setManualTicking(true);
    // The save lives in memory. Both handlers hold a reference to this vector, and loading reports
    // false while it is empty, which is how a device without a save looks.
    std::vector<char> saved;
    Playdata::setSaveStorage(
        [&](const char* data, size_t length) {
            saved.assign(data, data + length);
            return true;
        },
        [&](std::vector<char>& bytes) {
            bytes = saved;
            return !saved.empty();
        });
    // All or nothing: one missing package file drops the whole download part, and the label at the
    // end says which variant ran.
    bool withPackages = true;
    for (const char* package : kResourcePackages)
        withPackages = withPackages && std::filesystem::exists(std::filesystem::path(VELORIN_CONTENT_OUT) / package);
    gameserver::GameServer server({"", withPackages ? VELORIN_CONTENT_OUT : "", 0});
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }

    double sequenceCpu = 0;
    double requests = 0;
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh device: a new activity (new device id) and an empty player state.
        auto device = std::make_unique<activity::DesktopActivity>(
            activity::DesktopActivity::Settings{.className = AndroidJni::kActivityClass, .appVersion = "1.0.0"});
        AndroidJni::registerNatives();
        Playdata::deleteInstance();
        // Cleared after the old player state is gone, so bytes written up to that point cannot
        // reach the next device.
        saved.clear();
        NetCom::deleteInstance();
        NetCom* net = NetCom::getInstance();
        // The instance is new in each iteration, so the server address has to be set again.
        net->setServerUrl(server.baseUrl());
        engine::HttpClient::getInstance()->setSynchronousDelivery(true);
        Playdata* pd = Playdata::getInstance();
        state.ResumeTiming();

        // Each step sends one request and returns whether it was sent; the answer is awaited by
        // pump() in the loop below. Building this list falls into the wall time but not into the
        // CPU figure, which starts after it.
        std::vector<std::function<bool()>> steps = {
            [&] { return net->getCmServerStatus(); },
            [&] { return net->getCmVersion(); },
            [&] { return net->tryUserLogin(); },
            [&] {
                const bool sent = net->getCmDateTime();
                // The player state is reset after the date request is sent and before pump() runs
                // for it, so the loads further down write into a reset state.
                pd->resetData();
                return sent;
            },
        };
        if (withPackages) {
            for (const char* package : kResourcePackages)
                steps.push_back(
                    [&, package] { return net->getDownloadFile(server.baseUrl() + "/public/package/" + package); });
        }
        for (const SStartLoad& load : startLoads())
            steps.push_back([&] { return load.send(*net, *pd); });
        const double start = threadCpuMicros();
        for (const auto& step : steps) {
            // A step that could not be sent is not pumped. A failure does not end the sequence:
            // the remaining steps still run, and the error is reported after the last iteration.
            if (!step() || !pump(net))
                failed = true;
        }
        sequenceCpu += threadCpuMicros() - start;
        // With packages that is 4 + 9 + 17 = 30 steps and 31 requests; without them 21 steps and
        // 22 requests.
        requests += static_cast<double>(steps.size()) + 1; // the log-in includes the registration

        state.PauseTiming();
        NetCom::deleteInstance();
        device.reset();
        state.ResumeTiming();
    }
    if (failed)
        state.SkipWithError("a request of the sequence failed");
    // CPU time and requests are sums over all iterations, so the per-sequence figures divide by
    // the iterations and the per-request figure by the request total.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["client_cpu_us_per_sequence"] = sequenceCpu / iterations;
    state.counters["client_cpu_us_per_request"] = sequenceCpu / requests;
    state.counters["requests_per_sequence"] = requests / iterations;
    state.SetLabel(withPackages ? "with the nine package downloads" : "without packages (content not built)");

    Playdata::deleteInstance();
    // The handlers refer to a local vector, so they are replaced before it goes out of scope, and
    // only after the player state that could call them is deleted.
    Playdata::setSaveStorage({}, {});
    NetTime::deleteInstance();
    engine::MainQueue::shared().clear();
    pif::PifPost::clearAll();
    activity::Env::shared().reset();
    std::filesystem::remove_all(root);
}

// The count is fixed because every iteration sets up a whole new device, most of it in paused
// time.
BENCHMARK(BM_StartSequence)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
