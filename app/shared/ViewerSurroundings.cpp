#include "app/shared/ViewerSurroundings.h"

#include "engine/core/Application.h"

namespace app {

ViewerSurroundings& ViewerSurroundings::of(engine::Application& application) {
    static ViewerSurroundings standalone;
    ViewerSurroundings* published = application.instance<ViewerSurroundings>();
    return published != nullptr ? *published : standalone;
}

} // namespace app
