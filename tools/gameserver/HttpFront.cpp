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
    GrowingPool(size_t maxThreads, std::atomic<size_t>& waiting) : m_max(maxThreads), m_waiting(waiting) {}

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // A thread woken for an earlier job still counts as idle until it takes it.
        if (m_jobs.size() > m_idle && m_threads.size() < m_max) {
            m_threads.emplace_back([this] { work(); });
        } else {
            m_wake.notify_one();
        }
        count();
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& thread : m_threads) {
            thread.join();
        }
    }

private:
    void count() { m_waiting = m_jobs.size() > m_idle + (m_max - m_threads.size()) ? m_jobs.size() - m_idle : 0; }

    void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                ++m_idle;
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                --m_idle;
                if (m_jobs.empty()) {
                    return; // stopping, and every accepted connection was served
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                count();
            }
            job();
        }
    }

    const size_t m_max;
    std::atomic<size_t>& m_waiting;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    size_t m_idle = 0;
    bool m_stopping = false;
};

int waitFor(socket_t sock, short events, int milliseconds)
{
    pollfd entry{sock, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, milliseconds);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0 ? 1 : 0;
    }
}

// A connection's stream whose reads end at the request's deadline as well as after a silence.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, const HttpFront::Limits& limits) : m_sock(sock), m_limits(limits) {}

    void startRequest() { m_deadline = Clock::now() + std::chrono::seconds(m_limits.requestSeconds); }

    // Whether the next request has begun to arrive within `milliseconds`.
    bool awaitRequest(int milliseconds) const { return m_used < m_filled || waitFor(m_sock, POLLIN, milliseconds) > 0; }
    bool is_readable() const override { return m_used < m_filled || waitFor(m_sock, POLLIN, readWait()) > 0; }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_limits.writeSeconds * 1000) > 0; }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_used == m_filled) {
            const int wait = readWait();
            if (wait <= 0 || waitFor(m_sock, POLLIN, wait) <= 0) { // past the deadline, or silent
                return -1;
            }
            ssize_t got;
            do {
                got = ::recv(m_sock, m_buffer, sizeof m_buffer, 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) {
                return got;
            }
            m_used = 0;
            m_filled = static_cast<size_t>(got);
        }
        const size_t n = std::min(size, m_filled - m_used);
        std::copy(m_buffer + m_used, m_buffer + m_used + n, ptr);
        m_used += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable()) {
            return -1;
        }
        ssize_t sent;
        do {
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    // The silence allowed now: the read time-out, cut to what is left before the deadline.
    int readWait() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, m_limits.readSeconds * 1000LL));
    }

    void address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        ip.clear();
        port = 0;
        if (query(m_sock, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
            return;
        }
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

    socket_t m_sock;
    const HttpFront::Limits& m_limits;
    Clock::time_point m_deadline = Clock::now();
    char m_buffer[4096];
    size_t m_used = 0;
    size_t m_filled = 0;
};

// Set when the answer being written says "Connection: close" (each connection has its thread).
thread_local bool t_answerCloses = false;

} // namespace

HttpFront::HttpFront(Limits limits) : m_limits(limits)
{
    new_task_queue = [this] { return new GrowingPool(m_limits.maxThreads, m_waiting); };
    set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        t_answerCloses = response.get_header_value("Connection") == "close";
    });
}

bool HttpFront::process_and_close_socket(socket_t sock)
{
    DeadlineStream stream(sock, m_limits);
    // An idle connection is let go at once while others wait for a thread.
    auto idleWait = [this] {
        return m_waiting.load() > 0 ? m_limits.busyIdleMilliseconds : m_limits.idleSeconds * 1000;
    };
    bool ok = false;
    bool closed = false;
    for (size_t left = m_limits.requestsPerConnection; left > 0 && is_running() && stream.awaitRequest(idleWait());
         --left) {
        stream.startRequest();
        t_answerCloses = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        closed = closed || t_answerCloses; // a refusal that left its body unread ends the connection
        if (!ok || closed) {
            break;
        }
    }
    // A refused request may leave its body unread, and closing on unread bytes resets the
    // connection, which can lose the refusal on its way: the client gets a moment to stop sending.
    ::shutdown(sock, SHUT_WR);
    if (closed) {
        const auto until = Clock::now() + std::chrono::milliseconds(m_limits.busyIdleMilliseconds * 2);
        char sink[16384];
        while (Clock::now() < until && waitFor(sock, POLLIN, m_limits.busyIdleMilliseconds) > 0 &&
               ::recv(sock, sink, sizeof sink, 0) > 0) {
        }
    }
    ::close(sock);
    return ok;
}

} // namespace gameserver
