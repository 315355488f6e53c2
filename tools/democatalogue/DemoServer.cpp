#include "tools/democatalogue/DemoServer.h"

#include "tools/democatalogue/CatalogueGenerator.h"

#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace democatalogue {

namespace {

bool readFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) {
        return;
    }
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

void notFound(httplib::Response& response) {
    response.status = 404;
    response.set_content("Not found\n", "text/plain");
}

bool parseSize(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value > 0;
}

} // namespace

std::filesystem::path resolveBelow(const std::filesystem::path& folder, const std::string& relative) {
    if (relative.empty()) {
        return {};
    }
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        const std::string segment = relative.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return {};
        }
        for (unsigned char c : segment) {
            if (c < 0x20 || c == 0x7f || c == '\\') {
                return {};
            }
        }
        start = end + 1;
    }
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::canonical(folder, ec);
    if (ec) {
        return {};
    }
    const std::filesystem::path target = std::filesystem::canonical(base / relative, ec);
    if (ec || !std::filesystem::is_regular_file(target, ec)) {
        return {};
    }
    // A link inside the folder may still point elsewhere: the resolved file must lie below the folder.
    auto b = base.begin();
    auto t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (t == target.end() || *b != *t) {
            return {};
        }
    }
    return target;
}

DemoServer::DemoServer(ServerOptions options) : mOptions(std::move(options)) {}

DemoServer::~DemoServer() = default;

bool DemoServer::open(std::string& error) {
    std::string manifestText;
    if (!readFile(mOptions.root / CatalogueGenerator::MANIFEST_FILE, manifestText)) {
        error = "no catalogue in " + mOptions.root.string() + " (run: democatalogue generate " +
                mOptions.root.string() + ")";
        return false;
    }
    const nlohmann::json manifest = nlohmann::json::parse(manifestText, nullptr, false);
    if (manifest.is_discarded() || !manifest.contains("baseUrl") || !manifest["baseUrl"].is_string()) {
        error = "the catalogue manifest " + (mOptions.root / CatalogueGenerator::MANIFEST_FILE).string() +
                " is unreadable";
        return false;
    }
    if (manifest.contains("pictureSize") && manifest["pictureSize"].is_number_integer()) {
        mPictureSize = manifest["pictureSize"].get<int>();
    }
    if (!readFile(mOptions.root / CatalogueGenerator::FEED_FILE, mFeed)) {
        error = "no feed in " + mOptions.root.string();
        return false;
    }
    const std::filesystem::path certificates =
        mOptions.certificateFolder.empty() ? mOptions.root / "tls" : mOptions.certificateFolder;
    if (!Certificate::ensure(certificates, mCertificate, error)) {
        return false;
    }
    mServer = std::make_unique<httplib::SSLServer>(mCertificate.certificateFile.c_str(),
                                                   mCertificate.keyFile.c_str());
    if (!mServer->is_valid()) {
        error = "cannot load the certificate " + mCertificate.certificateFile.string();
        return false;
    }
    for (Route& route : routes()) {
        if (route.method == "GET") {
            mServer->Get(route.pattern, route.handler);
        } else if (route.method == "POST") {
            mServer->Post(route.pattern, route.handler);
        }
    }
    if (mOptions.logRequests) {
        mServer->set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::printf("%s %s -> %d\n", request.method.c_str(), request.path.c_str(), response.status);
            std::fflush(stdout);
        });
    }
    if (mOptions.port == 0) {
        mPort = mServer->bind_to_any_port(mOptions.bindAddress);
    } else {
        mPort = mServer->bind_to_port(mOptions.bindAddress, mOptions.port) ? mOptions.port : -1;
    }
    if (mPort <= 0) {
        error = "cannot listen on " + mOptions.bindAddress + ":" + std::to_string(mOptions.port);
        return false;
    }
    mPublicUrl =
        mOptions.publicUrl.empty() ? "https://localhost:" + std::to_string(mPort) : mOptions.publicUrl;
    while (!mPublicUrl.empty() && mPublicUrl.back() == '/') {
        mPublicUrl.pop_back();
    }
    // The feed was written for some address; clients must be sent to this one.
    replaceAll(mFeed, manifest["baseUrl"].get<std::string>() + "/", mPublicUrl + "/");
    return true;
}

void DemoServer::run() {
    {
        std::lock_guard lock(mStateMutex);
        if (!mServer || mStopRequested) {
            return;
        }
        mRunning = true;
    }
    mServer->listen_after_bind();
    std::lock_guard lock(mStateMutex);
    mRunning = false;
}

void DemoServer::stop() {
    {
        std::lock_guard lock(mStateMutex);
        mStopRequested = true;
        if (!mRunning) {
            return;
        }
    }
    // run() may not have reached its accept loop yet, and the library ignores a stop before that.
    bool stopped = false;
    while (true) {
        if (!stopped && mServer->is_running()) {
            mServer->stop();
            stopped = true;
        }
        {
            std::lock_guard lock(mStateMutex);
            if (!mRunning) {
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<DemoServer::Route> DemoServer::routes() {
    return {
        {"GET", FEED_PATH, [this](const auto& rq, auto& rs) { serveFeed(rq, rs); }},
        {"GET", R"(/pictures/(.+))", [this](const auto& rq, auto& rs) { servePicture(rq, rs); }},
        {"GET", R"(/archives/(.+))", [this](const auto& rq, auto& rs) { serveArchive(rq, rs); }},
        {"GET", PING_PATH, [](const auto&, auto& rs) { rs.set_content("ok\n", "text/plain"); }},
    };
}

void DemoServer::serveFeed(const httplib::Request& /*request*/, httplib::Response& response) const {
    // Every demo product has models, so the "onlyProductsWithModels" scope and the full list agree.
    response.set_header("Cache-Control", "no-cache");
    response.set_content(mFeed, "application/xml; charset=utf-8");
}

void DemoServer::servePicture(const httplib::Request& request, httplib::Response& response) const {
    std::filesystem::path folder = mOptions.root / CatalogueGenerator::PICTURE_FOLDER;
    if (request.has_param("mode") || request.has_param("width") || request.has_param("height")) {
        int width = 0;
        int height = 0;
        if (request.get_param_value("mode") != "max" || !parseSize(request.get_param_value("width"), width) ||
            !parseSize(request.get_param_value("height"), height)) {
            response.status = 400;
            response.set_content("Pictures are offered as mode=max with a width and a height\n",
                                 "text/plain");
            return;
        }
        // Two sizes exist: the full picture and one that fits 512 x 512. "max" never returns more than asked.
        if (width < 512 || height < 512) {
            response.status = 400;
            response.set_content("The smallest picture offered fits 512 x 512\n", "text/plain");
            return;
        }
        if (width < mPictureSize || height < mPictureSize) {
            folder = mOptions.root / CatalogueGenerator::SMALL_PICTURE_FOLDER;
        }
    }
    if (!serveFile(folder, request.matches[1], "image/png", response)) {
        notFound(response);
    }
}

void DemoServer::serveArchive(const httplib::Request& request, httplib::Response& response) const {
    if (!serveFile(mOptions.root / CatalogueGenerator::ARCHIVE_FOLDER, request.matches[1],
                   "model/gltf-binary", response)) {
        notFound(response);
    }
}

bool DemoServer::serveFile(const std::filesystem::path& folder, const std::string& relative,
                           const std::string& type, httplib::Response& response) const {
    const std::filesystem::path file = resolveBelow(folder, relative);
    std::string body;
    if (file.empty() || !readFile(file, body)) {
        return false;
    }
    response.set_content(std::move(body), type.c_str());
    return true;
}

} // namespace democatalogue
