#include "tests/support/DemoCatalogue.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace test {

namespace fsys = std::filesystem;

namespace {

constexpr const char* LABEL = "_1-4_v";

struct Generated {
    fsys::path folder;
    Generated() {
        const fsys::path tool = fsys::path(SHOWCASE_BINARY_DIR) / "tools" / "democatalogue" / "democatalogue";
        if (!fsys::exists(tool)) {
            return;
        }
        const fsys::path out = fsys::temp_directory_path() / ("showcase-demo-" + std::to_string(::getpid()));
        fsys::remove_all(out);
        const std::string command = tool.string() + " generate " + out.string() +
                                    " --picture-size 512 --supersample 1 > /dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            folder = out;
        }
    }
    ~Generated() {
        std::error_code ignored;
        if (!folder.empty()) {
            fsys::remove_all(folder, ignored);
        }
    }
};

} // namespace

const fsys::path& demoCatalogue() {
    static const Generated generated;
    return generated.folder;
}

std::vector<fsys::path> demoArchives() {
    std::vector<fsys::path> out;
    if (demoCatalogue().empty()) {
        return out;
    }
    for (const auto& entry : fsys::directory_iterator(demoCatalogue() / "archives")) {
        if (entry.path().filename().string().find(LABEL) != std::string::npos) {
            out.push_back(entry.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<fsys::path> newestDemoArchives() {
    // "SeaTrack60_1-4_v3.glb": the product's archive name, then the version.
    std::map<std::string, std::pair<int, fsys::path>> newest;
    for (const fsys::path& path : demoArchives()) {
        const std::string name = path.stem().string();
        const auto at = name.find(LABEL);
        const std::string product = name.substr(0, at);
        const int version = std::atoi(name.c_str() + at + std::char_traits<char>::length(LABEL));
        auto it = newest.find(product);
        if (it == newest.end() || it->second.first < version) {
            newest[product] = {version, path};
        }
    }
    std::vector<fsys::path> out;
    for (const auto& [product, entry] : newest) {
        (void)product;
        out.push_back(entry.second);
    }
    return out;
}

} // namespace test
