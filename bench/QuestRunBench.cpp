// A seeded whole quest of the sample content played headlessly, the prologue battle in the
// tutorial quest scene with a finger's taps and swipe (to its boss), then a stress phase of the
// same quest (one spawn per frame, endless skill parts, every drop at 100 %) at 2,000, 4,000,
// 8,000 and 16,000 frames. Prints the microseconds per frame (median and 99th percentile), the
// speed against real time (60 frames a second), the mean frame cost of the first and the last
// quarter, the memory at 25 %, 50 % and 100 % of each run, the field's children at its end
// against its live figures, and how the stress phase's time grows as its length doubles.

#include "../tests/VelorinEngine/VleFixtures.h"
#include "Scene/HbdSceneBase.h"
#include "Scene/HbdSceneGameBasic.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdQuestReplay.h"
#include "Tutorial/Scene/HbdSceneTutorialBasic.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "driver/RoadPrologue.h"
#include "driver/ScreenDriver.h"
#include "support/Harness.h"

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace velorinengine;

namespace {

// Kilobytes of a /proc/self/status line ("VmRSS", "VmHWM").
long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

void makeStressful(int questId)
{
    auto* quest = const_cast<SQuestInfo*>(VleIF::getInstance()->getQuestInfo(questId));
    SPhaseData& phase = quest->phases.at(1);
    phase.encountCycle = 0.001f;
    phase.enemyEncountCycle = 0.001f;
    for (SPhaseEnemyNormal& normal : phase.normals) {
        const_cast<SEnemyInfo*>(VleIF::getInstance()->getEnemyInfo(normal.no))->cost = 0;
        for (SItemDrop& drop : normal.drops.consums)
            drop.rate = 100.0f;
        for (SItemDrop& drop : normal.drops.materials)
            drop.rate = 100.0f;
        if (normal.drops.consums.empty() && !normal.drops.materials.empty())
            normal.drops.materials.resize(1);
    }
    for (int hero = 1; hero <= 4; ++hero) {
        const SHeroInfo* info = VleIF::getInstance()->getHeroInfo(hero);
        if (info == nullptr)
            continue;
        auto* skill = const_cast<SSkillInfo*>(VleIF::getInstance()->getHeroSkillInfo(info->skillNo));
        if (skill == nullptr)
            continue;
        for (SSkillPartInfo& entry : skill->script.parts) {
            entry.part.effect.repeat = 0; // runs until the skill stops
            entry.part.limit = 0;
        }
    }
}

struct Figures {
    int frames = 0;
    double median = 0, p99 = 0, total = 0;
    double firstQuarter = 0, lastQuarter = 0; // mean microseconds per frame
    size_t fieldChildren = 0, liveEnemies = 0;
    size_t warmUpEnemies = 0; // live enemies when a stress phase's timing starts
    // A finger's look at the screen between frames, in all.
    double fingerMicros = 0;
    long rss[3] = {0, 0, 0};
    long peak = 0;
    std::string summary;
};

// Leaves the run's state behind and sums and ranks the frame times.
Figures finish(Figures f, std::vector<double>& micros)
{
    QuestManager::deleteInstance();
    testing_support::Harness::resetAll();
    VleIF::deleteInstance();
    engine::AutoreleasePool::shared().drain();
    for (double m : micros)
        f.total += m;
    const size_t quarter = micros.size() / 4;
    if (quarter > 0) {
        for (size_t i = 0; i < quarter; ++i) {
            f.firstQuarter += micros[i] / static_cast<double>(quarter);
            f.lastQuarter += micros[micros.size() - 1 - i] / static_cast<double>(quarter);
        }
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        f.median = micros[micros.size() / 2];
        f.p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    return f;
}

// The stress phase fills the field with enemies for its first few thousand frames, then stays
// full (about 960 live enemies, the field's children flat). It is measured once full: its time
// and memory then show whether anything still builds up, rather than how the field filled.
constexpr int kStressWarmUpFrames = 4000;

Figures play(const SQuestReplay& measured, bool stress)
{
    const int warmUp = stress ? kStressWarmUpFrames : 0;
    SQuestReplay replay = measured;
    replay.frameCap += warmUp;
    testing_support::Harness::resetAll();
    engine::Log::setSink(engine::LogSink::Null);
    vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
    if (stress)
        makeStressful(replay.questId);
    Figures f;
    std::vector<double> micros;
    {
        QuestReplayRun run;
        if (!run.start(replay)) {
            std::fprintf(stderr, "the quest cannot be played\n");
            return f;
        }
        micros.reserve(static_cast<size_t>(measured.frameCap));
        const int marks[3] = {warmUp + measured.frameCap / 4, warmUp + measured.frameCap / 2, replay.frameCap};
        for (;;) {
            const auto start = std::chrono::steady_clock::now();
            const bool more = run.step();
            const auto end = std::chrono::steady_clock::now();
            if (!more)
                break;
            if (run.frame() == warmUp)
                f.warmUpEnemies = QuestManager::getInstance()->getEnemies().size();
            if (run.frame() <= warmUp)
                continue;
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            for (int i = 0; i < 2; ++i)
                if (run.frame() == marks[i])
                    f.rss[i] = statusKb("VmRSS");
        }
        f.rss[2] = statusKb("VmRSS");
        f.peak = statusKb("VmHWM");
        f.frames = run.frame() - warmUp;
        f.summary = run.summary().text();
        f.fieldChildren = run.field()->getChildrenCount();
        f.liveEnemies = QuestManager::getInstance()->getEnemies().size();
        if (run.frame() < marks[1]) {
            // A run shorter than its cap: its own quarters.
            f.rss[0] = f.rss[1] = -1;
        }
    }
    return finish(f, micros);
}

// The same quest inside the quest scene: the screen's frame is the director's, with the scene
// base, the field and the run's nodes all updated by it.
Figures playScreen(const SQuestReplay& replay)
{
    testing_support::Harness::resetAll();
    engine::Log::setSink(engine::LogSink::Null);
    vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
    Figures f;
    std::vector<double> micros;
    {
        engine::Random::seedStreams(replay.seed);
        SPlaydataQuest* record = Playdata::getInstance()->initDataQuestPrologue();
        record->questId = replay.questId;
        for (SPlaydataHero& hero : record->heroes)
            hero.lv = replay.heroLevel;
        engine::Scene* scene = velorin::SceneGameBasic::createScene();
        if (scene == nullptr) {
            std::fprintf(stderr, "the quest scene cannot be made\n");
            return f;
        }
        engine::Director* director = engine::Director::getInstance();
        director->runWithScene(scene);
        micros.reserve(static_cast<size_t>(replay.frameCap));
        for (int frame = 0; frame < replay.frameCap; ++frame) {
            const velorin::SceneBase* screen = velorin::SceneBase::findIn(director->getRunningScene());
            if (frame > 0 && (screen == nullptr || screen->getScreenName() != "SceneGameBasic" ||
                              screen->getSequence() > velorin::SceneGameBasic::SeqPlay))
                break;
            const auto start = std::chrono::steady_clock::now();
            director->tick(1.0f / 60.0f);
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            ++f.frames;
        }
        f.rss[2] = statusKb("VmRSS");
        f.peak = statusKb("VmHWM");
        f.rss[0] = f.rss[1] = -1;
    }
    return finish(f, micros);
}

// The prologue battle in the tutorial quest scene, played by a finger (talks, help pages, the
// swipe up) until its boss is on the field: each frame timed as the quest scene's is, the
// director's frame alone; the finger's own look at the screen between frames is printed apart.
Figures playPrologueBattle(uint64_t seed)
{
    testing_support::Harness::resetAll();
    engine::Log::setSink(engine::LogSink::Null);
    vletest::resetReader(vletest::packageSearchPaths(vletest::packageRoot()));
    Figures f;
    std::vector<double> micros;
    {
        engine::Random::seedStreams(seed);
        driver::ScreenDriver finger([](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
        if (!finger.start([] { return velorin::SceneTutorialBasic::createScene(CmMenuQuestNoPause, false); })) {
            std::fprintf(stderr, "the tutorial quest scene cannot be made\n");
            return f;
        }
        auto begun = std::chrono::steady_clock::now();
        auto ended = begun;
        bool first = true;
        finger.setBeforeFrame([&] {
            begun = std::chrono::steady_clock::now();
            if (!first)
                f.fingerMicros += std::chrono::duration<double, std::micro>(begun - ended).count();
            first = false;
        });
        finger.setOnFrame([&] {
            ended = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(ended - begun).count());
        });
        driver::TutorialQuestWalk walk(finger);
        const bool saved = walk.playUntil(
            [&finger] {
                return finger.sequence() == velorin::SceneTutorialBasic::SeqPrologue && finger.seqStep() == 14 &&
                       TutorialManager::getInstance()->getEnemyStatus() == BossStsOnField;
            },
            "the prologue's boss");
        finger.setOnFrame({});
        finger.setBeforeFrame({});
        f.frames = static_cast<int>(micros.size());
        f.rss[2] = statusKb("VmRSS");
        f.peak = statusKb("VmHWM");
        f.rss[0] = f.rss[1] = -1;
        if (!saved)
            f.frames = 0;
    }
    return finish(f, micros);
}

void print(const char* name, const Figures& f)
{
    const double frameMicros = 1e6 / 60.0;
    const double speed = f.total > 0 ? frameMicros * f.frames / f.total : 0;
    std::printf("%s: %d frames, %.1f us per frame (median), %.1f us (99th percentile), %.0f x real time\n", name,
                f.frames, f.median, f.p99, speed);
    std::printf("  mean us per frame: first quarter %.1f, last quarter %.1f (%.2f x)\n", f.firstQuarter, f.lastQuarter,
                f.firstQuarter > 0 ? f.lastQuarter / f.firstQuarter : 0);
    std::printf("  memory (resident kB) at 25%%: %ld, 50%%: %ld, 100%%: %ld; peak %ld\n", f.rss[0], f.rss[1], f.rss[2],
                f.peak);
    if (f.fieldChildren > 0) {
        std::printf("  the field's children at the end: %zu, of them %zu live enemies\n", f.fieldChildren,
                    f.liveEnemies);
    }
    std::fflush(stdout);
}

} // namespace

int main()
{
    // The golden prologue run, played to its end (its frame count is the cap's quarter marks).
    SQuestReplay whole;
    whole.seed = 7;
    whole.questId = 1;
    whole.heroLevel = 30;
    whole.frameCap = 55175;
    const Figures quest = play(whole, false);
    print("whole quest", quest);
    std::printf("%s", quest.summary.c_str());

    // The screen may cost at most twice the rules alone.
    const Figures screen = playScreen(whole);
    print("whole quest in the quest scene", screen);
    const double ratio = quest.total > 0 && quest.frames > 0 && screen.frames > 0
                             ? (screen.total / screen.frames) / (quest.total / quest.frames)
                             : 0;
    std::printf("  quest scene against the rules alone: %.2f x per frame\n", ratio);

    const Figures prologue = playPrologueBattle(whole.seed);
    print("prologue battle in the tutorial quest scene, to its boss", prologue);
    const double quested = screen.frames > 0 ? screen.total / screen.frames : 0;
    const double prologued = prologue.frames > 0 ? prologue.total / prologue.frames : 0;
    const double ruled = quest.frames > 0 ? quest.total / quest.frames : 0;
    std::printf("  prologue battle against the quest scene: %.1f us against %.1f us per frame (mean, %.2f x; the "
                "quest run's rules alone %.1f us); the finger's look between frames %.1f us more\n",
                prologued, quested, quested > 0 ? prologued / quested : 0, ruled,
                prologue.frames > 0 ? prologue.fingerMicros / prologue.frames : 0);

    // The stress phase at doubling lengths: its time should grow about twice with each.
    std::printf("stress phases: each timed after %d untimed frames that fill the field\n", kStressWarmUpFrames);
    double lastTotal = 0;
    for (const int frames : {2000, 4000, 8000, 16000}) {
        SQuestReplay stress = whole;
        stress.frameCap = frames;
        const Figures heavy = play(stress, true);
        const std::string name = "stress phase of " + std::to_string(frames) + " frames";
        print(name.c_str(), heavy);
        std::printf("  live enemies when its timing started: %zu\n", heavy.warmUpEnemies);
        if (lastTotal > 0)
            std::printf("  time against the half as long stress phase: %.2f x\n", heavy.total / lastTotal);
        if (frames == 16000)
            std::printf("%s", heavy.summary.c_str());
        lastTotal = heavy.total;
    }
    return quest.frames >= 8000 && screen.frames >= 8000 && ratio <= 2.0 && prologue.frames > 0 ? 0 : 1;
}
