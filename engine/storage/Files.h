// Whole-file reads and atomic writes. A save never leaves a half-written file behind: it writes
// a temporary beside the target and renames it over.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

std::optional<std::string> read_file(const std::string& path);
bool write_file_atomic(const std::string& path, const std::string& contents);
bool make_dirs(const std::string& path);  // like mkdir -p; true when the folder exists after
bool file_exists(const std::string& path);
bool remove_file(const std::string& path);
// Names of the entries of a folder, sorted, hidden ones ("." first) skipped.
std::vector<std::string> list_dir(const std::string& path, bool folders);

}  // namespace engine
