#include "engine/store/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace engine::fs {
namespace {

std::string errnoText(const char* what, const Path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool writeFully(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string temporarySuffix() {
    static std::mt19937_64 rng{std::random_device{}()};
    std::ostringstream s;
    s << ".tmp-" << ::getpid() << "-" << std::hex << rng();
    return s.str();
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

enum class Durability { Synced, Unsynced };

// Writes a temporary file beside the target and renames it over the target, so readers see the old file
// or the new one, never a part. Synced also flushes the file and its folder to the disk.
Status replaceFile(const Path& path, std::string_view bytes, Durability durability) {
    Path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    Path temp = folder / (path.filename().string() + temporarySuffix());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Status::failure(errnoText("cannot create", temp));
    }
    bool written = writeFully(fd, bytes) && (durability == Durability::Unsynced || ::fsync(fd) == 0);
    std::string failure = written ? "" : errnoText("cannot write", temp);
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return Status::failure(failure);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        failure = errnoText("cannot replace", path);
        ::unlink(temp.c_str());
        return Status::failure(failure);
    }
    if (durability == Durability::Synced) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return {};
}

} // namespace

Status writeAtomic(const Path& path, std::string_view bytes) {
    return replaceFile(path, bytes, Durability::Synced);
}

Status writeReplacing(const Path& path, std::string_view bytes) {
    return replaceFile(path, bytes, Durability::Unsynced);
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
