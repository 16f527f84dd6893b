/*
 * Wraps file system calls so that failures come back as return values: an empty optional, false,
 * an errno or a shorter list. The atomic write is the core, and its steps depend on their order:
 * make the folder, fill and sync a temporary, close it, rename it, then sync the folder. The first
 * error stops the sequence and is the one reported.
 */
#include "engine/storage/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return out.str();
}

std::string temporary_of(const std::string& path, pid_t pid) {
    return path + ".tmp" + std::to_string(pid);
}

int sync_folder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return errno;
    }
    // The result is worked out before close, which could overwrite errno.
    const int code = ::fsync(dir) == 0 || errno == EINVAL ? 0 : errno;
    ::close(dir);
    return code;
}

bool write_file_atomic(const std::string& path, const std::string& contents,
                       std::error_code* error) {
    // Returns false in every case, so a failing step can report and leave in one statement.
    auto fail = [error](int code) {
        if (error != nullptr) {
            *error = std::error_code(code, std::generic_category());
        }
        return false;
    };
    const fs::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    make_dirs(folder);
    // One temporary per process and file: the main loop saves one file at a time, and a stale
    // one left by an earlier failure of ours is ours to replace.
    const std::string temp = temporary_of(path, ::getpid());
    ::unlink(temp.c_str());
    // O_EXCL insists on a new file, so nothing that already stands at that name, a link included,
    // is written through.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return fail(errno);
    }
    int code = 0;
    // write may take only part of the data, so the loop goes on from what is done. An EINTR
    // matches no branch and simply tries again.
    for (std::size_t done = 0; code == 0 && done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            code = errno;
        } else if (n == 0) {
            code = EIO;
        }
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (code == 0 && ::fsync(fd) != 0) {
        code = errno;
    }
    if (::close(fd) != 0 && code == 0) {
        code = errno;
    }
    if (code == 0 && ::rename(temp.c_str(), path.c_str()) != 0) {
        code = errno;
    }
    if (code != 0) {
        ::unlink(temp.c_str());
        return fail(code);
    }
    // The rename is only on disk once the folder is.
    code = sync_folder(folder);
    // A failure here still returns false although the target already has the new contents, because
    // the rename may not survive a crash.
    return code == 0 || fail(code);
}

bool make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that was already there, so the outcome is
    // checked instead.
    return fs::is_directory(path, ec);
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool remove_file(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

std::vector<std::string> list_dir(const std::string& path, bool folders) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') {
            continue;
        }
        // With folders false this keeps everything that is not a directory.
        if (it->is_directory(ec) == folders) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
