// vlepack: packs one file into an encrypted resource archive, lists an archive, extracts its entry.
//   vlepack pack <in> <out.vle> [--name entryname] [--password P] [--data-version N]
//   vlepack list <file> [--password P]
//   vlepack extract <file> <outfile> [--password P]
// The password comes from --password, else VELORIN_ARCHIVE_PASSWORD, else the built-in default.
// It is never printed. On failure the archive result code is printed and is the exit code.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "Utility/archive/ATCFileEntry.h"
#include "Utility/archive/ATCLocker.h"
#include "Utility/archive/ATCUnlocker.h"
#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/archive/AtcResult.h"
#include "Utility/archive/AtcSingleEntry.h"
#include "engine/Clock.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 2;
constexpr size_t kMaxExtract = size_t(1) << 30;

struct Options {
    std::vector<std::string> positional;
    std::string name;
    std::string password;
    bool hasPassword = false;
    int32_t dataVersion = atc::kDataVersion;
    bool ok = true;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--name" && hasValue) {
            options.name = argv[++i];
        } else if (arg == "--password" && hasValue) {
            options.password = argv[++i];
            options.hasPassword = true;
        } else if (arg == "--data-version" && hasValue) {
            options.dataVersion = std::atoi(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            options.ok = false;
        } else {
            options.positional.push_back(arg);
        }
    }
    if (!options.hasPassword) {
        options.password = atcConfiguredPassword();
    }
    return options;
}

int usage()
{
    std::cerr << "usage: vlepack pack <in> <out.vle> [--name entryname] [--password P] [--data-version N]\n"
                 "       vlepack list <file> [--password P]\n"
                 "       vlepack extract <file> <outfile> [--password P]\n";
    return kUsageError;
}

int failed(const char* what, int code)
{
    std::cerr << "vlepack: " << what << " failed: result code " << code << "\n";
    return code != 0 ? code : 1;
}

// Written beside the target and renamed over it, so a failed run never leaves a half archive
// that a build would take as up to date.
bool replaceFile(const std::string& temporary, const std::string& target)
{
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

int32_t fileTime(const std::string& path)
{
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error)
        return int32_t(engine::Clock::shared().nowEpochSeconds());
    const auto system = std::chrono::file_clock::to_sys(written);
    return int32_t(std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
}

int pack(const Options& options)
{
    if (options.positional.size() != 2)
        return usage();
    const std::string& inPath = options.positional[0];
    const std::string& outPath = options.positional[1];
    std::ifstream in(inPath, std::ios::binary);
    std::error_code error;
    const auto size = fs::file_size(inPath, error);
    if (!in || error)
        return failed("pack (cannot read input)", atc::kAtcFileUnreadable);

    ATCFileEntry entry;
    entry.name = options.name.empty() ? fs::path(inPath).filename().string() : options.name;
    entry.name_utf8 = entry.name;
    entry.size = int64_t(size);
    entry.attribute = 0;
    entry.first_time = fileTime(inPath);
    entry.second_time = entry.first_time;

    const std::string temporary = outPath + ".tmp";
    int code = atc::kAtcOk;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        ATCLocker locker;
        locker.set_data_version(options.dataVersion);
        code = locker.open(out, options.password);
        if (code == atc::kAtcOk)
            code = locker.addFileEntry(entry);
        if (code == atc::kAtcOk)
            code = locker.writeEncryptedHeader(out);
        if (code == atc::kAtcOk)
            code = locker.writeFileData(out, in, entry.size);
        const int closed = locker.close();
        if (code == atc::kAtcOk)
            code = closed;
        out.flush();
        if (code == atc::kAtcOk && !out)
            code = atc::kAtcWriteFailed;
    }
    if (code != atc::kAtcOk) {
        fs::remove(temporary, error);
        return failed("pack", code);
    }
    if (!replaceFile(temporary, outPath))
        return failed("pack (cannot write output)", atc::kAtcWriteFailed);
    return 0;
}

int list(const Options& options)
{
    if (options.positional.size() != 1)
        return usage();
    std::ifstream in(options.positional[0], std::ios::binary);
    if (!in)
        return failed("list (cannot read input)", atc::kAtcFileUnreadable);
    ATCUnlocker unlocker;
    const int code = unlocker.open(in, options.password);
    if (code != atc::kAtcOk)
        return failed("list", code);
    std::cout << "data version " << unlocker.data_version() << ", " << unlocker.getEntryLength() << " entries\n";
    for (size_t i = 0; i < unlocker.getEntryLength(); ++i) {
        ATCFileEntry entry;
        unlocker.getEntry(&entry, int64_t(i));
        std::cout << i << "\t" << entry.size << "\t" << entry.name << "\t" << entry.name_utf8 << "\n";
    }
    return 0;
}

int extract(const Options& options)
{
    if (options.positional.size() != 2)
        return usage();
    const AtcEntryResult result = atcReadSingleEntryFile(options.positional[0], options.password, kMaxExtract);
    if (result.code != atc::kAtcOk)
        return failed("extract", result.code);
    const std::string& outPath = options.positional[1];
    const std::string temporary = outPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(result.bytes.data()), std::streamsize(result.bytes.size()));
        out.flush();
        if (!out) {
            std::error_code error;
            fs::remove(temporary, error);
            return failed("extract (cannot write output)", atc::kAtcWriteFailed);
        }
    }
    if (!replaceFile(temporary, outPath))
        return failed("extract (cannot write output)", atc::kAtcWriteFailed);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    const Options options = parse(argc, argv);
    if (!options.ok)
        return usage();
    if (command == "pack")
        return pack(options);
    if (command == "list")
        return list(options);
    if (command == "extract")
        return extract(options);
    return usage();
}
