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

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    // The answers of the next `times` POSTs to path are lost.
    void dropAnswerOf(const std::string& path, int times = 1);
    int answersDropped() const { return m_Dropped; }
    // Which accepted connection (counted from 1) lost the last dropped answer: 1 after one
    // earlier request means the client reused its connection.
    int droppedOnConnection() const { return m_DroppedOn; }

private:
    void acceptLoop();
    void relay(int client, int serial);
    bool takeDrop(const std::string& requestBytes);

    int m_Listen = -1;
    int m_Port = 0;
    int m_UpstreamPort = 0;
    std::atomic<bool> m_Stopping{false};
    std::atomic<int> m_Accepted{0};
    std::atomic<int> m_Dropped{0};
    std::atomic<int> m_DroppedOn{0};
    std::mutex m_Mutex;
    std::string m_DropPath;
    int m_DropTimes = 0;
    std::thread m_Acceptor;
    std::vector<std::thread> m_Relays;
};

} // namespace testing_support
