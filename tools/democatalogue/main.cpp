// democatalogue: the embedded default for the catalogue and portal servers.
//   democatalogue generate DIR      writes the demo catalogue (feed, pictures, model archives)
//   democatalogue resources DIR     writes the built-in satellite models (DIR/Models/Satellites/*.glb)
//   democatalogue serve --root DIR  serves the catalogue over HTTPS
#include "tools/democatalogue/CatalogueGenerator.h"
#include "tools/democatalogue/DemoServer.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pthread.h>
#include <thread>

using namespace democatalogue;

namespace {

int serve(const ServerOptions& options) {
    // Signals are taken by this thread with sigwait, so that stopping never runs inside a signal handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DemoServer server(options);
    std::string error;
    if (!server.open(error)) {
        std::fprintf(stderr, "democatalogue: %s\n", error.c_str());
        return 1;
    }
    std::printf("CA file: %s%s\n", std::filesystem::absolute(server.certificate().certificateFile).c_str(),
                server.certificate().created ? " (new)" : "");
    std::printf("Feed: %s%s?scope=onlyProductsWithModels\n", server.publicUrl().c_str(),
                DemoServer::FEED_PATH);
    std::printf("Listening on port %d\n", server.port());
    std::printf("democatalogue: listening; SIGINT or SIGTERM stops it\n");
    std::fflush(stdout);

    std::thread worker([&server] { server.run(); });
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    worker.join();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A client that hangs up mid-answer must end that answer, not the server.
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App app{"Demo catalogue: generates a product catalogue and serves it over HTTPS"};
    app.require_subcommand(1);

    GeneratorOptions generator;
    std::string generateFolder;
    CLI::App* generate = app.add_subcommand("generate", "Write the demo catalogue into a folder");
    generate->add_option("folder", generateFolder, "Output folder")->required();
    generate->add_option("--base-url", generator.baseUrl, "Server address the feed's URLs start with")
        ->capture_default_str();
    generate->add_option("--namespace", generator.namespaceUri, "Catalogue namespace URI")
        ->capture_default_str();
    generate->add_option("--supersample", generator.supersample, "Samples per picture pixel along each axis")
        ->check(CLI::Range(1, 4))
        ->capture_default_str();
    generate->add_option("--picture-size", generator.pictureSize, "Full picture size in pixels")
        ->check(CLI::Range(512, 4096))
        ->capture_default_str();

    std::string resourcesFolder;
    CLI::App* resources =
        app.add_subcommand("resources", "Write the built-in satellite models into a folder");
    resources->add_option("folder", resourcesFolder, "Resources folder")->required();

    ServerOptions server;
    std::string root;
    std::string certificates;
    CLI::App* serveCommand = app.add_subcommand("serve", "Serve a generated catalogue over HTTPS");
    serveCommand->add_option("--root", root, "Folder written by generate")->required();
    serveCommand->add_option("--port", server.port, "Port (0 picks a free one)")->capture_default_str();
    serveCommand->add_option("--cert-dir", certificates, "Certificate folder (default: ROOT/tls)");
    serveCommand->add_option("--bind", server.bindAddress, "Address to listen on")->capture_default_str();
    serveCommand->add_option("--public-url", server.publicUrl,
                             "Address clients use (default https://localhost:PORT)");

    CLI11_PARSE(app, argc, argv);

    std::string error;
    if (generate->parsed()) {
        if (!CatalogueGenerator::generate(generateFolder, generator, error)) {
            std::fprintf(stderr, "democatalogue: %s\n", error.c_str());
            return 1;
        }
        std::printf("Catalogue written to %s\n", generateFolder.c_str());
        return 0;
    }
    if (resources->parsed()) {
        if (!CatalogueGenerator::writeResources(resourcesFolder, error)) {
            std::fprintf(stderr, "democatalogue: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    server.root = root;
    server.certificateFolder = certificates;
    return serve(server);
}
