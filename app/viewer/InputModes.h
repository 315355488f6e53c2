#pragma once

namespace app {

// The gesture in progress; it persists from frame to frame until an input handler changes it.
enum class InputModes { None = 0, Orbit = 1, Scale = 2, Pan = 3 };

} // namespace app
