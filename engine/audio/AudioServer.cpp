#include "engine/audio/AudioServer.h"

#include "engine/audio/AudioClasses.h"
#include "engine/audio/AudioStreamPlayer.h"
#include "engine/audio/null/NullBackend.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Signal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double db_to_linear(double db) { return std::pow(10.0, db / 20.0); }

double linear_to_db(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

AudioServer::AudioServer(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) {
        backend_ = std::make_unique<NullBackend>();
    }
    buses_.push_back(Bus{MASTER, 0.0, false, MASTER});
}

AudioServer::~AudioServer() {
    // Players outlive a server only when the tree is torn down around them; cut them loose.
    for (AudioStreamPlayer* p : players_) {
        p->_server_gone();
    }
}

std::unique_ptr<AudioBackend> AudioServer::open_output() {
    if (auto device = OpenALBackend::open_default()) {
        log_info("Audio", std::string("output: ") + device->name());
        return device;
    }
    log_info("Audio", "no sound device, running silent");
    return std::make_unique<NullBackend>();
}

AudioServer& AudioServer::of(SceneTree& tree) {
    if (AudioServer* server = tree.service<AudioServer>()) {
        return *server;
    }
    auto server = std::make_shared<AudioServer>(nullptr);
    AudioServer* raw = server.get();
    tree.set_service<AudioServer>(server);
    // Players name their sounds by path: make sure the tree's loader can read them.
    register_audio_resources(tree.resources());
    // A player that leaves the tree stops, whatever its class does in its own exit.
    tree.node_removed.connect([raw](Node& node) {
        if (std::find(raw->players_.begin(), raw->players_.end(), &node) != raw->players_.end()) {
            static_cast<AudioStreamPlayer&>(node)._left_tree();
        }
    });
    SceneTree* t = &tree;
    raw->last_time_ = tree.time();
    // Unbound poller: the server lives as long as the tree's services, which outlive frames.
    // The tree calls a copy of the function, so the clock is kept in the server.
    raw->poller_ = tree.add_poller(nullptr, [raw, t]() {
        const double now = t->time();
        raw->poll(std::max(0.0, now - raw->last_time_));
        raw->last_time_ = now;
    });
    return *raw;
}

AudioServer& AudioServer::install(SceneTree& tree, std::unique_ptr<AudioBackend> backend) {
    AudioServer& server = of(tree);
    server.set_backend(std::move(backend));
    return server;
}

void AudioServer::set_backend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        backend = std::make_unique<NullBackend>();
    }
    for (AudioStreamPlayer* p : players_) {
        p->_drop_voice();
    }
    backend_ = std::move(backend);
    for (AudioStreamPlayer* p : players_) {
        p->_restart_voice();
    }
}

// ---- Buses --------------------------------------------------------------------------------------

int AudioServer::get_bus_index(std::string_view name) const {
    for (int i = 0; i < bus_count(); ++i) {
        if (buses_[i].name == name) {
            return i;
        }
    }
    return -1;
}

std::string AudioServer::unique_name(std::string wanted, int except) const {
    if (wanted.empty()) {
        wanted = "New Bus";
    }
    auto taken = [&](const std::string& n) {
        for (int i = 0; i < bus_count(); ++i) {
            if (i != except && buses_[i].name == n) {
                return true;
            }
        }
        return false;
    };
    std::string name = wanted;
    for (int k = 2; taken(name); ++k) {
        name = wanted + " " + std::to_string(k);
    }
    return name;
}

int AudioServer::add_bus(std::string name, int at) {
    Bus bus;
    bus.name = unique_name(std::move(name), -1);
    int index = (at < 1 || at > bus_count()) ? bus_count() : at;
    buses_.insert(buses_.begin() + index, std::move(bus));
    reapply_gains();
    return index;
}

void AudioServer::remove_bus(int index) {
    if (index <= 0 || index >= bus_count()) {
        return;
    }
    buses_.erase(buses_.begin() + index);
    reapply_gains();
}

const std::string& AudioServer::get_bus_name(int index) const {
    static const std::string none;
    return valid(index) ? buses_[index].name : none;
}

void AudioServer::set_bus_name(int index, std::string name) {
    if (index <= 0 || index >= bus_count()) {
        return;
    }
    buses_[index].name = unique_name(std::move(name), index);
    reapply_gains();
}

void AudioServer::set_bus_volume_db(int index, double db) {
    if (valid(index) && std::isfinite(db)) {
        buses_[index].volume_db = db;
        reapply_gains();
    }
}

double AudioServer::get_bus_volume_db(int index) const {
    return valid(index) ? buses_[index].volume_db : 0.0;
}

void AudioServer::set_bus_mute(int index, bool mute) {
    if (valid(index)) {
        buses_[index].mute = mute;
        reapply_gains();
    }
}

bool AudioServer::is_bus_mute(int index) const { return valid(index) && buses_[index].mute; }

void AudioServer::set_bus_send(int index, std::string send) {
    if (index > 0 && index < bus_count()) {
        buses_[index].send = std::move(send);
        reapply_gains();
    }
}

const std::string& AudioServer::get_bus_send(int index) const {
    static const std::string none;
    return index > 0 && valid(index) ? buses_[index].send : none;
}

double AudioServer::bus_gain(std::string_view name) const {
    int index = std::max(0, get_bus_index(name));
    double gain = 1.0;
    // Follow the sends to Master; a chain longer than the bus count is a loop: end it there.
    for (int hops = 0; hops <= bus_count(); ++hops) {
        const Bus& b = buses_[index];
        gain *= b.mute ? 0.0 : db_to_linear(b.volume_db);
        if (index == 0) {
            return gain;
        }
        int next = get_bus_index(b.send);
        index = (next < 0 || next == index) ? 0 : next;
    }
    const Bus& master = buses_[0];
    return gain * (master.mute ? 0.0 : db_to_linear(master.volume_db));
}

void AudioServer::reapply_gains() {
    for (AudioStreamPlayer* p : players_) {
        p->_apply_gain();
    }
}

// ---- Frame --------------------------------------------------------------------------------------

void AudioServer::add_player(AudioStreamPlayer& player) {
    if (std::find(players_.begin(), players_.end(), &player) == players_.end()) {
        players_.push_back(&player);
    }
}

void AudioServer::remove_player(AudioStreamPlayer& player) { std::erase(players_, &player); }

void AudioServer::poll(double seconds) {
    // Pauses first, so a player suspended this frame renders nothing more.
    std::vector<AudioStreamPlayer*> players = players_;
    for (AudioStreamPlayer* p : players) {
        p->_update_suspension();
    }
    backend_->advance(seconds);
    std::vector<ObjectId> done;
    for (AudioStreamPlayer* p : players) {
        if (p->_feed()) {
            done.push_back(p->id());
        }
    }
    // Receivers may free players or play others: emit only once the feeding is over, and from
    // a copy of the receiver list, since a receiver may free the very player that emits.
    for (ObjectId id : done) {
        if (auto* p = dynamic_cast<AudioStreamPlayer*>(Object::from_id(id))) {
            Signal<> receivers = p->finished;
            receivers.emit();
        }
    }
}

}  // namespace engine
