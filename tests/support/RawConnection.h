#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// A loopback connection of raw bytes, for requests no well-behaved client library would send
// (the local game server's tests and benchmarks).
class RawConnection {
public:
    explicit RawConnection(int port, int silenceSeconds = 5) : m_Fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{silenceSeconds, 0};
        ::setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        m_Connected = ::connect(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(m_Fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(const char* bytes, size_t size) const
    {
        return m_Connected && ::send(m_Fd, bytes, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }
    bool send(const std::string& bytes) const { return send(bytes.data(), bytes.size()); }
    // Everything until the server closes (or the silence given at the start).
    std::string receiveAll() const
    {
        std::string answer;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(m_Fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(got));
        return answer;
    }
    // The status of an HTTP answer, 0 when none came.
    static int statusOf(const std::string& answer)
    {
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
    }

private:
    int m_Fd;
    bool m_Connected = false;
};
