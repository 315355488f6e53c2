/*
 * Keeps drawing passes under ids that are not reused and runs those of one kind over a target.
 * Overlay state is prepared again before each pass, so none inherits what the previous one left.
 */
#include "engine/render/PassList.h"

#include "engine/render/RenderTarget.h"

#include <algorithm>

namespace engine {

int PassList::add(Kind kind, int order, Renderer::Pass pass) {
    const int id = mNextId++;
    mEntries.push_back(Entry{id, order, kind, std::move(pass)});
    return id;
}

void PassList::remove(int id) {
    std::erase_if(mEntries, [id](const Entry& e) { return e.id == id; });
}

void PassList::run(Kind kind, const RenderView& view, const RenderTarget& target) const {
    // A copy: a pass may add or remove passes.
    std::vector<Entry> list;
    for (const auto& e : mEntries) {
        if (e.kind == kind) {
            list.push_back(e);
        }
    }
    // Stability keeps ties in insertion order: orders 5, 1, 5 run as second, first, third.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const auto& e : list) {
        target.bind();
        Renderer::prepareOverlayState(view);
        e.fn(view);
    }
    target.bind();
}

} // namespace engine
