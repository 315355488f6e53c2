#pragma once

#include "engine/core/Component.h"

#include <string>

namespace app {

// The identity of the product a model template shows, set in the template. productID names the product on
// the partner portal; it is empty when the product has no web page.
class ProductInformation : public engine::Behaviour<ProductInformation> {
public:
    std::string productName;
    std::string productDetails;
    std::string productID;
};

} // namespace app
