#pragma once

#include "tools/democatalogue/AssetModel.h"
#include "tools/democatalogue/ProductCatalogue.h"

namespace democatalogue {

// Builds the model archive content of a product: one asset whose root carries IsolationObject and
// ProductInformation, with the simulation components of its kind in extras.components.
//
// Component data follows the app's component fields by name. Node references are paths relative to the asset
// root ("" is the root itself); lists of nodes are arrays of such paths; vectors are [x, y, z] arrays,
// colours [r, g, b, a]; enumerations are their integer values (Radome.updir: X 0, Y 1, Z 2); materials are
// named by their glTF material name and textures by their index in the glTF textures array. Types the engine
// provides rather than the app: ParticleSystem, LineRenderer, Animator (trigger -> glTF animation clip) and
// AimSolver (the fine aim solver; its chain is the RealIKBase joints, its aim node AimControl.tip).
class ProductModels {
public:
    // superseded marks an archive that the newest fitting one replaces; its details say so.
    static AssetModel build(const ProductSpec& product, bool superseded);
};

} // namespace democatalogue
