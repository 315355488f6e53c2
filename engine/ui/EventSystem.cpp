// Sections: handler lookup along the hierarchy; hit testing (graphics under a point, canvas planes);
// pointer state and selection; hover (enter and exit); press, click, drag and scroll of one pointer; the
// frame's processing of every pointer, the wheel, text and editing keys.

#include "engine/ui/EventSystem.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

namespace {

// The cast goes from the component to an unrelated interface, so one component class can implement
// several handler interfaces and is found under each. Inactive or disabled components are left
// out, which makes their node count as having no handler from them. The result keeps component
// order.
template <class H> std::vector<H*> handlersOn(Node& n) {
    std::vector<H*> out;
    for (const auto& c : n.components()) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        if (auto* h = dynamic_cast<H*>(c.get())) {
            out.push_back(h);
        }
    }
    return out;
}

// Walks from start itself up to the root and stops at the nearest node with an enabled H. A null
// start gives nullptr, so a missed hit test can be passed in directly.
template <class H> Node* findHandler(Node* start) {
    for (Node* n = start; n != nullptr; n = n->parent()) {
        if (!handlersOn<H>(*n).empty()) {
            return n;
        }
    }
    return nullptr;
}

// Calls every handler on node; the handlers are collected first, so a handler may change the node's
// components without upsetting the call.
template <class H, class F> bool executeOn(Node* node, F&& f) {
    // Callers rely on the null check: they pass pointerPress, pointerDrag or the old selection
    // without testing them first.
    if (node == nullptr || !node->activeInHierarchy()) {
        return false;
    }
    auto hs = handlersOn<H>(*node);
    // A handler may destroy the node it is called on; the weak handle ends the loop before the
    // next handler of that node is called.
    Weak<Node> alive(node);
    for (H* h : hs) {
        if (!alive) {
            break;
        }
        f(*h);
    }
    return !hs.empty();
}

// Only the nearest node with an H is served, and the event goes no further up. That node is
// returned so that the caller can remember who took it, as a press does.
template <class H, class F> Node* executeHierarchy(Node* start, F&& f) {
    Node* target = findHandler<H>(start);
    if (target != nullptr) {
        executeOn<H>(target, f);
    }
    return target;
}

// Graphics of one canvas that may be hit, in draw order, with the clip of the masks above them.
void collectHits(Node& n, Vec3 world, Vec2 screenPoint, bool clipped, Rect clip, std::vector<Graphic*>& out) {
    if (!n.activeInHierarchy()) {
        return;
    }
    // One enabled group that does not block raycasts takes its whole subtree out of hit testing,
    // not just its own node.
    for (auto* g : n.getComponents<CanvasGroup>()) {
        if (g->enabled() && !g->blocksRaycasts) {
            return;
        }
    }
    // clip and clipped are passed by value, so a mask narrows the area for this node and its
    // descendants but not for its siblings. Nested masks intersect.
    if (auto* mask = n.getComponent<RectMask>(); mask != nullptr && mask->enabled()) {
        Rect b = mask->worldBounds();
        clip = clipped ? clip.intersect(b) : b;
        clipped = true;
    }
    if (!clipped || clip.contains(screenPoint)) {
        for (auto* g : n.getComponents<Graphic>()) {
            if (!g->enabled() || !g->raycastTarget) {
                continue;
            }
            auto* rt = g->rectTransform();
            // The point is taken into the graphic's local space and tested against its own rect
            // there, not against world bounds.
            if (rt != nullptr && rt->rect().contains(rt->worldToLocal(world))) {
                out.push_back(g);
            }
        }
    }
    // Children come after their parent's graphics, and later siblings after earlier ones.
    // raycastCanvas depends on this order when it reverses the list.
    for (Node* c : n.children()) {
        collectHits(*c, world, screenPoint, clipped, clip, out);
    }
}

