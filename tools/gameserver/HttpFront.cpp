#include "gameserver/HttpFront.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gameserver {
namespace {

using Clock = std::chrono::steady_clock;

// Threads made as jobs arrive, up to a cap; jobs beyond it wait in order. `waiting` counts the
// jobs no free thread is there for.
class GrowingPool : public httplib::TaskQueue {
public:
    GrowingPool(size_t maxThreads, std::atomic<size_t>& waiting) : m_Max(maxThreads), m_Waiting(waiting) {}

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard lock(m_Mutex);
        m_Jobs.push_back(std::move(job));
        // A thread woken for an earlier job still counts as idle until it takes it.
        if (m_Jobs.size() > m_Idle && m_Threads.size() < m_Max)
            m_Threads.emplace_back([this] { work(); });
        else
            m_Wake.notify_one();
        count();
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        for (auto& thread : m_Threads)
            thread.join();
    }

private:
    void count() { m_Waiting = m_Jobs.size() > m_Idle + (m_Max - m_Threads.size()) ? m_Jobs.size() - m_Idle : 0; }

    void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_Mutex);
                ++m_Idle;
                m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
                --m_Idle;
                if (m_Jobs.empty())
                    return; // stopping, and every accepted connection was served
                job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
                count();
            }
            job();
        }
    }

    const size_t m_Max;
    std::atomic<size_t>& m_Waiting;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Jobs;
    std::vector<std::thread> m_Threads;
    size_t m_Idle = 0;
    bool m_Stopping = false;
};

int waitFor(socket_t sock, short events, int milliseconds)
{
    pollfd entry{sock, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0 ? 1 : 0;
    }
}

// A connection's stream whose reads end at the request's deadline as well as after a silence.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, const HttpFront::Limits& limits) : m_Sock(sock), m_Limits(limits) {}

    void startRequest() { m_Deadline = Clock::now() + std::chrono::seconds(m_Limits.requestSeconds); }

    // Whether the next request has begun to arrive within `milliseconds`.
    bool awaitRequest(int milliseconds) const { return m_Used < m_Filled || waitFor(m_Sock, POLLIN, milliseconds) > 0; }
    bool is_readable() const override { return m_Used < m_Filled || waitFor(m_Sock, POLLIN, readWait()) > 0; }
    bool is_writable() const override { return waitFor(m_Sock, POLLOUT, m_Limits.writeSeconds * 1000) > 0; }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_Used == m_Filled) {
            const int wait = readWait();
            if (wait <= 0 || waitFor(m_Sock, POLLIN, wait) <= 0) // past the deadline, or silent
                return -1;
            ssize_t got;
            do {
                got = ::recv(m_Sock, m_Buffer, sizeof m_Buffer, 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0)
                return got;
            m_Used = 0;
            m_Filled = static_cast<size_t>(got);
        }
        const size_t n = std::min(size, m_Filled - m_Used);
        std::copy(m_Buffer + m_Used, m_Buffer + m_Used + n, ptr);
        m_Used += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t sent;
        do {
            sent = ::send(m_Sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return m_Sock; }

private:
    // The silence allowed now: the read time-out, cut to what is left before the deadline.
    int readWait() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_Deadline - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, m_Limits.readSeconds * 1000LL));
    }

    void address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        ip.clear();
        port = 0;
        if (query(m_Sock, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (storage.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    socket_t m_Sock;
    const HttpFront::Limits& m_Limits;
    Clock::time_point m_Deadline = Clock::now();
    char m_Buffer[4096];
    size_t m_Used = 0;
    size_t m_Filled = 0;
};

// Set when the answer being written says "Connection: close" (each connection has its thread).
thread_local bool t_answerCloses = false;

} // namespace

HttpFront::HttpFront(Limits limits) : m_Limits(limits)
{
    new_task_queue = [this] { return new GrowingPool(m_Limits.maxThreads, m_Waiting); };
    set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        t_answerCloses = response.get_header_value("Connection") == "close";
    });
}

bool HttpFront::process_and_close_socket(socket_t sock)
{
    DeadlineStream stream(sock, m_Limits);
    // An idle connection is let go at once while others wait for a thread.
    auto idleWait = [this] {
        return m_Waiting.load() > 0 ? m_Limits.busyIdleMilliseconds : m_Limits.idleSeconds * 1000;
    };
    bool ok = false;
    bool closed = false;
    for (size_t left = m_Limits.requestsPerConnection; left > 0 && is_running() && stream.awaitRequest(idleWait());
         --left) {
        stream.startRequest();
        t_answerCloses = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        closed = closed || t_answerCloses; // a refusal that left its body unread ends the connection
        if (!ok || closed)
            break;
    }
    // A refused request may leave its body unread, and closing on unread bytes resets the
    // connection, which can lose the refusal on its way: the client gets a moment to stop sending.
    ::shutdown(sock, SHUT_WR);
    if (closed) {
        const auto until = Clock::now() + std::chrono::milliseconds(m_Limits.busyIdleMilliseconds * 2);
        char sink[16384];
        while (Clock::now() < until && waitFor(sock, POLLIN, m_Limits.busyIdleMilliseconds) > 0 &&
               ::recv(sock, sink, sizeof sink, 0) > 0) {
        }
    }
    ::close(sock);
    return ok;
}

} // namespace gameserver
