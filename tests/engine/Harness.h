// Small helpers shared by the engine suites: an application with a temporary user folder and a
// node that records its callbacks into a shared log.
#pragma once

#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test {

// The name joins the tag, the process id and the address of tag, which keeps test processes
// running side by side apart. Anything already under that name is deleted first, so the folder
// starts empty.
inline std::string temp_dir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("zrv_" + tag + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(&tag)));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline engine::ApplicationOptions options(const std::string& tag) {
    engine::ApplicationOptions o;
    o.user_dir = temp_dir(tag);
    // The fixed seed and the manual clock keep runs repeatable.
    o.seed = 1234;
    o.manual_clock = true;
    return o;
}

struct Recorder : engine::Node {
    // Borrowed, not owned: the vector must outlive the node, which still writes to it from
    // _exit_tree.
    std::vector<std::string>* log;
    bool processes = false;
    Recorder(std::string name, std::vector<std::string>* l, bool process = false)
        : Node(std::move(name)), log(l), processes(process) {}
    void _enter_tree() override { log->push_back("enter " + name()); }
    void _ready() override { log->push_back("ready " + name()); }
    void _exit_tree() override { log->push_back("exit " + name()); }
    void _process(double) override {
        // Without the flag nothing is logged and the call goes to the base class.
        if (!processes) {
            Node::_process(0);
            return;
        }
        log->push_back("process " + name());
    }
};

}  // namespace test
