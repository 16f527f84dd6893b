// The whole asset tree: every job (one file or a small group of files) run on a few threads.
// The result depends only on the generator's code: no clock, no thread order, no environment.
#pragma once

#include "tools/assetgen/Sounds.h"

#include <string>
#include <vector>

namespace assetgen {

std::vector<Job> font_jobs();
std::vector<Job> picture_jobs();
std::vector<Job> model_jobs();

// Writes every asset under `root` and a sorted `manifest.txt` of the files written.
// Returns false (after running the rest) when any job failed; failures are printed.
bool generate_all(const std::string& root, int threads);

}  // namespace assetgen
