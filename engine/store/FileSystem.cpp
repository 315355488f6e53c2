#include "engine/store/FileSystem.h"

#include "engine/store/FileReplacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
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
    // Made one level at a time with mode 0755, so the app's folders are never writable by others whatever
    // the umask (create_directories would give 0777 under umask 000).
    Path made;
    for (const Path& part : path) {
        made /= part;
        if (::mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) {
            return Status::failure(errnoText("cannot create folder", made));
        }
    }
    if (!folderExists(path)) {
        return Status::failure("cannot create folder " + path.string() +
                               ": a file of that name is in the way");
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
    return readAll(path.c_str());
}

Result<std::string> readAll(const char* path) {
    // One open, one fstat and reads straight into a buffer of the file's size: the record store reads
    // thousands of small files on every sync.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Result<std::string>::failure(std::string("cannot open ") + path);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Result<std::string>::failure(std::string("cannot read ") + path);
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    std::string failure;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failure = std::string("cannot read ") + path + ": " + std::strerror(errno);
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!failure.empty()) {
        return Result<std::string>::failure(failure);
    }
    // A file that shrank while it was read is taken as it was found.
    bytes.resize(got);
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
    const Path temp = FileReplacement::temporaryName(target);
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

std::vector<std::string> listFileNames(const Path& folder, std::string_view pattern) {
    std::vector<std::string> out;
    std::string_view suffix;
    if (pattern != "*" && pattern.size() > 1 && pattern.front() == '*') {
        suffix = pattern.substr(1);
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return out;
    }
    // Plain readdir: record folders hold thousands of files, and a path object per entry costs more than
    // the listing itself.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!suffix.empty() &&
            (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix)) {
            continue;
        }
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Links count as what they point to.
            struct stat info {};
            regular = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (regular) {
            out.emplace_back(name);
        }
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Path> listFiles(const Path& folder, std::string_view pattern) {
    std::vector<Path> out;
    const std::vector<std::string> names = listFileNames(folder, pattern);
    out.reserve(names.size());
    for (const std::string& name : names) {
        out.push_back(folder / name);
    }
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
