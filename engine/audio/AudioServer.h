// The mixer as the game sees it: named buses and the players that play through them, on one
// backend (OpenAL Soft, null or loopback). One server per scene tree, reached as the tree's
// service (AudioServer::of(tree)); it polls its players at the start of every frame, paused or
// not, so streams are fed, pauses applied and finished signals delivered on the main loop.
//
// Buses: index 0 is always "Master". Each other bus sends to a bus by name ("Master" unless
// changed; an unknown name or a loop falls back to Master). A bus's gain is its own volume
// (0 when muted) times the gain of the bus it sends to, so a player's gain is
// player x bus x ... x master. Every change is re-applied to the playing voices at once.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioStreamPlayer;
class SceneTree;

// 20*log10 mapping; -inf dB for a gain of 0 or less.
double db_to_linear(double db);
double linear_to_db(double linear);

class AudioServer {
public:
    static constexpr int BUFFER_FRAMES = 8192;  // per queued buffer: 4 give ~0.7 s at 44.1 kHz
    static constexpr const char* MASTER = "Master";

    explicit AudioServer(std::unique_ptr<AudioBackend> backend);
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // The system's default output through OpenAL Soft; without one, a null backend and one
    // log line (no device is not an error: the game runs silently).
    static std::unique_ptr<AudioBackend> open_output();
    // The tree's server, created on first use with a null backend (silently) when the program
    // has not installed one; creating it also registers the ".ogg"/".mp3" importers with the
    // tree's resource loader. The game starts with
    //     AudioServer::install(app.tree(), AudioServer::open_output());
    static AudioServer& of(SceneTree& tree);
    // Puts `backend` under the tree's server (creating the server when needed). Players that
    // are playing move to the new backend at the position they had.
    static AudioServer& install(SceneTree& tree, std::unique_ptr<AudioBackend> backend);

    AudioBackend& backend() const { return *backend_; }
    void set_backend(std::unique_ptr<AudioBackend> backend);

    // ---- Buses ----------------------------------------------------------------------------------
    int bus_count() const { return static_cast<int>(buses_.size()); }
    int get_bus_index(std::string_view name) const;  // -1 when there is none
    // Adds a bus at `at` (-1: after the last; never before Master). A name already taken gets a
    // numeric suffix; returns the new bus's index.
    int add_bus(std::string name = "New Bus", int at = -1);
    void remove_bus(int index);  // Master stays; players on a removed bus play through Master
    const std::string& get_bus_name(int index) const;
    void set_bus_name(int index, std::string name);  // Master keeps its name
    void set_bus_volume_db(int index, double db);
    double get_bus_volume_db(int index) const;
    void set_bus_mute(int index, bool mute);
    bool is_bus_mute(int index) const;
    void set_bus_send(int index, std::string send);
    const std::string& get_bus_send(int index) const;
    // Linear gain of everything played on the bus of this name (Master for an unknown name).
    double bus_gain(std::string_view name) const;

    // ---- Frame ----------------------------------------------------------------------------------
    // Applies pause suspension, lets the backend's clock run `seconds`, feeds the streams and
    // emits finished for the players that ran out.
    void poll(double seconds);
    std::size_t player_count() const { return players_.size(); }

    // Player bookkeeping (AudioStreamPlayer calls these as it enters and leaves the tree).
    void add_player(AudioStreamPlayer& player);
    void remove_player(AudioStreamPlayer& player);

private:
    struct Bus {
        std::string name;
        double volume_db = 0.0;
        bool mute = false;
        std::string send = MASTER;
    };
    bool valid(int index) const { return index >= 0 && index < bus_count(); }
    std::string unique_name(std::string wanted, int except) const;
    void reapply_gains();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Bus> buses_;
    std::vector<AudioStreamPlayer*> players_;
    std::uint64_t poller_ = 0;
    double last_time_ = 0.0;  // tree time at the last poll
};

}  // namespace engine
