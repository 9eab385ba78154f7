// vlepack: packs one file into an encrypted resource archive, lists an archive, extracts its entry.
//   vlepack pack <in> <out.vle> [--name entryname] [--password P] [--data-version N]
//   vlepack list <file> [--password P]
//   vlepack extract <file> <outfile> [--password P]
// The password comes from --password, else VELORIN_ARCHIVE_PASSWORD, else the built-in default.
// It is never printed. A failure names the file and the reason in words; the archive result code
// is the exit code.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Utility/archive/ATCFileEntry.h"
#include "Utility/archive/ATCLocker.h"
#include "Utility/archive/ATCUnlocker.h"
#include "Utility/archive/AtcFormat.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/archive/AtcResult.h"
#include "Utility/archive/AtcSingleEntry.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// Packs a file into an archive of one entry, lists an archive's entries, or writes its single
// entry out to a file. main() picks the command, and parse() gathers the remaining arguments into
// the Options that pack(), list() and extract() read. The two writing commands share
// TemporaryOutput: create() opens a temporary, stream() fills it through FdStreambuf, and commit()
// moves it over the target; leaving before commit() succeeds drops it. Failures of the work itself
// pass through failed(), whose return value becomes the exit code.
constexpr int kUsageError = 2;
// 1073741824 bytes, the limit extract() hands to the archive reader.
constexpr size_t kMaxExtract = size_t(1) << 30;
constexpr int32_t kFirstVersion = 1;

// The versions the format has: Blowfish up to 103, Rijndael from 104 to the current 105.
bool isFormatVersion(int32_t version)
{
    return version >= kFirstVersion && version <= atc::kDataVersion;
}

struct Options {
    std::vector<std::string> positional;
    std::string name;
    std::string password;
    // Kept apart from the text, so that an empty --password still counts as given and is not
    // replaced by the configured one.
    bool hasPassword = false;
    int32_t dataVersion = atc::kDataVersion;
    bool ok = true;
};

// from_chars stops at the first character that is no digit, so "104x" converts but leaves stop
// short of end and is refused; an empty text or a number too large for 32 bits comes back as an
// error. A number outside the format's range has already been stored in version when false is
// returned, so the caller must heed the result.
bool parseVersion(const std::string& text, int32_t& version)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, version);
    if (error == std::errc() && stop == end && isFormatVersion(version))
        return true;
    std::cerr << "vlepack: --data-version " << text << " is not a version of the format (" << kFirstVersion << " to "
              << atc::kLastBlowfishVersion << " Blowfish, " << atc::kFirstRijndaelVersion << " to " << atc::kDataVersion
              << " Rijndael)\n";
    return false;
}

// Starts at 2 because argv[1] is the command. Options and file names may come in any order; a
// mistake clears ok and the loop goes on, leaving main() to show the usage.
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
            // parseVersion() stands left of the &&, so each version given is checked and reported,
            // while the old ok on the right keeps an earlier mistake from being forgotten.
            options.ok = parseVersion(argv[++i], options.dataVersion) && options.ok;
        } else if (arg.rfind("--", 0) == 0) {
            // Also reached by a known option that is the last argument and so has no value.
            options.ok = false;
        } else {
            options.positional.push_back(arg);
        }
    }
    if (!options.hasPassword)
        options.password = atcConfiguredPassword();
    return options;
}

int usage()
{
    std::cerr << "usage: vlepack pack <in> <out.vle> [--name entryname] [--password P] [--data-version N]\n"
                 "       vlepack list <file> [--password P]\n"
                 "       vlepack extract <file> <outfile> [--password P]\n";
    return kUsageError;
}

const char* reasonOf(int code)
{
    switch (code) {
    case atc::kAtcNotArchive: return "not an archive";
    // The check word is the only test of the password: a header damaged in its first block
    // fails it the same way.
    case atc::kAtcWrongPassword: return "wrong password, or the archive's header is damaged";
    case atc::kAtcNoName: return "the entry has no name";
    case atc::kAtcBroken: return "the archive is marked broken";
    case atc::kAtcBadHeader: return "the archive's header is damaged or cut short";
    case atc::kAtcZlibError: return "the archive's content is damaged or cut short";
    case atc::kAtcContentSizeMismatch: return "the content is shorter or longer than its entry says";
    case atc::kAtcUnsupportedVersion: return "unsupported data version";
    case atc::kAtcWriteFailed: return "cannot write";
    case atc::kAtcIndexOutOfRange: return "no such entry";
    case atc::kAtcFileUnreadable: return "cannot read";
    case atc::kAtcNotSingleEntry: return "the archive does not hold exactly one entry";
    case atc::kAtcEntrySizeBad: return "the entry's size is missing or too large";
    default: return "archive error";
    }
}

