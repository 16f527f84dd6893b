// Whole-file reads and durable atomic writes. A save never leaves a half-written file behind:
// it writes a temporary beside the target, syncs it, renames it over and syncs the folder, so
// after a crash or a kill the target holds the old contents or the new ones, never a mix.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <vector>

namespace engine {

std::optional<std::string> read_file(const std::string& path);
// `error` (optional) receives the reason of a failure.
bool write_file_atomic(const std::string& path, const std::string& contents,
                       std::error_code* error = nullptr);
// The temporary a save of `path` by the process `pid` writes: "<path>.tmp<pid>".
std::string temporary_of(const std::string& path, pid_t pid);
// Puts a folder's entries (a rename, a new name) on disk; 0 or an errno. A file system that
// cannot sync a folder (EINVAL) counts as done: the entries are as durable as they get there.
int sync_folder(const std::string& folder);
bool make_dirs(const std::string& path);  // like mkdir -p; true when the folder exists after
bool file_exists(const std::string& path);
bool remove_file(const std::string& path);
// Names of the entries of a folder, sorted, hidden ones ("." first) skipped.
std::vector<std::string> list_dir(const std::string& path, bool folders);

}  // namespace engine
