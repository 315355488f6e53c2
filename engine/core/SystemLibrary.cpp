/*
 * Opens a library on construction and looks up functions in it by name, keeping the first failure
 * as the text that loaded() and error() rely on.
 */
#include "engine/core/SystemLibrary.h"

#include <dlfcn.h>

namespace engine {

SystemLibrary::SystemLibrary(std::string soname) : mSoname(std::move(soname)) {
    mHandle = ::dlopen(mSoname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr) {
        const char* why = ::dlerror();
        mError = why != nullptr ? why : mSoname + " could not be opened";
    }
}

void* SystemLibrary::symbol(const char* name) {
    if (mHandle == nullptr) {
        return nullptr;
    }
    void* found = ::dlsym(mHandle, name);
    // Later misses still return null but do not overwrite the first reason.
    if (found == nullptr && mError.empty()) {
        mError = mSoname + " has no " + name;
    }
    return found;
}

} // namespace engine
