#include "engine/core/Log.h"

#include <cstdlib>

namespace {
// Test output stays readable: lines go to captures, not to standard error, unless SHOWCASE_LOG_ECHO is set.
struct LogSilencer {
    LogSilencer() {
        if (std::getenv("SHOWCASE_LOG_ECHO") == nullptr) {
            engine::Log::setEcho(false);
        }
    }
} silencer;
} // namespace
