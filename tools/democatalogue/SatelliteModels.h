#pragma once

#include "tools/democatalogue/AssetModel.h"

#include <string>
#include <vector>

namespace democatalogue {

// The built-in satellite models, loaded by the app as "Models/Satellites/<name>". One per frequency band
// satellite of the scene (named with the band keys) and a generic one.
class SatelliteModels {
public:
    static const std::vector<std::string>& names();
    static AssetModel build(const std::string& name);
};

} // namespace democatalogue