// The point where the screen ray meets the canvas plane, for camera and world canvases.
bool screenToCanvasPlane(const Canvas& canvas, Vec2 screen, Vec2 screenSize, Vec3& world) {
    // On an overlay canvas, world units are screen pixels, so the point needs no projection.
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) {
        world = Vec3(screen, 0.0f);
        return true;
    }
    Mat4 vp;
    if (!canvas.projection(vp) || screenSize.x <= 0 || screenSize.y <= 0) {
        return false;
    }
    Mat4 inv = glm::inverse(vp);
    // Maps pixels to -1..1: on an 800 x 600 screen, (400, 150) becomes (0, -0.5). The same x and y
    // at depths -1 and 1 then give two points on the pointer's ray, and dividing by w undoes the
    // perspective.
    Vec2 ndc = screen / screenSize * 2.0f - Vec2(1.0f);
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    Vec3 p0 = Vec3(a) / a.w;
    Vec3 p1 = Vec3(b) / b.w;
    const Transform& t = canvas.transform();
    Vec3 normal = t.transformDirection(math::FORWARD);
    Vec3 origin = t.position();
    Vec3 dir = p1 - p0;
    float denom = glm::dot(normal, dir);
    // The ray runs parallel to the canvas plane, so there is no single meeting point to divide
    // out.
    if (std::abs(denom) < 1e-9f) {
        return false;
    }
    // s is the position along p0 to p1. With the plane at z = 0, p0 at z = 10 and p1 at z = -90, s
    // is 0.1, which lands on z = 0. A negative s means that the plane lies behind the ray's start,
    // which counts as a miss.
    float s = glm::dot(normal, origin - p0) / denom;
    world = p0 + dir * s;
    return s >= 0.0f;
}

} // namespace

// Refreshes the raw node fields from the weak handles, turning destroyed nodes into nullptr. It
// has to run before the record is used, and store() after, or changes to the node fields are lost
// at the next load().
void EventSystem::PointerState::load() {
    data.pointerEnter = enter.get();
    data.rawPointerPress = rawPress.get();
    data.pointerPress = press.get();
    data.pointerDrag = drag.get();
}

void EventSystem::PointerState::store() {
    enter = Weak<Node>(data.pointerEnter);
    rawPress = Weak<Node>(data.rawPointerPress);
    press = Weak<Node>(data.pointerPress);
    drag = Weak<Node>(data.pointerDrag);
}

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() = default;

std::vector<RaycastHit> EventSystem::raycastCanvas(Canvas& canvas, Vec2 screen, Vec2 screenSize) {
    std::vector<RaycastHit> hits;
    Vec3 world;
    if (!canvas.isActiveAndEnabled() || !screenToCanvasPlane(canvas, screen, screenSize, world)) {
        return hits;
    }
    std::vector<Graphic*> found;
    collectHits(canvas.node(), world, screen, false, {}, found);
    // Draw order puts the topmost graphic last, so walking backwards lists it first.
    for (auto g = found.rbegin(); g != found.rend(); ++g) {
        hits.push_back({&(*g)->node(), *g, &canvas});
    }
    return hits;
}

std::vector<RaycastHit> EventSystem::raycastAll(Vec2 screen, Vec2 screenSize) const {
    std::vector<RaycastHit> hits;
    // The canvas drawn last is tested first, so its hits precede those of the canvases beneath it.
    auto canvases = Canvas::drawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        auto more = raycastCanvas(**it, screen, screenSize);
        hits.insert(hits.end(), more.begin(), more.end());
    }
    // An open modal dialog keeps the pointer to itself: what lies outside it is out of reach, and a press
    // beside it lands on the dialog.
    if (Modal* modal = Modal::topmost()) {
        Node* dialog = &modal->node();
        std::erase_if(hits, [dialog](const RaycastHit& h) {
            return h.node != dialog && (h.node == nullptr || !h.node->isChildOf(dialog));
        });
        if (hits.empty()) {
            // This hit has no graphic, so users of RaycastHit must allow for a null one. While a
            // modal is open raycast() thus finds a node at every point, and isPointerOverUI() is
            // true for each pointer processed.
            hits.push_back({dialog, nullptr, modal->canvas()});
        }
    }
    return hits;
}

Node* EventSystem::raycast(Vec2 screen, Vec2 screenSize) const {
    auto hits = raycastAll(screen, screenSize);
    return hits.empty() ? nullptr : hits.front().node;
}

