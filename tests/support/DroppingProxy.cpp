/*
 * One acceptor thread polls the listening socket and gives each accepted client its own relay
 * thread, which opens one upstream connection and copies bytes both ways until a side ends or the
 * destructor raises m_Stopping. A relay gathers the client's bytes, asks takeDrop whether they use
 * up an armed drop, and if so cuts the connection at the first answer bytes. The armed path and
 * count are guarded by m_Mutex, while the counters are atomics, so a test can read them as relays
 * run.
 */
#include "support/DroppingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The longest a loop sleeps before it looks at m_Stopping again.
constexpr int kPollMs = 20;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // could end the whole test process. A send may also take only part of the bytes, hence the
        // loop.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

} // namespace

DroppingProxy::DroppingProxy(int upstreamPort) : m_UpstreamPort(upstreamPort)
{
    m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel pick a free port, which getsockname reads back for baseUrl.
    sockaddr_in address = loopback(0);
    ::bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_Listen, 16);
    socklen_t length = sizeof(address);
    ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    m_Acceptor = std::thread([this] { acceptLoop(); });
}

DroppingProxy::~DroppingProxy()
{
    m_Stopping = true;
    // The acceptor goes first because it alone appends to m_Relays; once it has ended, the vector
    // can be walked without a lock.
    m_Acceptor.join();
    for (auto& relay : m_Relays)
        relay.join();
    ::close(m_Listen);
}

void DroppingProxy::dropAnswerOf(const std::string& path, int times)
{
    std::lock_guard lock(m_Mutex);
    // A new call replaces the earlier path and what was left of its count; nothing is added up.
    m_DropPath = path;
    m_DropTimes = times;
}

bool DroppingProxy::takeDrop(const std::string& requestBytes)
{
    std::lock_guard lock(m_Mutex);
    // The trailing space makes the whole path match: "/a" is not found in "POST /ab HTTP/1.1".
    if (m_DropTimes <= 0 || requestBytes.find("POST " + m_DropPath + " ") == std::string::npos)
        return false;
    --m_DropTimes;
    return true;
}

void DroppingProxy::acceptLoop()
{
    while (!m_Stopping) {
        pollfd waiting{m_Listen, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0)
            continue;
        const int client = ::accept(m_Listen, nullptr, nullptr);
        if (client < 0)
            continue;
        const int serial = ++m_Accepted;
        m_Relays.emplace_back([this, client, serial] { relay(client, serial); });
    }
}

void DroppingProxy::relay(int client, int serial)
{
    const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(m_UpstreamPort);
    bool open = ::connect(upstream, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    bool dropNextAnswer = false;
    std::string request; // what the client sent since the last answer
    char buffer[64 * 1024];
    while (open && !m_Stopping) {
        pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
        if (::poll(fds, 2, kPollMs) <= 0)
            continue;
        // Any event counts, not just POLLIN: on a hangup or error recv returns 0 or less, which
        // ends the relay.
        if (fds[0].revents != 0) {
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            open = got > 0 && sendAll(upstream, buffer, static_cast<size_t>(got));
            if (open) {
                request.append(buffer, static_cast<size_t>(got));
                // Once a drop is taken, takeDrop is not called again, so a request arriving in
                // several pieces uses up one drop, not one per piece.
                dropNextAnswer = dropNextAnswer || takeDrop(request);
            }
        }
        if (open && fds[1].revents != 0) {
            const ssize_t got = ::recv(upstream, buffer, sizeof(buffer), 0);
            if (got > 0 && dropNextAnswer) {
                ++m_Dropped;
                m_DroppedOn = serial;
                open = false;
            } else {
                open = got > 0 && sendAll(client, buffer, static_cast<size_t>(got));
                // Without this, a POST answered before the path was armed would still be found,
                // and a later GET would lose its answer.
                request.clear();
            }
        }
    }
    ::close(upstream);
    ::close(client);
}

} // namespace testing_support
