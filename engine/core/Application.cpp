/*
 * Sets up the services one game runs on, then builds the scene tree on top of them. The
 * constructor registers asset roots, aliases and scene file support before the tree exists;
 * singletons are added next, and start() loads the first scene. Default folders come from the
 * environment, with fixed fallbacks.
 */
#include "engine/core/Application.h"

#include "engine/resources/ResourceLoader.h"
#include "engine/resources/SceneFile.h"
#include "engine/storage/Files.h"

#include <cstdlib>
#include <random>

namespace engine {

std::string default_user_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG specification asks, and the HOME path is
    // used.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/zorventa";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/zorventa";
}

namespace {

std::uint64_t entropy_seed() {
    std::random_device rd;
    // Each draw gives 32 bits; the first fills the high half and the second the low half.
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

}  // namespace

Application::Application(ApplicationOptions options)
    : random_(options.seed ? *options.seed : entropy_seed()),
      resources_(std::make_unique<ResourceLoader>()),
      user_dir_(options.user_dir.empty() ? default_user_dir() : options.user_dir) {
    clock_.set_manual(options.manual_clock);
    std::vector<std::string> roots = options.asset_roots;
    if (roots.empty()) {
        roots = default_asset_roots();
    }
    for (const std::string& r : roots) {
        resources_->add_root(r);
    }
    // Aliases are read once all roots are registered, in root order.
    for (const std::string& r : resources_->roots()) {
        resources_->load_aliases(r + "/aliases.json");
    }
    register_scene_files(*resources_);
    tree_ = std::make_unique<SceneTree>(*this);
}

// The tree goes first, so nodes being destroyed can still reach the other services and
// save_failed.
Application::~Application() { tree_.reset(); }

std::string Application::user_path(const std::string& file) const {
    make_dirs(user_dir_);
    return user_dir_ + "/" + file;
}

PlayerFile Application::player_file(const std::string& file, std::string label) {
    return PlayerFile(user_path(file), std::move(label), &save_failed);
}

Node& Application::add_singleton(std::unique_ptr<Node> node) {
    // The reference is taken before the move empties the pointer; the tree owns the node from then
    // on.
    Node& n = *node;
    tree_->root().add_child_node(std::move(node));
    tree_->flush_deferred();
    tree_->flush_deletes();
    return n;
}

void Application::start(const std::string& scene_path) {
    tree_->change_scene(scene_path);
    tree_->load_pending_scene();
}

std::vector<std::string> default_asset_roots() {
    std::vector<std::string> roots;
    // An empty variable counts as unset.
    if (const char* env = std::getenv("ZRV_ASSET_ROOT"); env != nullptr && env[0] != '\0') {
        roots.emplace_back(env);
    }
#ifdef ZRV_ASSET_BUILD_DIR
    roots.emplace_back(ZRV_ASSET_BUILD_DIR);
#endif
#ifdef ZRV_SOURCE_ASSET_DIR
    roots.emplace_back(ZRV_SOURCE_ASSET_DIR);
#endif
    return roots;
}

}  // namespace engine
