#include "engine/store/FileReplacement.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <unistd.h>

namespace engine::fs {

namespace {

std::string errnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

std::string temporarySuffix() {
    static std::mt19937_64 rng{std::random_device{}()};
    std::ostringstream s;
    s << ".tmp-" << ::getpid() << "-" << std::hex << rng();
    return s.str();
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

} // namespace

std::filesystem::path FileReplacement::temporaryName(const std::filesystem::path& target) {
    return folderOf(target) / (target.filename().string() + temporarySuffix());
}

int FileReplacement::removeAbandoned(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // "<name>.tmp-<pid>-<hex>"
        const auto dash = name.rfind('-');
        const auto tmp = name.rfind(".tmp-", dash);
        if (dash == std::string::npos || tmp == std::string::npos || tmp == 0 || dash + 1 == name.size()) {
            continue;
        }
        const std::string pid = name.substr(tmp + 5, dash - tmp - 5);
        const std::string hex = name.substr(dash + 1);
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos ||
            hex.find_first_not_of("0123456789abcdef") != std::string::npos) {
            continue;
        }
        const pid_t writer = static_cast<pid_t>(std::stol(pid));
        const bool running = writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH;
        if (!running && entry.is_regular_file(ec) && ::unlink(entry.path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

Result<std::unique_ptr<FileReplacement>> FileReplacement::begin(const std::filesystem::path& target,
                                                                Durability durability) {
    std::filesystem::path temp = temporaryName(target);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Result<std::unique_ptr<FileReplacement>>::failure(errnoText("cannot create", temp));
    }
    return std::unique_ptr<FileReplacement>(new FileReplacement(target, std::move(temp), fd, durability));
}

FileReplacement::FileReplacement(std::filesystem::path target, std::filesystem::path temp, int fd,
                                 Durability durability)
    : mTarget(std::move(target)), mTemp(std::move(temp)), mFd(fd), mDurability(durability) {}

FileReplacement::~FileReplacement() {
    abandon();
}

Status FileReplacement::write(std::string_view bytes) {
    if (mFd < 0) {
        return Status::failure("cannot write " + mTarget.string() + ": the replacement has ended");
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(mFd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Status::failure(errnoText("cannot write", mTemp));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    mSize += bytes.size();
    return {};
}

Status FileReplacement::restart() {
    if (mFd < 0 || ::ftruncate(mFd, 0) != 0 || ::lseek(mFd, 0, SEEK_SET) != 0) {
        return Status::failure(errnoText("cannot rewrite", mTemp));
    }
    mSize = 0;
    return {};
}

Status FileReplacement::commit() {
    if (mFd < 0) {
        return Status::failure("cannot replace " + mTarget.string() + ": the replacement has ended");
    }
    const bool synced = mDurability == Durability::Unsynced || ::fsync(mFd) == 0;
    std::string failure = synced ? "" : errnoText("cannot write", mTemp);
    ::close(mFd);
    mFd = -1;
    if (synced && ::rename(mTemp.c_str(), mTarget.c_str()) != 0) {
        failure = errnoText("cannot replace", mTarget);
    }
    if (!failure.empty()) {
        ::unlink(mTemp.c_str());
        return Status::failure(failure);
    }
    if (mDurability == Durability::Synced) {
        // The rename survives a power cut only once the folder is on the disk too.
        int dir = ::open(folderOf(mTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return {};
}

void FileReplacement::abandon() {
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
        ::unlink(mTemp.c_str());
    }
}

} // namespace engine::fs
