/*
 * Tracks which context is current through one process-wide pointer and tells GPU objects, through
 * an expiring token, when their context is gone. A subclass's makeCurrent() calls releaseOther()
 * first and markCurrent() once the native switch has worked; doneCurrent() ends with markDone().
 */
#include "engine/render/GraphicsContext.h"

#include <epoxy/gl.h>
#include <string_view>

namespace engine {

namespace {
GraphicsContext* sCurrent = nullptr;
std::uint64_t sNextId = 1;
} // namespace

GraphicsContext::GraphicsContext() : mToken(std::make_shared<std::uint64_t>(sNextId++)) {}

GraphicsContext::~GraphicsContext() {
    retire();
}

const char* GraphicsContext::rendererName() const {
    // glGetString returns null when no context is current; the empty string keeps
    // softwareRasteriser() from building a string_view on null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
}

bool GraphicsContext::softwareRasteriser() const {
    const std::string_view name = rendererName();
    return name.find("llvmpipe") != std::string_view::npos ||
           name.find("softpipe") != std::string_view::npos ||
           name.find("Software Rasterizer") != std::string_view::npos;
}

GraphicsContext* GraphicsContext::current() {
    return sCurrent;
}

void GraphicsContext::releaseOther() {
    if (sCurrent != nullptr && sCurrent != this) {
        sCurrent->doneCurrent();
    }
}

void GraphicsContext::markCurrent() {
    sCurrent = this;
}

void GraphicsContext::markDone() {
    // A context that is not current must not wipe the record of the one that is.
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
}

void GraphicsContext::retire() {
    // Dropping the only owner expires the weak pointers handed out by token(). A second call, from
    // the base destructor, changes nothing.
    mToken.reset();
    if (sCurrent == this) {
        sCurrent = nullptr;
    }
}

} // namespace engine
