#pragma once

#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

class RenderTarget;

// The drawing passes registered with the renderer (Renderer::addCameraPass, addOverlayPass): the UI
// toolkit's canvases, the AR background, debug drawing. Each runs with the state of
// Renderer::prepareOverlayState() over the target.
class PassList {
public:
    enum class Kind { PerCamera, Overlay };

    int add(Kind kind, int order, Renderer::Pass pass);
    void remove(int id);
    // Runs the passes of a kind in ascending order (ties in the order they were added); the target is
    // bound again after each.
    void run(Kind kind, const RenderView& view, const RenderTarget& target) const;

private:
    struct Entry {
        int id = 0;
        int order = 0;
        Kind kind = Kind::Overlay;
        Renderer::Pass fn;
    };
    std::vector<Entry> mEntries;
    int mNextId = 1;
};

} // namespace engine
