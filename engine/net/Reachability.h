#pragma once

#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalNetwork };

// Whether any network could be reached. On Linux: reachable when an interface other than the loopback is up
// with an address. Tests and settings can force the answer at any time.
class Reachability {
public:
    [[nodiscard]] static NetworkReachability query();
    static void setOverride(std::optional<NetworkReachability> forced);
    [[nodiscard]] static std::optional<NetworkReachability> override();
};

} // namespace engine
