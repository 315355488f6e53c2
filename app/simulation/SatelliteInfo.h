#pragma once

#include <string>
#include <vector>

namespace app {

// The description of one satellite, authored with the scene.
struct SatelliteInfo {
    std::string Operator;
    std::string Name;
    std::string Type;
    std::vector<std::string> Services;
};

} // namespace app