// Returns the code so that a command can end with "return failed(...)"; a code of 0 would read as
// success and becomes 1.
int failed(const std::string& file, int code, const std::string& detail = {})
{
    std::cerr << "vlepack: " << file << ": " << reasonOf(code) << (detail.empty() ? "" : ": ") << detail
              << " (result code " << code << ")\n";
    return code != 0 ? code : 1;
}

// A folder opens as a stream too and throws at its first read, so only regular files are opened.
bool openInput(const std::string& path, std::ifstream& in, std::string& why)
{
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error) {
        why = error.message();
        return false;
    }
    if (!fs::is_regular_file(status)) {
        why = "not a file";
        return false;
    }
    in.open(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// Writes straight to a file descriptor; the first failed write is kept.
class FdStreambuf : public std::streambuf {
public:
    // The whole array is the put area, so overflow() is called once 65536 bytes are waiting.
    explicit FdStreambuf(int fd) : m_Fd(fd) { setp(m_Buffer, m_Buffer + sizeof m_Buffer); }
    int failure() const { return m_Failure; }

protected:
    // Empties the buffer first, then stores ch as its first character. When ch is eof there is
    // nothing to store, and not_eof() turns it into another value so that success is not read as
    // failure.
    int_type overflow(int_type ch) override
    {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    // Called by the stream's flush(); -1 makes the stream mark itself bad.
    int sync() override { return drain() ? 0 : -1; }

private:
    // write() may take less than it is offered: of 65536 bytes it may accept 40000, and the loop
    // goes on with the other 25536. Once m_Failure is set the loop is skipped, so later calls fail
    // too and their bytes are dropped.
    bool drain()
    {
        const char* next = pbase();
        size_t left = static_cast<size_t>(pptr() - pbase());
        while (left > 0 && m_Failure == 0) {
            const ssize_t written = ::write(m_Fd, next, left);
            // A signal came before anything was written, so the same bytes are offered again.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                // A write of 0 bytes sets no errno; EIO keeps m_Failure from staying 0, which
                // would mean success.
                m_Failure = written < 0 ? errno : EIO;
                break;
            }
            next += written;
            left -= static_cast<size_t>(written);
        }
        setp(m_Buffer, m_Buffer + sizeof m_Buffer);
        return m_Failure == 0;
    }

    char m_Buffer[64 * 1024];
    // Borrowed: TemporaryOutput closes it. Bytes still in the buffer are not written on
    // destruction, so a flush has to come first.
    int m_Fd;
    int m_Failure = 0;
};

// The output is written under a unique name created exclusively in the target's folder, then
// renamed over the target: a failed run never leaves a half file that a build would take as up to
// date, concurrent runs never share a temporary, and nothing planted at a name is followed or
// removed. The rename replaces a link at the target itself instead of writing through it.
class TemporaryOutput {
public:
    explicit TemporaryOutput(std::string target) : m_Target(std::move(target)) {}
    // m_Fd and m_Path say what is left to undo. After a successful commit() both are cleared and
    // nothing happens; after a failed rename the descriptor is closed already, but the temporary
    // is still deleted.
    ~TemporaryOutput()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
        if (!m_Path.empty())
            ::unlink(m_Path.c_str());
    }
    // A copy would close the same descriptor and delete the same path a second time.
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    bool create(std::string& why)
    {
        m_Fd = engine::FileUtils::createTemporaryBeside(m_Target, m_Path);
        if (m_Fd < 0) {
            why = std::strerror(errno);
            // Without a created file there is nothing of this run's for the destructor to delete.
            m_Path.clear();
            return false;
        }
        m_Buffer = std::make_unique<FdStreambuf>(m_Fd);
        m_Stream = std::make_unique<std::ostream>(m_Buffer.get());
        return true;
    }
    // Valid only after create() has returned true; until then m_Stream is null.
    std::ostream& stream() { return *m_Stream; }

    // The order matters: flush the buffer, sync, close, and rename last, so the target is replaced
    // only once its content has been written without an error.
    bool commit(std::string& why)
    {
        m_Stream->flush();
        if (m_Buffer->failure() != 0 || !*m_Stream) {
            // The stream can be bad without a failed write having been kept; EIO then gives the
            // message.
            why = std::strerror(m_Buffer->failure() != 0 ? m_Buffer->failure() : EIO);
            return false;
        }
        const bool synced = ::fsync(m_Fd) == 0;
        // Saved at once, because close() may overwrite errno.
        const int syncError = errno;
        const bool closed = ::close(m_Fd) == 0;
        // Cleared even if close() failed, so that the destructor does not close a number that may
        // belong to another file by then.
        m_Fd = -1;
        if (!synced || !closed) {
            why = std::strerror(!synced ? syncError : errno);
            return false;
        }
        if (::rename(m_Path.c_str(), m_Target.c_str()) != 0) {
            why = std::strerror(errno);
            return false;
        }
        // The temporary's name is gone after the rename; clearing it keeps the destructor from
        // unlinking it.
        m_Path.clear();
        return true;
    }

private:
    std::string m_Target;
    std::string m_Path;
    int m_Fd = -1;
    std::unique_ptr<FdStreambuf> m_Buffer;
    // Points into m_Buffer, so it is declared after it and destroyed before it.
    std::unique_ptr<std::ostream> m_Stream;
};

