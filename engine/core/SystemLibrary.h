#pragma once

#include <string>

namespace engine {

// A system library opened by its soname the first time the program needs it, instead of being linked.
// A linked library and everything it needs are mapped, relocated and initialised at every launch, and they
// lengthen the dynamic linker's search for every symbol bound after them, the rasteriser's own included.
// The library is opened with every symbol bound at once and kept apart from the program's lookups; it is
// never closed, since handles made by it may outlive any one user.
//
// Functions are found with the types their header declares:
//     decltype(&curl_easy_init) easyInit = nullptr;
//     library.find(easyInit, "curl_easy_init");
class SystemLibrary {
public:
    explicit SystemLibrary(std::string soname);

    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // True while the library opened and every function asked for so far was found.
    [[nodiscard]] bool loaded() const { return mError.empty(); }
    // Why it is not loaded: the loader's reason, or the first function it lacks.
    [[nodiscard]] const std::string& error() const { return mError; }
    [[nodiscard]] const std::string& soname() const { return mSoname; }

    template <class Function> void find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(symbol(name));
    }

private:
    void* symbol(const char* name);

    std::string mSoname;
    void* mHandle = nullptr;
    std::string mError;
};

} // namespace engine
