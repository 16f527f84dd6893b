/*
 * Connects a scene tree's frame loop to a message transport. Outgoing calls are packed by rpc()
 * with VariantCodec and handed to the transport. Incoming data goes from poll() to dispatch(),
 * which turns connection events into signals and passes messages to run_call() to be decoded and
 * looked up by name. A generation counter, raised by set_peer(), ties a batch of events to the
 * transport that was current when its dispatch began.
 */
#include "engine/net/Multiplayer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/net/VariantCodec.h"

namespace engine {

Multiplayer& Multiplayer::of(SceneTree& p_tree) {
    if (Multiplayer* m = p_tree.service<Multiplayer>()) return *m;
    auto made = std::make_shared<Multiplayer>(p_tree);
    // Taken before the move below, which leaves made empty.
    Multiplayer& ref = *made;
    p_tree.set_service<Multiplayer>(std::move(made));
    return ref;
}

Multiplayer::Multiplayer(SceneTree& p_tree) : tree_(p_tree) {
    poller_ = tree_.add_poller(nullptr, [this] { poll(); });
}

Multiplayer::~Multiplayer() {
    // The poller's lambda captures this, so it has to be gone before the members are.
    tree_.remove_poller(poller_);
    peer_.reset();
}

void Multiplayer::set_peer(std::unique_ptr<MultiplayerPeer> p_peer) {
    // Keep the old one alive if we are inside its poll: the caller's frame still uses it.
    if (peer_) peer_->close();
    peer_ = std::move(p_peer);
    ++generation_;
}

void Multiplayer::close() { set_peer(nullptr); }

int Multiplayer::unique_id() const { return peer_ ? peer_->unique_id() : 0; }

bool Multiplayer::is_server() const { return peer_ && peer_->is_server(); }

MultiplayerPeer::Status Multiplayer::status() const {
    return peer_ ? peer_->status() : MultiplayerPeer::Status::Disconnected;
}

void Multiplayer::register_rpc(const Object& p_owner, const std::string& p_name, Procedure p_procedure) {
    // One entry per name: registering a name again replaces both its owner and its procedure.
    procedures_[p_name] = {p_owner.id(), std::move(p_procedure)};
}

void Multiplayer::unregister_rpc(const std::string& p_name) { procedures_.erase(p_name); }

bool Multiplayer::rpc(int p_target, const std::string& p_name, const Array& p_args, bool p_reliable) {
    if (!peer_ || peer_->status() != MultiplayerPeer::Status::Connected) return false;
    std::string data;
    // The wire form is a two-element array, the shape run_call() insists on: calling "hit" with 1
    // and 2 travels as ["hit", [1, 2]].
    if (!VariantCodec::encode(Variant(Array{Variant(p_name), Variant(p_args)}), data)) {
        log_warn("Net", "cannot encode the arguments of " + p_name);
        return false;
    }
    return peer_->send(p_target, data, p_reliable);
}

void Multiplayer::poll() {
    if (!peer_ || polling_) return;
    std::vector<PeerEvent> events;
    polling_ = true;
    peer_->poll(events);
    polling_ = false;
    const std::uint64_t generation = generation_;
    for (const PeerEvent& e : events) {
        // With three events in the batch and a handler of the first calling close(), the other two
        // are dropped here.
        if (generation_ != generation) break;  // a handler closed or replaced the transport
        dispatch(e);
    }
}

void Multiplayer::dispatch(const PeerEvent& p_event) {
    switch (p_event.kind) {
        case PeerEvent::Kind::Connected: connected.emit(); break;
        case PeerEvent::Kind::ConnectionFailed: connection_failed.emit(); break;
        case PeerEvent::Kind::ServerDisconnected: server_disconnected.emit(); break;
        case PeerEvent::Kind::PeerConnected: peer_connected.emit(p_event.peer); break;
        case PeerEvent::Kind::PeerDisconnected: peer_disconnected.emit(p_event.peer); break;
        case PeerEvent::Kind::Message: run_call(p_event.peer, p_event.data); break;
    }
}

void Multiplayer::run_call(int p_sender, const std::string& p_data) {
    std::string error;
    std::optional<Variant> message = VariantCodec::decode(p_data, &error);
    if (!message) {
        log_warn("Net", "dropped a malformed message from peer " + std::to_string(p_sender) + ": " + error);
        return;
    }
    const Array& parts = message->as_array();
    if (message->type() != Variant::Type::Array || parts.size() != 2 ||
        parts[0].type() != Variant::Type::String || parts[1].type() != Variant::Type::Array) {
        log_warn("Net", "dropped a message that is no call from peer " + std::to_string(p_sender));
        return;
    }
    const std::string name = parts[0].as_string();
    auto it = procedures_.find(name);
    // The owner is stored as an id and looked up at call time, so a freed owner silences its
    // procedures without having to unregister them.
    if (it == procedures_.end() || Object::from_id(it->second.owner) == nullptr) {
        log_warn("Net", "no procedure " + name + " for a call from peer " + std::to_string(p_sender));
        return;
    }
    Procedure procedure = it->second.procedure;  // the handler may unregister itself
    // Saved rather than reset to 0, because a handler may itself poll and run another call: after
    // a nested call from peer 3, the outer handler sees its own sender again.
    const int outer = sender_;
    sender_ = p_sender;
    procedure(parts[1].as_array());
    sender_ = outer;
}

}  // namespace engine
