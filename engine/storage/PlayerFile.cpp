#include "engine/storage/PlayerFile.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr const char* TAG = "ZRV-Archivos";

std::string folder_of(const std::string& path) {
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

std::string reason(int code) {
    return std::strerror(code);
}

// Gives `from` the extra name `to` without ever replacing what `to` names: a hard link, which
// leaves the file where it is for other readers until the save renames the new one over it,
// or, where there are no hard links (a folder, some file systems), a move. 0 or an errno.
int add_name(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        return 0;
    }
    if (errno == EEXIST || errno == ENOENT) {
        return errno;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    return errno;
}

// True when something that is not a regular file, even through a link, stands at `path`.
bool other_than_a_file_at(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

PlayerFile::PlayerFile(std::string path, std::string label, Signal<std::string>* failures)
    : path_(std::move(path)), label_(std::move(label)), failures_(failures) {}

LoadResult PlayerFile::read(std::string& text) {
    text.clear();
    damaged_ = false;
    remove_stray_temporaries();
    // Look before opening: opening a FIFO for reading waits for a writer, and opening a device
    // may do anything at all.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return LoadResult::Missing;
        }
        mark_damaged("cannot be read (" + reason(errno) + ")");
        return LoadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        mark_damaged("is not a regular file");
        return LoadResult::Unreadable;
    }
    // Non-blocking all the same, in case a FIFO took the file's place after the look.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return LoadResult::Missing;
        }
        mark_damaged("cannot be read (" + reason(errno) + ")");
        return LoadResult::Unreadable;
    }
    int code = 0;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        code = -1;
    }
    char buffer[8192];
    while (code == 0 && text.size() <= MAX_SIZE) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            code = errno;
        }
    }
    ::close(fd);
    if (code != 0 || text.size() > MAX_SIZE) {
        text.clear();
        mark_damaged(code > 0   ? "cannot be read (" + reason(code) + ")"
                     : code < 0 ? "is not a regular file"
                                : "is too big to be ours");
        return LoadResult::Unreadable;
    }
    return LoadResult::Ok;
}

void PlayerFile::mark_damaged(std::string_view why) {
    if (!damaged_) {
        log_warn(TAG,
                 path_ + " " + std::string(why) + "; it is kept aside before it is written again");
    }
    damaged_ = true;
}

bool PlayerFile::save(const std::string& text) {
    if (path_.empty()) {
        return fail("has no path");
    }
    // A writer that never read the file still must not replace a FIFO or a folder unseen.
    if (!damaged_ && other_than_a_file_at(path_)) {
        mark_damaged("is not a regular file");
    }
    if (damaged_ && !keep_aside()) {
        return fail("could not be kept aside, so it was not overwritten");
    }
    std::error_code error;
    if (!write_file_atomic(path_, text, &error)) {
        return fail("cannot be written (" + error.message() + ")");
    }
    return true;
}

bool PlayerFile::keep_aside() {
    for (int i = 0; i < MAX_KEPT_COPIES; ++i) {
        const std::string name = path_ + ".bad" + (i == 0 ? std::string() : std::to_string(i));
        const int code = add_name(path_, name);
        if (code == EEXIST) {
            continue;  // an earlier kept copy: never replaced
        }
        if (code == ENOENT) {
            damaged_ = false;  // gone meanwhile: nothing left to keep
            return true;
        }
        if (code != 0) {
            log_warn(TAG, path_ + " cannot be kept aside as " + name + " (" + reason(code) + ")");
            return false;
        }
        sync_folder(folder_of(path_));
        log_warn(TAG, path_ + " kept aside as " + name);
        kept_ = name;
        damaged_ = false;
        return true;
    }
    log_warn(TAG, path_ + " cannot be kept aside: " + std::to_string(MAX_KEPT_COPIES) +
                      " kept copies are there already");
    return false;
}

void PlayerFile::remove_stray_temporaries() const {
    const std::string prefix = fs::path(path_).filename().string() + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(folder_of(path_), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        pid_t pid = 0;
        std::from_chars(name.data() + prefix.size(), name.data() + name.size(), pid);
        if (pid <= 0 || name != fs::path(temporary_of(path_, pid)).filename().string()) {
            continue;  // not a name our saves give ("tmpx", "tmp007")
        }
        // A live process other than us may be saving right now; ours is never mid-save here.
        if (pid != ::getpid() && !(::kill(pid, 0) != 0 && errno == ESRCH)) {
            continue;
        }
        struct stat st {};
        const std::string stray = it->path().string();
        if (::lstat(stray.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::unlink(stray.c_str()) == 0) {
            log_warn(TAG, "removed " + stray + ", left by an interrupted save");
        }
    }
}

bool PlayerFile::fail(const std::string& why) {
    log_warn(TAG, "could not save " + path_ + ": it " + why);
    if (failures_ != nullptr) {
        failures_->emit(label_.empty() ? fs::path(path_).filename().string() : label_);
    }
    return false;
}

}  // namespace engine
