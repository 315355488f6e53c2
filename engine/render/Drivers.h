#pragma once

namespace engine::gpu {

// Marks the GL driver libraries loaded in the process as never to be unloaded. SDL unloads the GL library
// when its video part shuts down and EGL unloads its driver when its display is terminated; keeping the
// drivers spares a reload for the next context and keeps their process-lifetime allocations attributable
// (the sanitizers' leak suppressions name them by library).
void keepGlDriversLoaded();

} // namespace engine::gpu
