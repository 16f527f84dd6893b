// What one running game owns: its scene tree, the process-wide metadata (which survives every
// scene reload), the application random generator, the clock, the user data folder and the
// resource loader. Two Applications in one test process share none of it.
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"
#include "engine/core/Variant.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerFile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ResourceLoader;

struct ApplicationOptions {
    std::string user_dir;                  // "" = $XDG_DATA_HOME/zorventa or ~/.local/share/zorventa
    std::vector<std::string> asset_roots;  // searched in order; "" = the default roots
    std::optional<std::uint64_t> seed;     // none = seeded from entropy
    bool manual_clock = false;             // the clock advances only with the frames
};

class Application {
public:
    explicit Application(ApplicationOptions options = {});
    ~Application();

    SceneTree& tree() { return *tree_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Clock& clock() { return clock_; }
    ResourceLoader& resources() { return *resources_; }

    // The user data folder (created on first use) and a file in it.
    const std::string& user_dir() const { return user_dir_; }
    std::string user_path(const std::string& file) const;
    // A file of the player's in the user folder; its failed saves reach save_failed with
    // `label`, the file as the player knows it.
    PlayerFile player_file(const std::string& file, std::string label);

    // Process-wide metadata: survives every reload of the scene.
    void set_meta(const std::string& key, Variant value) { meta_.set(key, std::move(value)); }
    Variant get_meta(const std::string& key, const Variant& fallback = {}) const {
        return meta_.get(key, fallback);
    }
    bool has_meta(const std::string& key) const { return meta_.has(key); }
    void remove_meta(const std::string& key) { meta_.erase(key); }

    // Adds a process-wide node under the root: it enters and becomes ready at once, and the
    // deferred calls it queued are flushed before this returns.
    Node& add_singleton(std::unique_ptr<Node> node);

    // Requests the first scene and loads it now (after the singletons), as a reload would.
    void start(const std::string& scene_path);

    // Every failed save of a player file, with its label: the game shows it to the player.
    Signal<std::string> save_failed;

private:
    Input input_;
    Random random_;
    Clock clock_;
    std::unique_ptr<ResourceLoader> resources_;
    std::string user_dir_;
    Dictionary meta_;
    std::unique_ptr<SceneTree> tree_;  // last: destroyed first, while the services above live
};

// Default user data folder for this user.
std::string default_user_dir();
// $ZRV_ASSET_ROOT when set, then the build tree's generated assets, then the source assets.
std::vector<std::string> default_asset_roots();

}  // namespace engine
