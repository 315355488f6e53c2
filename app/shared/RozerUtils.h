#pragma once

namespace app {

class RozerUtils {
public:
    // The screen diagonal in inches, from its size in pixels and its dots per inch.
    static float DeviceDiagonalSizeInInches();
};

} // namespace app
