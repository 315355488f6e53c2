/*
 * Judges from the machine's network interfaces whether a network is there, without sending
 * anything; a forced answer, shared by the whole process, takes precedence and skips the look.
 */
#include "engine/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {
namespace {
std::optional<NetworkReachability>& forcedState() {
    static std::optional<NetworkReachability> forced;
    return forced;
}
} // namespace

NetworkReachability Reachability::query() {
    if (forcedState()) {
        return *forcedState();
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    bool up = false;
    // Entries may have no address at all, or one of another family such as a packet socket's, so
    // only IPv4 and IPv6 count.
    for (ifaddrs* i = list; i != nullptr && !up; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || (i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        int family = i->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalNetwork : NetworkReachability::NotReachable;
}

void Reachability::setOverride(std::optional<NetworkReachability> forced) {
    forcedState() = forced;
}

std::optional<NetworkReachability> Reachability::override() {
    return forcedState();
}

} // namespace engine
