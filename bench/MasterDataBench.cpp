// Master-data loading: every record of the sample content read cold through the cache from its
// encrypted archives, against the same documents parsed from memory (no lookup, no decipher, no
// inflate). Prints records per second for both and their ratio.

#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "Utility/archive/AtcSingleEntry.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace velorinengine;

namespace {

// Pairs an archive's file name with the closure that loads it through the cache. The name is also
// the key into g_documents, so the same list serves both benchmarks.
struct Record {
    std::string fileName;
    std::function<void(VleIF*)> read;
};

const std::string& packageRoot()
{
    static const std::string root = std::string(VELORIN_CONTENT_OUT) + "/Package/";
    return root;
}

// Every master-data archive of the package tree, with the cache getter of its kind.
std::vector<Record> contentRecords(std::vector<std::string>& folders)
{
    using Getter = std::function<void(VleIF*, int)>;
    const std::vector<std::pair<std::string, Getter>> kinds = {
        {"hero_no", [](VleIF* v, int n) { v->getHeroInfo(n); }},
        {"enemy_no", [](VleIF* v, int n) { v->getEnemyInfo(n); }},
        {"people_no", [](VleIF* v, int n) { v->getPeopleInfo(n); }},
        {"weapon_no", [](VleIF* v, int n) { v->getWeaponInfo(n); }},
        {"armor_no", [](VleIF* v, int n) { v->getArmorInfo(n); }},
        {"consum_no", [](VleIF* v, int n) { v->getConsumInfo(n); }},
        {"material_no", [](VleIF* v, int n) { v->getMaterialInfo(n); }},
        {"hero_skill_no", [](VleIF* v, int n) { v->getHeroSkillInfo(n); }},
        {"enemy_skill_no", [](VleIF* v, int n) { v->getEnemySkillInfo(n); }},
        {"spattack_no", [](VleIF* v, int n) { v->getSpAtkInfo(n); }},
        {"effect_no", [](VleIF* v, int n) { v->getEffectInfo(n); }},
        {"levelup_no", [](VleIF* v, int n) { v->getLevelUpInfo(n); }},
        {"recipe_weapon_no", [](VleIF* v, int n) { v->getWeaponRecipeLevelInfo(n); }},
        {"recipe_armor_no", [](VleIF* v, int n) { v->getArmorRecipeLevelInfo(n); }},
        {"shop_no", [](VleIF* v, int n) { v->getShopInfo(n); }},
        {"town_no", [](VleIF* v, int n) { v->getTownInfo(n); }},
        {"stage_no", [](VleIF* v, int n) { v->getStageInfo(n); }},
        {"quest_no", [](VleIF* v, int n) { v->getQuestInfo(n); }},
    };
    std::vector<Record> records;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable tree from throwing: the walk ends at
    // the first error and whatever was gathered so far is returned.
    for (std::filesystem::recursive_directory_iterator it(packageRoot(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file() || it->path().extension() != ".vle" ||
            it->path().string().find("/Localized/") != std::string::npos)
            continue;
        // Pushed once per archive, so a folder of 50 files appears 50 times; setUp removes the
        // repeats.
        folders.push_back(it->path().parent_path().string() + "/");
        const std::string stem = it->path().stem().string();
        // These two stems carry no number, so they are matched whole and match none of the
        // prefixes below.
        if (stem == "setting")
            records.push_back({name, [](VleIF* v) { v->getSettingInfo(); }});
        else if (stem == "credit")
            records.push_back({name, [](VleIF* v) { v->getCreditInfo(1); }});
        for (const auto& [prefix, getter] : kinds) {
            // rfind at position 0 tests "starts with", so recipe_weapon_no3 is not taken for
            // weapon_no. The digit test rejects a stem that merely continues the prefix with other
            // text.
            if (stem.rfind(prefix, 0) == 0 && stem.size() > prefix.size() &&
                std::isdigit(static_cast<unsigned char>(stem[prefix.size()]))) {
                // Parses the digits after the prefix, leading zeros included: hero_no012 gives 12.
                const int no = std::atoi(stem.c_str() + prefix.size());
                // The getter is copied into the closure because kinds is destroyed when this
                // function returns, while the records live on.
                records.push_back({name, [getter = getter, no](VleIF* v) { getter(v, no); }});
            }
        }
    }
    return records;
}

// Totals over every call of a benchmark function. The library may call one several times while it
// settles on an iteration count, so both fields are added to, not assigned.
struct Measured {
    double records = 0;
    double seconds = 0;
    double rate() const { return seconds > 0 ? records / seconds : 0; }
};

Measured g_archives, g_memory;
std::vector<Record> g_records;
std::map<std::string, std::vector<uint8_t>> g_documents;

void setUp()
{
    // Each benchmark calls this, and the library may repeat those calls; a filled list means the
    // scan and the decrypting are already done.
    if (!g_records.empty())
        return;
    engine::Log::setSink(engine::LogSink::Null);
    std::vector<std::string> folders;
    g_records = contentRecords(folders);
    // unique drops only neighbouring duplicates, hence the sort first.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    engine::FileUtils::shared().setSearchPaths(folders);
    for (const Record& r : g_records) {
        // Needs the search paths set just above to resolve the bare file name. Unpacking happens
        // here, outside the timed loop, so the in-memory run pays only for a copy and the parse.
        AtcEntryResult entry =
            atcReadSingleEntryFile(engine::FileUtils::shared().fullPathForFilename(r.fileName),
                                   VleManager::getArchivePassword(), VleManager::getMaxDocumentSize());
        g_documents[r.fileName] = std::move(entry.bytes);
    }
}

// The loop shared by both benchmarks; they differ only in the document loader installed before the
// call.
void readAll(benchmark::State& state, Measured& measured)
{
    for (auto _ : state) {
        VleIF::deleteInstance();
        engine::FileUtils::shared().noteFilesChanged(); // cold: no lookup remembered
        // The clock starts after the old cache is gone, so its teardown is left out of measured,
        // while creating the new one is counted.
        const auto start = std::chrono::steady_clock::now();
        VleIF* cache = VleIF::getInstance();
        for (const Record& r : g_records)
            r.read(cache);
        measured.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        measured.records += static_cast<double>(g_records.size());
    }
    // This rate uses the library's own timing of the whole loop, teardown included, so it need not
    // equal the figure main prints.
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(g_records.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ColdFromArchives(benchmark::State& state)
{
    setUp();
    VleManager::getInstance()->setDocumentLoader({});
    readAll(state, g_archives);
}

void BM_ParsedFromMemory(benchmark::State& state)
{
    setUp();
    VleManager::getInstance()->setDocumentLoader([](const std::string& name, std::vector<uint8_t>& xml) {
        auto it = g_documents.find(name);
        if (it == g_documents.end())
            return false;
        // Copied, not moved, since each iteration asks for the same document again.
        xml = it->second;
        return true;
    });
    readAll(state, g_memory);
    // Takes the loader out again so that later reads do not get the in-memory documents.
    VleManager::getInstance()->setDocumentLoader({});
}

BENCHMARK(BM_ColdFromArchives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsedFromMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A rate stays 0 when a filter left its benchmark out, so the comparison is printed only if
    // both ran. For example, 5000 against 1000 records/s prints 5.00.
    if (g_archives.rate() > 0 && g_memory.rate() > 0) {
        std::printf("records: %zu; cold from archives: %.0f records/s; parsed from memory: %.0f records/s; "
                    "memory / archives: %.2f\n",
                    g_records.size(), g_archives.rate(), g_memory.rate(), g_memory.rate() / g_archives.rate());
    }
    return 0;
}
