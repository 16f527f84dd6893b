// Shared helpers for the network suites: throwaway applications and bounded frame loops.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/SceneTree.h"
#include "engine/net/NameLookup.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace engine::nettest {

// A user folder of its own in the temporary directory, removed with all it holds (test
// certificates and their private keys too) when the test is done with it.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        static int count = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("zrv_net_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++count)))
                    .string();
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    ApplicationOptions options() const {
        ApplicationOptions o;
        o.user_dir = path_;
        o.seed = 1;
        return o;
    }

private:
    std::string path_;
};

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

// A name resolver that answers 127.0.0.1 only once the test opens its gate (or after five
// seconds), and notes the thread it ran on: a lookup made on the main loop would either hang
// the frames before the gate opens or show the main thread's id.
class GatedResolver {
public:
    NameLookup::Resolver resolver() const {
        return [state = state_](const std::string&, NameLookup::Family, std::string&) {
            state->thread.set_value(std::this_thread::get_id());
            state->gate_future.wait_for(std::chrono::seconds(5));
            return std::vector<std::string>{"127.0.0.1"};
        };
    }
    void open() { state_->gate.set_value(); }
    std::thread::id lookup_thread() { return state_->thread_future.get(); }

private:
    struct State {
        std::promise<void> gate;
        std::shared_future<void> gate_future = gate.get_future().share();
        std::promise<std::thread::id> thread;
        std::future<std::thread::id> thread_future = thread.get_future();
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine::nettest
