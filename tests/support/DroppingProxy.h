#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A loopback TCP relay in front of a server that loses answers on purpose: armed with a path,
// the next "POST <path>" is passed on whole, and when the server's answer starts to come back
// the relay closes both sides of that connection instead of passing it on. The server has
// applied the request; the client sees its connection drop, as on a real network. Every other
// byte is relayed as it stands, and a client's kept-alive connection stays one upstream
// connection, so the client reuses it.
class DroppingProxy {
public:
    explicit DroppingProxy(int upstreamPort);
    ~DroppingProxy();
    DroppingProxy(const DroppingProxy&) = delete;
    DroppingProxy& operator=(const DroppingProxy&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // The answers of the next `times` POSTs to path are lost.
    void dropAnswerOf(const std::string& path, int times = 1);
    int answersDropped() const { return m_dropped; }
    // Which accepted connection (counted from 1) lost the last dropped answer: 1 after one
    // earlier request means the client reused its connection.
    int droppedOnConnection() const { return m_droppedOn; }

private:
    void acceptLoop();
    void relay(int client, int serial);
    bool takeDrop(const std::string& requestBytes);

    int m_listen = -1;
    int m_port = 0;
    int m_upstreamPort = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_dropped{0};
    std::atomic<int> m_droppedOn{0};
    std::mutex m_mutex;
    std::string m_dropPath;
    int m_dropTimes = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_relays;
};

} // namespace testing_support