bool EventSystem::isPointerOverUI(int pointerId) const {
    auto it = mOverUI.find(pointerId);
    return it != mOverUI.end() && it->second;
}

// The result is nullptr for an id without a record. The pointer stays valid only while the record
// exists; process() erases a finger's record in the first frame without a sample for it.
const PointerEventData* EventSystem::pointer(int id) const {
    auto it = mPointers.find(id);
    return it != mPointers.end() ? &it->second.data : nullptr;
}

Node* EventSystem::selected() const {
    return mSelected.get();
}

void EventSystem::setSelected(Node* node) {
    Node* old = mSelected.get();
    if (old == node) {
        return;
    }
    // The new selection is in place before either callback runs, so selected() already returns it
    // inside onDeselect. Passing nullptr clears the selection.
    mSelected = Weak<Node>(node);
    executeOn<DeselectHandler>(old, [](DeselectHandler& h) { h.onDeselect(); });
    executeOn<SelectHandler>(node, [](SelectHandler& h) { h.onSelect(); });
}

void EventSystem::updateHover(PointerState& p, Node* hit) {
    Node* old = p.data.pointerEnter;
    if (old == hit) {
        return;
    }
    // Exit the nodes that the pointer left, enter the ones it came to; their common ancestors stay.
    auto chain = [](Node* n) {
        std::vector<Node*> out;
        for (; n != nullptr; n = n->parent()) {
            out.push_back(n);
        }
        return out;
    };
    // Each chain runs from the node up to the root. Moving from A to C, both children of B, exits
    // A and enters C; both loops stop at B, which gets no event. Exits and enters alike run from
    // the inner node outwards.
    auto oldChain = chain(old);
    auto newChain = chain(hit);
    p.data.pointerEnter = hit;
    for (Node* n : oldChain) {
        if (std::find(newChain.begin(), newChain.end(), n) != newChain.end()) {
            break;
        }
        executeOn<PointerExitHandler>(n, [&](PointerExitHandler& h) { h.onPointerExit(p.data); });
    }
    for (Node* n : newChain) {
        if (std::find(oldChain.begin(), oldChain.end(), n) != oldChain.end()) {
            break;
        }
        executeOn<PointerEnterHandler>(n, [&](PointerEnterHandler& h) { h.onPointerEnter(p.data); });
    }
}

