// The local game server as a program of its own under hostile clients: its memory (resident set,
// read from /proc) after 40 bodies of 5 MB one after another and after 48 parallel bodies of
// 16 MiB, and the latency of a normal request while 60 connections send a byte every 4 s and
// while 2,000 connections sit idle.
#include "support/RawConnection.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The server program, started on an ephemeral port; it is stopped with the object.
class ServerProcess {
public:
    // Runs the program with its standard output tied to a pipe and waits for its first line, which
    // must end in a colon and the port. If the pipe, the fork or the start fails, the port stays
    // 0, and main tests for that.
    explicit ServerProcess(const std::string& program)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::execl(program.c_str(), program.c_str(), "--port", "0", static_cast<char*>(nullptr));
            // Reached only when execl fails. _Exit ends the child without running the exit
            // handlers or flushing the stdio buffers it copied from the parent.
            std::_Exit(127);
        }
        ::close(out[1]);
        // The parent's write end is closed by now, so a child that dies early gives end of file
        // here instead of a read that blocks forever.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        // A line ending in ":8123" gives 8123; a line without a colon gives 0.
        const size_t colon = line.rfind(':');
        m_Port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }
    ~ServerProcess()
    {
        // The guard matters: kill with -1 would signal every process this user may signal. Waiting
        // afterwards reaps the child, so the server is gone before the next one starts.
        if (m_Pid > 0) {
            ::kill(m_Pid, SIGTERM);
            ::waitpid(m_Pid, nullptr, 0);
        }
    }
    int port() const { return m_Port; }
    double residentMegabytes() const
    {
        // The kernel reports the value in kB: "VmRSS: 20480 kB" gives 20.0, as atof skips the
        // blanks and stops at the unit. The result is -1 if the line cannot be read.
        std::ifstream status("/proc/" + std::to_string(m_Pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return std::atof(line.c_str() + 6) / 1024.0;
        return -1;
    }

private:
    pid_t m_Pid = -1;
    int m_Port = 0;
};

// Only the head; the caller sends the announced body itself, or, as the slow connections do, just
// the first bytes of this text.
std::string postHead(size_t length)
{
    return "POST /common/mode HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(length) + "\r\n\r\n";
}

// Sends the head and as much of the body as the server takes; the answer's status.
int sendBody(int port, const std::string& body)
{
    RawConnection connection(port, 30);
    const std::string head = postHead(body.size());
    if (!connection.send(head))
        return 0;
    // Sends in pieces of 64 KiB, so 5,000,000 bytes take 76 full pieces and one of 19,264. A
    // failed send only ends the loop: the server may have refused the body early, and its answer
    // is still read below.
    for (size_t sent = 0; sent < body.size(); sent += 64 * 1024)
        if (!connection.send(body.data() + sent, std::min<size_t>(64 * 1024, body.size() - sent)))
            break;
    return RawConnection::statusOf(connection.receiveAll());
}

// Milliseconds of one normal request on a fresh connection (-1: no answer).
double normalRequest(int port)
{
    // The clock starts before the connection is made, so waiting to be accepted counts as latency
    // too.
    const auto started = Clock::now();
    RawConnection connection(port, 30);
    if (!connection.send("POST /common/date HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n"
                         "Content-Length: 0\r\n\r\n") ||
        RawConnection::statusOf(connection.receiveAll()) != 200)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Takes a copy because it sorts. Lost requests are stored as -1 and sort to the front, so checking
// the first value is enough to report them. With 20 values the median shown is the 11th smallest.
void printLatencies(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const bool lost = !ms.empty() && ms.front() < 0;
    std::printf("%-44s median %8.2f ms  worst %8.2f ms%s\n", what, ms[ms.size() / 2], ms.back(),
                lost ? "  (some got no answer)" : "");
}

} // namespace

int main()
{
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Raising the soft limit up to the hard one needs no privilege. It must happen before a server
    // is started, because the child inherits the limit through fork and exec.
    files.rlim_cur = files.rlim_max; // 2,000 connections on each side
    ::setrlimit(RLIMIT_NOFILE, &files);

    const std::string program =
        (std::filesystem::path(VELORIN_CONTENT_OUT) / ".." / "tools" / "gameserver" / "gameserver").string();
    {
        // The block's end stops this server, so the latency part below starts with a fresh process
        // that never saw the large bodies.
        ServerProcess server(program);
        if (server.port() <= 0) {
            std::fprintf(stderr, "cannot start %s\n", program.c_str());
            return 1;
        }
        const double start = server.residentMegabytes();
        const std::string five(5'000'000, 'x');
        int refused = 0;
        for (int i = 0; i < 40; ++i)
            refused += sendBody(server.port(), five) == 413 ? 1 : 0;
        const double afterSerial = server.residentMegabytes();
        // One string serves all 48 threads, which only read it. They offer 768 MiB in total while
        // this program holds the body once.
        const std::string sixteen(16u << 20, 'x');
        std::vector<std::thread> parallel;
        // Sized before the threads start, so each writes its own element without a lock. The index
        // is captured by value because the loop goes on changing it, and the statuses are read
        // only after every join.
        std::vector<int> statuses(48);
        for (int i = 0; i < 48; ++i)
            parallel.emplace_back([&, i] { statuses[static_cast<size_t>(i)] = sendBody(server.port(), sixteen); });
        for (auto& thread : parallel)
            thread.join();
        const double afterParallel = server.residentMegabytes();
        std::printf("resident at start                            %8.1f MB\n", start);
        std::printf("after 40 bodies of 5 MB (%2d refused with 413) %8.1f MB  (+%.1f MB)\n", refused, afterSerial,
                    afterSerial - start);
        // The growth is again measured from the start, so it includes whatever the serial bodies
        // left behind.
        std::printf("after 48 parallel bodies of 16 MiB (%2d x 413) %8.1f MB  (+%.1f MB)\n",
                    static_cast<int>(std::count(statuses.begin(), statuses.end(), 413)), afterParallel,
                    afterParallel - start);
    }
    {
        ServerProcess server(program);
        // The baseline is taken first, while no other connection is open, to compare the two
        // loaded cases with.
        std::vector<double> quiet;
        for (int i = 0; i < 20; ++i)
            quiet.push_back(normalRequest(server.port()));
        printLatencies("a normal request, nothing else", quiet);

        std::vector<std::unique_ptr<RawConnection>> slow;
        for (int i = 0; i < 60; ++i)
            slow.push_back(std::make_unique<RawConnection>(server.port()));
        std::vector<double> underSlow;
        const std::string request = postHead(100);
        // Each round sends one more character of the request, "P", "O" and "S", so no head is ever
        // completed. Eight requests with a pause of 500 ms after each make a round last a little
        // over 4 s and give 24 samples in all.
        for (size_t byte = 0; byte < 3; ++byte) { // 12 s: a byte every 4 s on each slow connection
            for (auto& connection : slow)
                connection->send(request.substr(byte, 1));
            for (int i = 0; i < 8; ++i) {
                underSlow.push_back(normalRequest(server.port()));
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        }
        printLatencies("... while 60 connections send 1 byte / 4 s", underSlow);
        // Dropped before the next case, so that its figures reflect the idle connections alone.
        slow.clear();

        // These connections never send a byte; holding them in the vector keeps them open until
        // the measurement is done.
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < 2000; ++i)
            idle.push_back(std::make_unique<RawConnection>(server.port()));
        std::vector<double> underIdle;
        for (int i = 0; i < 20; ++i)
            underIdle.push_back(normalRequest(server.port()));
        printLatencies("... while 2,000 connections sit idle", underIdle);
    }
    return 0;
}
