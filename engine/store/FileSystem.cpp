#include "engine/store/FileSystem.h"

#include "engine/store/FileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace engine::fs {
namespace {

std::string errnoText(const char* what, const Path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

Path& persistentOverride() {
    static Path path;
    return path;
}

} // namespace

bool fileExists(const Path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool folderExists(const Path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

Status createFolder(const Path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec && !folderExists(path)) {
        return Status::failure("cannot create folder " + path.string() + ": " + ec.message());
    }
    return {};
}

Status deleteFile(const Path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) {
        return Status::failure("cannot delete " + path.string() + ": " + ec.message());
    }
    return {};
}

Status deleteFolder(const Path& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec) {
        return Status::failure("cannot delete folder " + path.string() + ": " + ec.message());
    }
    return {};
}

Result<std::string> readAll(const Path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return Result<std::string>::failure("cannot open " + path.string());
    }
    // One read of the whole file into a buffer of its size.
    std::streamoff size = in.tellg();
    if (size < 0) {
        return Result<std::string>::failure("cannot read " + path.string());
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        return Result<std::string>::failure("cannot read " + path.string());
    }
    return bytes;
}

namespace {

Status replaceFile(const Path& path, std::string_view bytes, FileReplacement::Durability durability) {
    auto file = FileReplacement::begin(path, durability);
    if (!file) {
        return Status::failure(file.error());
    }
    if (auto written = (*file)->write(bytes); !written) {
        return written;
    }
    return (*file)->commit();
}

} // namespace

Status writeAtomic(const Path& path, std::string_view bytes) {
    return replaceFile(path, bytes, FileReplacement::Durability::Synced);
}

Status writeReplacing(const Path& path, std::string_view bytes) {
    return replaceFile(path, bytes, FileReplacement::Durability::Unsynced);
}

Status replaceWithLink(const Path& source, const Path& target) {
    const Path temp = target.string() + ".link-" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    if (::link(source.c_str(), temp.c_str()) == 0) {
        if (::rename(temp.c_str(), target.c_str()) == 0) {
            return {};
        }
        const std::string failure = errnoText("cannot replace", target);
        ::unlink(temp.c_str());
        return Status::failure(failure);
    }
    // Another file system (or one without links): a copy, read and written in pieces.
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return Status::failure("cannot open " + source.string());
    }
    auto out = FileReplacement::begin(target);
    if (!out) {
        return Status::failure(out.error());
    }
    std::string piece(64 * 1024, '\0');
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (auto written =
                (*out)->write(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
            !written) {
            return written;
        }
    }
    if (!in.eof()) {
        return Status::failure("cannot read " + source.string());
    }
    return (*out)->commit();
}

Status syncFileSystem(const Path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Status::failure(errnoText("cannot open", path));
    }
    int result = ::syncfs(fd);
    std::string failure = result == 0 ? "" : errnoText("cannot sync", path);
    ::close(fd);
    return result == 0 ? Status{} : Status::failure(failure);
}

std::vector<Path> listFiles(const Path& folder, std::string_view pattern) {
    std::vector<Path> out;
    std::string suffix;
    if (pattern != "*" && pattern.size() > 1 && pattern.front() == '*') {
        suffix = std::string(pattern.substr(1));
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) {
            continue;
        }
        std::string name = entry.path().filename().string();
        if (suffix.empty() || (name.size() >= suffix.size() &&
                               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)) {
            out.push_back(entry.path());
        }
    }
    std::sort(out.begin(), out.end(), [](const Path& a, const Path& b) { return a.string() < b.string(); });
    return out;
}

std::string fileUrl(const Path& path) {
    std::error_code ec;
    Path absolute = std::filesystem::absolute(path, ec);
    return "file://" + (ec ? path : absolute).string();
}

Path persistentDataPath() {
    if (!persistentOverride().empty()) {
        return persistentOverride();
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') {
        return Path(xdg) / "showcase";
    }
    const char* home = std::getenv("HOME");
    return Path(home != nullptr && *home != '\0' ? home : ".") / ".local" / "share" / "showcase";
}

void setPersistentDataPath(const Path& path) {
    persistentOverride() = path;
}

bool isPlainFileName(std::string_view name) {
    constexpr std::size_t MAX_NAME_BYTES = 200;
    if (name.empty() || name == "." || name == ".." || name.size() > MAX_NAME_BYTES) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}

} // namespace engine::fs