void EventSystem::processPointer(const PointerSample& s, Vec2 screenSize) {
    // The first sample of an id creates its record.
    PointerState& p = mPointers[s.id];
    p.load();
    PointerEventData& e = p.data;
    e.pointerId = s.id;
    e.button = s.button;
    Node* hit = raycast(s.position, screenSize);
    mOverUI[s.id] = hit != nullptr;
    e.delta = s.position - e.position;
    // The last known position may be from long ago, or the default zero for a new finger, so the
    // movement up to a press is not reported.
    if (s.pressed) {
        e.delta = Vec2(0.0f);
    }
    e.position = s.position;
    // Each mouse button has its own id and record. Hovering only with the left one keeps a node
    // from being entered once per button.
    if (s.button == PointerButton::Left) {
        updateHover(p, hit);
    }

    if (s.pressed) {
        e.pressPosition = s.position;
        e.eligibleForClick = true;
        e.dragging = false;
        e.rawPointerPress = hit;
        e.pressTime = Time::unscaledTime();
        // Pressing where nothing can be selected finds nullptr and so clears the selection. This
        // happens before onPointerDown, so a down handler can still select something else.
        if (s.button == PointerButton::Left) {
            setSelected(findHandler<SelectHandler>(hit));
        }
        Node* press =
            executeHierarchy<PointerDownHandler>(hit, [&](PointerDownHandler& h) { h.onPointerDown(e); });
        // A node that only handles clicks must still be recorded as pressed, because the release
        // compares it with the click target.
        if (press == nullptr) {
            press = findHandler<PointerClickHandler>(hit);
        }
        e.pointerPress = press;
        e.pointerDrag = findHandler<DragHandler>(hit);
        executeOn<InitializePotentialDragHandler>(
            e.pointerDrag, [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(e); });
    }

    // The release frame counts too, so a quick flick still drags: pressed at (100, 100) and
    // released at (115, 100), it moved 15 pixels, more than 10, and gets begin, drag and end in
    // one call. The distance is measured from the press point, and exactly 10 does not start a
    // drag.
    if (s.held || s.released) {
        if (e.pointerDrag != nullptr && !e.dragging &&
            glm::length(s.position - e.pressPosition) > DRAG_THRESHOLD) {
            e.dragging = true;
            executeOn<BeginDragHandler>(e.pointerDrag, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
            // A drag taken by another object (a scroll view around a button) ends the press without a click.
            if (e.pointerPress != e.pointerDrag) {
                executeOn<PointerUpHandler>(e.pointerPress, [&](PointerUpHandler& h) { h.onPointerUp(e); });
                e.eligibleForClick = false;
                e.pointerPress = nullptr;
                e.rawPointerPress = nullptr;
            }
        }
        // A pointer held still sends no drag events.
        if (e.dragging && e.delta != Vec2(0.0f)) {
            executeOn<DragHandler>(e.pointerDrag, [&](DragHandler& h) { h.onDrag(e); });
        }
    }

    if (s.released) {
        Node* press = e.pointerPress;
        executeOn<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.onPointerUp(e); });
        // The target is looked up from what is under the pointer now, so a press that slides off
        // its node gets up but no click. The node that took the press must also be the nearest
        // click handler.
        Node* clickTarget = findHandler<PointerClickHandler>(hit);
        if (press != nullptr && press == clickTarget && e.eligibleForClick) {
            executeOn<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.onPointerClick(e); });
        }
        if (e.dragging) {
            executeOn<EndDragHandler>(e.pointerDrag, [&](EndDragHandler& h) { h.onEndDrag(e); });
        }
        // Reset only after up, click and end drag, so those handlers can still read dragging and
        // the press nodes.
        e.eligibleForClick = false;
        e.dragging = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
        e.pointerDrag = nullptr;
        if (s.id >= 0) {
            // A lifted finger leaves whatever it was over.
            updateHover(p, nullptr);
        }
    }
    p.store();
}

void EventSystem::process(const UIInputFrame& frame) {
    std::vector<int> seen;
    for (const auto& s : frame.pointers) {
        processPointer(s, frame.screenSize);
        seen.push_back(s.id);
    }
    // The mouse hovers without a button; its hover record is the left button's.
    if (frame.hasMouse && std::find(seen.begin(), seen.end(), -1) == seen.end()) {
        PointerSample hover;
        hover.id = -1;
        hover.position = frame.mousePosition;
        processPointer(hover, frame.screenSize);
        seen.push_back(-1);
    }
    for (auto it = mPointers.begin(); it != mPointers.end();) {
        bool present = std::find(seen.begin(), seen.end(), it->first) != seen.end();
        // A lifted finger has a sample in its release frame, so its record lasts until the next
        // frame. Mouse records have negative ids and are kept.
        if (!present && it->first >= 0) {
            mOverUI.erase(it->first);
            it = mPointers.erase(it);
        } else {
            ++it;
        }
    }
    if (frame.hasMouse && frame.scrollDelta != Vec2(0.0f)) {
        PointerState& p = mPointers[-1];
        p.load();
        p.data.scrollDelta = frame.scrollDelta;
        // The hit test is repeated because the handlers called above may have changed the node
        // tree.
        Node* hit = raycast(frame.mousePosition, frame.screenSize);
        executeHierarchy<ScrollHandler>(hit, [&](ScrollHandler& h) { h.onScroll(p.data); });
        // Cleared so that later events of this record do not carry an old wheel movement.
        p.data.scrollDelta = Vec2(0.0f);
        p.store();
    }
    // Read after the pointers are processed, so text typed in the frame of a press goes to the
    // newly selected node. Each handler gets the frame's text before its editing keys.
    Node* sel = mSelected.get();
    if (sel != nullptr && (!frame.text.empty() || !frame.keys.empty())) {
        executeOn<TextInputHandler>(sel, [&](TextInputHandler& h) {
            if (!frame.text.empty()) {
                h.onTextInput(frame.text);
            }
            for (EditKey k : frame.keys) {
                h.onEditKey(k);
            }
        });
    }
}

} // namespace engine::ui
