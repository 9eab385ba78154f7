// Archive reading against the bare cost of the same work: decipher the data region with the
// cipher alone and inflate it with zlib in one call. The reader should stay within 1.15 of it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "Utility/archive/ATCFileEntry.h"
#include "Utility/archive/ATCLocker.h"
#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/archive/AtcRijndael.h"
#include "Utility/archive/AtcSingleEntry.h"

namespace {

const std::string kPassword = "bench-password";
constexpr size_t kArchiveTarget = 4 << 20;

// Record-like text with varied numbers and names: compresses a few times, not trivially.
std::string makeContent(size_t size)
{
    static const char* const kNames[] = {"sword", "shield", "potion", "ether", "knight", "mage", "slime", "dragon"};
    std::string out;
    out.reserve(size + 128);
    // The fixed seed makes every run produce the same text, so timings can be compared between
    // runs. It must not be zero, because the shifts and xors below would then give zero forever.
    uint32_t x = 12345;
    char line[128];
    while (out.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        std::snprintf(line, sizeof(line), "<item id=\"%u\" name=\"%s%u\" hp=\"%u\" atk=\"%u\"/>\n", x % 100000,
                      kNames[x % 8], (x >> 8) % 97, (x >> 3) % 9999, (x >> 11) % 777);
        out += line;
    }
    // The loop stops after the line that reaches the size, so the last line is usually cut short
    // here. The 128 spare bytes reserved above leave room for that overshoot.
    out.resize(size);
    return out;
}

// The input both benchmarks share: the plain content, the archive made from it, and the offset in
// the archive where the 32-byte data IV starts.
struct Fixture {
    std::string content;
    std::string archive;
    size_t dataOffset = 0;

    Fixture()
    {
        // Size the content so that the archive comes out near 4 MiB.
        const std::string sample = makeContent(1 << 20);
        // bound goes in as the capacity of packed and comes back from compress2 as the real
        // compressed size, which the scaling below relies on.
        uLongf bound = compressBound(uLong(sample.size()));
        std::string packed(bound, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &bound, reinterpret_cast<const Bytef*>(sample.data()),
                  uLong(sample.size()), Z_DEFAULT_COMPRESSION);
        // Scales by the ratio the sample reached: if 1 MiB packs to 256 KiB, a 4 MiB archive needs
        // 16 MiB of content.
        content = makeContent(size_t(double(kArchiveTarget) * double(sample.size()) / double(bound)));

        std::ostringstream out;
        ATCLocker locker;
        ATCFileEntry entry;
        entry.name = entry.name_utf8 = "bench.xml";
        entry.size = int64_t(content.size());
        entry.attribute = 0;
        locker.open(out, kPassword);
        locker.addFileEntry(entry);
        locker.writeEncryptedHeader(out);
        locker.writeFileData(out, reinterpret_cast<const uint8_t*>(content.data()), content.size());
        locker.close();
        archive = out.str();
        // The four bytes at 28 to 31 hold a length that shifts the data region: with h = 96 the
        // data IV starts at 160 and the data at 192.
        const uint32_t h = atc::readLe32(reinterpret_cast<const uint8_t*>(archive.data()) + 28);
        dataOffset = 32 + 32 + h; // data IV, then the data
    }
};

const Fixture& fixture()
{
    // Built once, on the first call. Both benchmarks call this before their timing loop, so making
    // the archive is never part of a measured time.
    static const Fixture kFixture;
    return kFixture;
}

void BM_Reader(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        AtcEntryResult result = atcReadSingleEntry(reinterpret_cast<const uint8_t*>(f.archive.data()), f.archive.size(),
                                                   kPassword, 64 << 20);
        // Only the code and the length are checked, which keeps the cost of a full comparison out
        // of the timed loop.
        if (result.code != 0 || result.bytes.size() != f.content.size())
            state.SkipWithError("reader failed");
        benchmark::DoNotOptimize(result.bytes.data());
    }
    // Counts archive bytes, not inflated ones. The bare benchmark does the same, so the two rates
    // can be compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.archive.size()));
}

// The password buffer, the key setup and both vectors are prepared once outside the loop, so an
// iteration pays only for copying, deciphering and inflating. The reader is handed the password
// anew on every iteration.
void BM_BareCipherAndInflate(benchmark::State& state)
{
    const Fixture& f = fixture();
    const auto buffer = atcPasswordBuffer(kPassword);
    atc::AtcRijndael cipher;
    cipher.setKey(buffer.data());
    std::vector<uint8_t> data(f.archive.size() - f.dataOffset - 32);
    std::vector<uint8_t> output(f.content.size());
    for (auto _ : state) {
        // Deciphering happens in place, so each iteration needs a fresh copy of the encrypted
        // bytes. The chain is reloaded too, since CBC must start from the archive's IV.
        std::memcpy(data.data(), f.archive.data() + f.dataOffset + 32, data.size());
        uint8_t chain[32];
        std::memcpy(chain, f.archive.data() + f.dataOffset, 32);
        cipher.decryptCbc(data.data(), data.size(), chain);
        // Both lengths are in-out arguments of uncompress2 and must be set again on each pass.
        // Inflating ends with the zlib stream, so bytes left after it do not cause an error.
        uLongf length = uLongf(output.size());
        uLong consumed = uLong(data.size());
        if (uncompress2(output.data(), &length, data.data(), &consumed) != Z_OK || length != output.size())
            state.SkipWithError("bare inflate failed");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.archive.size()));
}

// main looks up the results by these exact function names. Adding arguments to a registration
// would add a suffix to the name, and the ratio would no longer be printed.
BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCipherAndInflate)->Unit(benchmark::kMillisecond);

// Keeps the mean time per iteration of each run so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The accumulated time is in seconds over all iterations, so 2 s over 100 iterations is
        // stored as 0.02. Aggregate rows such as mean or median are passed over. The base class
        // call still prints the usual table.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Fixture& f = fixture();
    const auto reader = reporter.seconds.find("BM_Reader");
    const auto bare = reporter.seconds.find("BM_BareCipherAndInflate");
    // A filter on the command line can leave out either benchmark; then there is nothing to
    // compare and the summary is skipped.
    if (reader != reporter.seconds.end() && bare != reporter.seconds.end() && bare->second > 0) {
        const double mib = double(f.archive.size()) / (1 << 20);
        std::printf("archive %.2f MiB, content %.2f MiB\n", mib, double(f.content.size()) / (1 << 20));
        // The ratio divides times, not rates: 0.023 s against 0.020 s gives 1.15, and a larger
        // number means a slower reader.
        std::printf(
            "reader: %.1f MiB/s   bare cipher + zlib: %.1f MiB/s   ratio (reader / bare time): %.3f (goal <= 1.15)\n",
            mib / reader->second, mib / bare->second, reader->second / bare->second);
    }
    benchmark::Shutdown();
    return 0;
}
