// The multiplayer API of one scene tree: a transport (MultiplayerPeer), remote procedure
// calls by name and the connection notifications. Reached through Multiplayer::of(tree), so
// a host and a guest can live in one process, each on its own tree.
//
// - The tree polls it at the start of every frame, paused or not. Everything a poll brings
//   (notifications and calls, in arrival order) is dispatched after the transport's poll has
//   returned, so any handler may close or replace the transport; what was still queued from
//   the old transport is then dropped.
// - rpc(TARGET_ALL, ...) runs on every other peer, never on the caller; rpc(id, ...) on one.
// - A call runs the procedure registered under its name with the arguments array;
//   remote_sender_id() tells who sent it (0 outside a call). Unknown names, malformed
//   messages and handlers whose owner is gone are dropped with a log line.
#pragma once

#include "engine/core/Signal.h"
#include "engine/core/Variant.h"
#include "engine/net/MultiplayerPeer.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class SceneTree;

class Multiplayer {
public:
    using Procedure = std::function<void(const Array& args)>;

    static Multiplayer& of(SceneTree& p_tree);  // made on first use, lives with the tree

    explicit Multiplayer(SceneTree& p_tree);
    ~Multiplayer();
    Multiplayer(const Multiplayer&) = delete;
    Multiplayer& operator=(const Multiplayer&) = delete;

    // ---- Transport --------------------------------------------------------------------------
    void set_peer(std::unique_ptr<MultiplayerPeer> p_peer);  // closes the one before
    MultiplayerPeer* peer() const { return peer_.get(); }
    void close();  // closes and drops the transport; no notification follows
    int unique_id() const;
    bool is_server() const;
    MultiplayerPeer::Status status() const;

    // ---- Remote procedure calls -------------------------------------------------------------
    void register_rpc(const Object& p_owner, const std::string& p_name, Procedure p_procedure);
    void unregister_rpc(const std::string& p_name);
    // False when not connected, the arguments cannot be encoded or the transport refuses.
    bool rpc(int p_target, const std::string& p_name, const Array& p_args = {}, bool p_reliable = true);
    int remote_sender_id() const { return sender_; }

    // ---- Notifications ----------------------------------------------------------------------
    Signal<> connected;
    Signal<> connection_failed;
    Signal<> server_disconnected;
    Signal<int> peer_connected;
    Signal<int> peer_disconnected;

    void poll();  // the tree's poller calls it; tests may too

private:
    struct Entry {
        ObjectId owner;
        Procedure procedure;
    };

    void dispatch(const PeerEvent& p_event);
    void run_call(int p_sender, const std::string& p_data);

    SceneTree& tree_;
    std::uint64_t poller_ = 0;
    std::unique_ptr<MultiplayerPeer> peer_;
    std::uint64_t generation_ = 0;  // bumped whenever the transport changes
    std::unordered_map<std::string, Entry> procedures_;
    int sender_ = 0;
    bool polling_ = false;
};

}  // namespace engine
