// A transport under the multiplayer layer: it moves opaque messages between numbered peers
// and reports what happened as events. Peer ids are the transport's: the host is 1, everyone
// else gets an id from 2 up that is never handed out again. Target 0 means every other peer,
// never the sender itself. Reliable messages between two peers arrive in send order, whatever
// procedure they carry; unreliable ones may be lost or reordered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PeerEvent {
    enum class Kind {
        Connected,           // the own id is known (clients)
        ConnectionFailed,    // never got that far
        ServerDisconnected,  // lost the host after Connected
        PeerConnected,
        PeerDisconnected,
        Message,             // data from peer
    };
    Kind kind = Kind::Message;
    int peer = 0;
    std::string data;
};

class MultiplayerPeer {
public:
    enum class Status { Disconnected, Connecting, Connected };

    static constexpr int HOST_ID = 1;
    static constexpr int TARGET_ALL = 0;

    virtual ~MultiplayerPeer() = default;

    // Services the transport without blocking and appends what happened, in order.
    virtual void poll(std::vector<PeerEvent>& r_events) = 0;
    // Queues p_data for p_target (an id or TARGET_ALL). Returns false when it cannot be sent.
    virtual bool send(int p_target, std::string_view p_data, bool p_reliable) = 0;
    virtual void close() = 0;  // at once; no event follows

    virtual int unique_id() const = 0;  // 0 until known
    virtual Status status() const = 0;
    virtual bool is_server() const = 0;
    virtual std::vector<int> peers() const = 0;  // the others this side knows of

    // Host only; a client ignores them.
    virtual void set_refuse_new_connections(bool p_refuse) { (void)p_refuse; }
    virtual bool is_refusing_new_connections() const { return false; }
    virtual void disconnect_peer(int p_id) { (void)p_id; }  // its PeerDisconnected comes with the next poll
};

}  // namespace engine
