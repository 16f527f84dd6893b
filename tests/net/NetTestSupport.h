// Shared helpers for the network suites: throwaway applications and bounded frame loops.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace engine::nettest {

inline ApplicationOptions options(const std::string& tag) {
    ApplicationOptions o;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zrv_net_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    o.user_dir = dir.string();
    o.seed = 1;
    return o;
}

// Runs frames on every tree until done() or the time limit; true when done() held.
inline bool run_until(std::initializer_list<SceneTree*> trees, const std::function<bool()>& done,
                      double seconds = 3.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (SceneTree* t : trees) t->frame(1.0 / 60.0);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace engine::nettest
