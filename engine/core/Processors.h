#pragma once

namespace engine {

// The processors this process may run on (its affinity, which a container or `taskset` narrows), at least 1.
// std::thread::hardware_concurrency counts the machine's instead.
[[nodiscard]] unsigned usableProcessors();

} // namespace engine
