/*
 * Collects the jobs of four lists and runs them on a pool of threads that draw indexes from one
 * atomic counter. A failed job clears a shared flag and prints its name while the other jobs go
 * on. The manifest is built after the threads are joined, and its names are sorted, so it doesn't
 * show which thread finished first.
 */
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/Common.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace assetgen {

std::vector<Job> font_jobs() {
    // One shipped font; the alias table in the source assets maps every font name to it.
    return {{"Fuentes/DejaVuSans-Bold.ttf", [] {
                 return copy_file(font_file(false), out_path("Fuentes/DejaVuSans-Bold.ttf"));
             }}};
}

bool generate_all(const std::string& root, int threads) {
    set_output_root(root);
    std::vector<Job> jobs;
    for (auto* list : {&font_jobs, &sound_jobs, &picture_jobs, &model_jobs}) {
        for (auto& j : (*list)()) jobs.push_back(std::move(j));
    }
    // Longest first (songs), so the threads finish together.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        auto weight = [](const Job& j) {
            return j.name.find("Beneath") != std::string::npos || j.name.find("Musica") != std::string::npos ||
                   j.name.find("Recta") != std::string::npos || j.name.find("publico") != std::string::npos;
        };
        // True sorts ahead of false; the stable sort keeps list order within both groups.
        return weight(a) > weight(b);
    });
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex print;
    auto worker = [&] {
        // The atomic increment gives each index to one thread.
        for (size_t i; (i = next++) < jobs.size();) {
            if (!jobs[i].run()) {
                ok = false;
                std::lock_guard lock(print);
                std::fprintf(stderr, "assetgen: failed to write %s\n", jobs[i].name.c_str());
            }
        }
    };
    std::vector<std::thread> pool;
    // A count of zero or less still starts one worker.
    for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    std::vector<std::string> files = outputs();
    std::sort(files.begin(), files.end());
    std::string manifest;
    for (const auto& f : files) manifest += f + "\n";
    // The manifest is written even when a job failed.
    return write_text(root + "/manifest.txt", manifest) && ok;
}

}  // namespace assetgen
