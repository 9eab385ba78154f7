#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>

namespace gameserver {

// The HTTP server of the local game server, made to hold under hostile clients. The library
// gives every connection a thread of its own and bounds only each single read, so a client
// sending a byte every few seconds, or thousands that connect and send nothing, would take every
// thread. Here a whole request must arrive within a deadline, threads are added as connections
// come up to a cap, and while connections wait for a thread an idle one is let go at once.
// An answer with "Connection: close" ends its connection (the front owns the post-routing handler).
class HttpFront : public httplib::Server {
public:
    struct Limits {
        size_t maxThreads = 512;
        int requestSeconds = 10;       // from a request's first byte to its last
        int readSeconds = 5;           // silence within a request
        int writeSeconds = 5;          // a client that stops reading its answer
        int idleSeconds = 2;           // a connection waiting for its next request
        int busyIdleMilliseconds = 50; // the same while other connections wait for a thread
        size_t requestsPerConnection = 100;
    };

    explicit HttpFront(Limits limits);

private:
    bool process_and_close_socket(socket_t sock) override;

    Limits m_Limits;
    std::atomic<size_t> m_Waiting{0}; // connections accepted for which no thread is free
};

} // namespace gameserver
