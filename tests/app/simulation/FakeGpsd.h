#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace simtest {

// A stand-in gpsd on a free loopback port that speaks gpsd's JSON protocol: a VERSION banner on connect,
// then whatever reports the test sends. Everything runs on the test's thread; the kernel's backlog holds a
// client's connection until the test accepts it.
class FakeGpsd {
public:
    FakeGpsd() {
        mListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        const int yes = 1;
        ::setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(mListener, 4) != 0) {
            return;
        }
        socklen_t length = sizeof address;
        ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = std::to_string(ntohs(address.sin_port));
    }
    ~FakeGpsd() {
        hangUp();
        ::close(mListener);
    }
    FakeGpsd(const FakeGpsd&) = delete;
    FakeGpsd& operator=(const FakeGpsd&) = delete;

    [[nodiscard]] const std::string& port() const { return mPort; }

    // Whether a client is waiting to be accepted (without waiting for one).
    bool pending() const {
        pollfd p{mListener, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }
    // Takes the waiting client and greets it as gpsd does.
    bool accept() {
        if (!pending()) {
            return false;
        }
        mClient = ::accept(mListener, nullptr, nullptr);
        return mClient >= 0 &&
               send(R"({"class":"VERSION","release":"3.22","rev":"3.22","proto_major":3,"proto_minor":14})");
    }
    bool send(const std::string& json) {
        const std::string line = json + "\r\n";
        return ::send(mClient, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
    }
    // What the client asked for so far.
    std::string received() {
        char buffer[512];
        pollfd p{mClient, POLLIN, 0};
        while (::poll(&p, 1, 0) == 1) {
            const ssize_t n = ::recv(mClient, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            mReceived.append(buffer, static_cast<std::size_t>(n));
        }
        return mReceived;
    }
    void hangUp() {
        if (mClient >= 0) {
            ::close(mClient);
            mClient = -1;
        }
    }

private:
    int mListener = -1;
    int mClient = -1;
    std::string mPort;
    std::string mReceived;
};

inline std::string tpv(int mode, double lat, double lon, double alt) {
    return R"({"class":"TPV","device":"/dev/fake","mode":)" + std::to_string(mode) +
           R"(,"time":"2024-06-11T12:00:00.000Z","lat":)" + std::to_string(lat) + R"(,"lon":)" +
           std::to_string(lon) + R"(,"altHAE":)" + std::to_string(alt) + "}";
}

} // namespace simtest
