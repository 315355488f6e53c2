#pragma once

namespace app {

// Which camera the viewer looks through: the orbit camera of the 3D view or the AR session's camera.
enum class CameraMode { orbit = 0, ar = 1 };

} // namespace app