// Seconds since 1970. The file clock may count from another epoch, hence to_sys(); if the file's
// time cannot be read, the present time is used.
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
    std::ifstream in;
    std::string why;
    if (!openInput(inPath, in, why))
        return failed(inPath, atc::kAtcFileUnreadable, why);
    std::error_code error;
    // The size is part of the entry, which is added before the content is copied, so it must be
    // known up front.
    const auto size = fs::file_size(inPath, error);
    if (error)
        return failed(inPath, atc::kAtcFileUnreadable, error.message());

    ATCFileEntry entry;
    // By default only the last part of the path is kept: "data/a.png" becomes "a.png". An empty
    // --name counts as none.
    entry.name = options.name.empty() ? fs::path(inPath).filename().string() : options.name;
    entry.name_utf8 = entry.name;
    entry.size = int64_t(size);
    entry.attribute = 0;
    entry.first_time = fileTime(inPath);
    entry.second_time = entry.first_time;

    TemporaryOutput output(outPath);
    // Comes after the input has been opened, so an unreadable input creates nothing beside the
    // output.
    if (!output.create(why))
        return failed(outPath, atc::kAtcWriteFailed, why);
    ATCLocker locker;
    locker.set_data_version(options.dataVersion);
    // From here each step runs only if those before it succeeded, so code keeps the first failure.
    int code = locker.open(output.stream(), options.password);
    if (code == atc::kAtcOk)
        code = locker.addFileEntry(entry);
    if (code == atc::kAtcOk)
        code = locker.writeEncryptedHeader(output.stream());
    if (code == atc::kAtcOk)
        code = locker.writeFileData(output.stream(), in, entry.size);
    // Closed after a failed step too, but its own result counts only when no earlier step failed.
    const int closed = locker.close();
    if (code == atc::kAtcOk)
        code = closed;
    // A read error on the input is reported as the input's even if the locker returned no error.
    if (code == atc::kAtcOk && in.bad())
        return failed(inPath, atc::kAtcFileUnreadable);
    // A failed write is blamed on the output file, anything else on the input.
    if (code != atc::kAtcOk)
        return failed(code == atc::kAtcWriteFailed ? outPath : inPath, code);
    // The last bytes may still be in the buffer, so a full disk can show up as late as here.
    if (!output.commit(why))
        return failed(outPath, atc::kAtcWriteFailed, why);
    return 0;
}

int list(const Options& options)
{
    if (options.positional.size() != 1)
        return usage();
    const std::string& inPath = options.positional[0];
    std::ifstream in;
    std::string why;
    if (!openInput(inPath, in, why))
        return failed(inPath, atc::kAtcFileUnreadable, why);
    ATCUnlocker unlocker;
    const int code = unlocker.open(in, options.password);
    if (code != atc::kAtcOk)
        return failed(inPath, code);
    std::cout << "data version " << unlocker.data_version() << ", " << unlocker.getEntryLength() << " entries\n";
    // One line per entry, split by tabs: index, size, name, UTF-8 name.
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
    const std::string& inPath = options.positional[0];
    const std::string& outPath = options.positional[1];
    // The content is read into memory before the output is created, so a wrong password or a
    // damaged archive leaves the target as it was.
    const AtcEntryResult result = atcReadSingleEntryFile(inPath, options.password, kMaxExtract);
    if (result.code != atc::kAtcOk)
        return failed(inPath, result.code);
    TemporaryOutput output(outPath);
    std::string why;
    if (!output.create(why))
        return failed(outPath, atc::kAtcWriteFailed, why);
    // The result is not tested here because commit() checks both the stream and the buffer. An
    // entry of 0 bytes gives an empty file.
    output.stream().write(reinterpret_cast<const char*>(result.bytes.data()), std::streamsize(result.bytes.size()));
    if (!output.commit(why))
        return failed(outPath, atc::kAtcWriteFailed, why);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    const Options options = parse(argc, argv);
    // Tested before the command is looked at, so a bad option shows the usage whichever command
    // was given.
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
