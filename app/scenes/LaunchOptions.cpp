#include "app/scenes/LaunchOptions.h"

namespace app {

LaunchOptions& LaunchOptions::current() {
    static LaunchOptions options;
    return options;
}

} // namespace app
