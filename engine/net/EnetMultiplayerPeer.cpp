/*
 * Runs both ends of a star-shaped link over one ENet host: the server keeps a map from id to link,
 * a client keeps a single link to the server. Incoming traffic is handled inside poll, which hands
 * out events queued earlier, settles a client's pending name lookup, and only then services ENet,
 * turning what arrives into PeerEvents. A client counts as connected once the server's id frame
 * arrives, not when ENet reports the link. The server recognises a guest by the id kept in its
 * link's data pointer and rebuilds relayed frames with it. A null host_ marks a closed peer.
 */
#include "engine/net/EnetMultiplayerPeer.h"

#include "engine/core/Log.h"
#include "engine/net/VariantCodec.h"

#include <enet/enet.h>

#include <cstdint>
#include <mutex>

namespace engine {

namespace {

// ENet thins out unreliable packets whenever a round trip comes back slower than the last ones,
// which a busy machine does all the time; the game's unreliable messages are a few small ones a
// frame (positions), so they all go, and a stale one is simply overtaken by the next.
void never_throttle(ENetPeer* p_peer) {
    // The last two arguments are how far the throttle rises after a good round trip and falls
    // after a slow one: a full step up and zero down, so it cannot drop.
    enet_peer_throttle_configure(p_peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_SCALE, 0);
    // The call above sets only the rates of change, so the present value is raised to full
    // separately.
    p_peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

// The frame kinds travel as the first byte of each frame, so both ends must use the same numbers.
constexpr std::uint8_t FRAME_DATA = 0;
constexpr std::uint8_t FRAME_YOUR_ID = 1;
constexpr std::uint8_t FRAME_PEER_JOINED = 2;
constexpr std::uint8_t FRAME_PEER_LEFT = 3;
constexpr int CHANNEL_RELIABLE = 0;
constexpr int CHANNEL_UNRELIABLE = 1;
// One kind byte and two u32 fields, 1 + 4 + 4: the target sits at offset 1, the sender at 5 and
// the payload from 9.
constexpr size_t DATA_HEADER = 9;

// The first result is kept: if ENet fails to start, later calls return false without trying again.
bool enet_ready() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    return ok;
}

// Lowest byte first, whatever the machine's own order: 258 is written as 02 01 00 00.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The caller must have checked that four bytes exist from `at`. The cast through uint8_t keeps a
// byte such as 0xff from being sign-extended over the higher ones.
std::uint32_t get_u32(std::string_view s, size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(s[at + i])) << (8 * i);
    return v;
}

// Comes to exactly five bytes, the size on_receive demands of a control frame.
std::string control_frame(std::uint8_t kind, int id) {
    std::string f(1, static_cast<char>(kind));
    put_u32(f, static_cast<std::uint32_t>(id));
    return f;
}

std::string data_frame(int target, int sender, std::string_view payload) {
    std::string f(1, static_cast<char>(FRAME_DATA));
    put_u32(f, static_cast<std::uint32_t>(target));
    put_u32(f, static_cast<std::uint32_t>(sender));
    f.append(payload);
    return f;
}

// The data pointer holds the id itself, not an address. Null reads as 0, which means that the link
// has no id or has already been dropped.
int id_of(ENetPeer* peer) { return static_cast<int>(reinterpret_cast<std::intptr_t>(peer->data)); }

// The header size is added so that a payload of exactly MAX_MESSAGE, which send accepts, still
// fits in one packet.
void limit_packets(ENetHost* host) {
    host->maximumPacketSize = VariantCodec::MAX_MESSAGE + DATA_HEADER;
    host->maximumWaitingData = 4 * (VariantCodec::MAX_MESSAGE + DATA_HEADER);
}

// Numeric only: a name lookup would block the caller.
bool numeric_address(const std::string& address, std::uint16_t port, ENetAddress& r) {
    r.port = port;
    return enet_address_set_host_ip(&r, address.c_str()) == 0;
}

}  // namespace

std::unique_ptr<EnetMultiplayerPeer> EnetMultiplayerPeer::create_server(std::uint16_t p_port, int p_max_clients,
                                                                        const std::string& p_bind_address,
                                                                        std::string* p_error) {
    if (!enet_ready()) {
        if (p_error) *p_error = "ENet failed to start";
        return nullptr;
    }
    // Checked before the cast to size_t below, where a negative limit would become a huge one.
    if (p_max_clients < 1 || p_max_clients > MAX_CLIENTS_LIMIT) {
        if (p_error) *p_error = "client limit out of range";
        return nullptr;
    }
    ENetAddress address;
    if (!numeric_address(p_bind_address, p_port, address)) {
        if (p_error) *p_error = "not a numeric IPv4 address: " + p_bind_address;
        return nullptr;
    }
    // Two channels, one reliable and one unreliable; the zeros leave bandwidth unlimited.
    ENetHost* host = enet_host_create(&address, static_cast<size_t>(p_max_clients), 2, 0, 0);
    if (!host) {
        if (p_error) *p_error = "cannot bind port " + std::to_string(p_port);
        return nullptr;
    }
    limit_packets(host);
    std::unique_ptr<EnetMultiplayerPeer> peer(new EnetMultiplayerPeer());
    peer->host_ = host;
    peer->server_ = true;
    // The server needs nobody to assign its id, so it is connected from the start.
    peer->id_ = HOST_ID;
    peer->status_ = Status::Connected;
    return peer;
}

std::unique_ptr<EnetMultiplayerPeer> EnetMultiplayerPeer::create_client(const std::string& p_address,
                                                                        std::uint16_t p_port,
                                                                        std::uint32_t p_timeout_ms,
                                                                        std::string* p_error,
                                                                        const NameLookup::Resolver& p_resolver) {
    if (!enet_ready()) {
        if (p_error) *p_error = "ENet failed to start";
        return nullptr;
    }
    if (p_address.empty()) {
        if (p_error) *p_error = "no address";
        return nullptr;
    }
    // No address means no fixed port to listen on, and one peer slot is enough because a client
    // links only to the server.
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host) {
        if (p_error) *p_error = "cannot open a client socket";
        return nullptr;
    }
    limit_packets(host);
    std::unique_ptr<EnetMultiplayerPeer> peer(new EnetMultiplayerPeer());
    // Set before the steps that can still fail, so that on an early return the destructor closes
    // the socket.
    peer->host_ = host;
    peer->status_ = Status::Connecting;
    peer->port_ = p_port;
    peer->timeout_ms_ = p_timeout_ms;
    peer->lookup_deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(p_timeout_ms);
    peer->lookup_ = std::make_unique<NameLookup>(p_address, NameLookup::Family::V4, p_resolver);
    if (peer->lookup_->done()) {  // a numeric address: no thread, no wait
        const std::vector<std::string> found = peer->lookup_->addresses();
        peer->lookup_.reset();
        if (!peer->start_connecting(found.front())) {
            if (p_error) *p_error = "cannot start connecting";
            return nullptr;
        }
    }
    return peer;
}

bool EnetMultiplayerPeer::start_connecting(const std::string& p_numeric_address) {
    ENetAddress address;
    if (!numeric_address(p_numeric_address, port_, address)) return false;
    ENetPeer* link = enet_host_connect(host_, &address, 2, 0);
    if (!link) return false;
    // Zero keeps ENet's default retry limit. Equal minimum and maximum make an unanswered connect
    // give up after about timeout_ms_.
    enet_peer_timeout(link, 0, timeout_ms_, timeout_ms_);
    server_peer_ = link;
    return true;
}

// Called only while lookup_ is set. Ends in one of three ways: still waiting, connecting with
// lookup_ cleared, or failed with host_ destroyed.
void EnetMultiplayerPeer::check_lookup(std::vector<PeerEvent>& r_events) {
    if (!lookup_->done()) {
        if (std::chrono::steady_clock::now() >= lookup_deadline_) {
            log_warn("Net", "timed out looking up the host's address");
            fail_connecting(r_events);
        }
        return;
    }
    // Copied before the lookup is dropped. Clearing lookup_ is also what lets poll go on to
    // service ENet.
    const std::vector<std::string> found = lookup_->addresses();
    if (found.empty()) log_warn("Net", lookup_->error());
    lookup_.reset();
    if (found.empty() || !start_connecting(found.front())) fail_connecting(r_events);
}

// With host_ null, later polls return early, so the failure is reported once.
void EnetMultiplayerPeer::fail_connecting(std::vector<PeerEvent>& r_events) {
    lookup_.reset();
    status_ = Status::Disconnected;
    enet_host_destroy(host_);
    host_ = nullptr;
    r_events.push_back({PeerEvent::Kind::ConnectionFailed, 0, {}});
}

EnetMultiplayerPeer::~EnetMultiplayerPeer() { close(); }

void EnetMultiplayerPeer::close() {
    lookup_.reset();  // never waits for the lookup's thread
    // Makes a second call harmless, as when the destructor runs after an explicit close.
    if (!host_) return;
    if (server_) {
        // Tells the other end at once without waiting for an answer, and raises no local event, so
        // closing reports nothing to our own poll.
        for (auto& [id, link] : clients_) enet_peer_disconnect_now(link, 0);
    } else if (server_peer_) {
        enet_peer_disconnect_now(server_peer_, 0);
    }
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
    server_peer_ = nullptr;
    clients_.clear();
    known_.clear();
    pending_.clear();
    status_ = Status::Disconnected;
    if (!server_) id_ = 0;
}

std::uint16_t EnetMultiplayerPeer::local_port() const { return host_ ? host_->address.port : 0; }

std::vector<int> EnetMultiplayerPeer::peers() const {
    std::vector<int> out;
    if (server_) {
        for (const auto& [id, link] : clients_) out.push_back(id);
    } else {
        // A client's list includes the host, which on_connect announces like another peer.
        for (const auto& [id, yes] : known_) out.push_back(id);
    }
    return out;
}

void EnetMultiplayerPeer::poll(std::vector<PeerEvent>& r_events) {
    for (PeerEvent& e : pending_) r_events.push_back(std::move(e));
    pending_.clear();
    if (host_ && lookup_) check_lookup(r_events);
    // Tested again because check_lookup may have destroyed the host, or may still be waiting with
    // no link to service.
    if (!host_ || lookup_) return;
    // The zero time-out below makes the service call return at once, so the loop drains what has
    // arrived without stalling the frame.
    ENetEvent event;
    // A handler may not close us here: events are only collected, so host_ stays valid.
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: on_connect(event.peer, r_events); break;
            case ENET_EVENT_TYPE_RECEIVE: {
                std::string_view frame(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
                on_receive(event.peer, frame, event.channelID, r_events);
                // `frame` points into this packet, so it is freed only after on_receive has copied
                // what it needs.
                enet_packet_destroy(event.packet);
                break;
            }
            // On a client this destroys host_, which is why the loop condition tests it before
            // each service call.
            case ENET_EVENT_TYPE_DISCONNECT: on_disconnect(event.peer, r_events); break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void EnetMultiplayerPeer::on_connect(ENetPeer* p_peer, std::vector<PeerEvent>& r_events) {
    never_throttle(p_peer);  // both ends, once the link is up
    if (!server_) return;  // the link is up; we are connected once the host tells our id
    if (refusing_) {
        p_peer->data = nullptr;
        enet_peer_disconnect_now(p_peer, 0);
        return;
    }
    // Ids rise from 2 and are not reused, so a message meant for a departed guest cannot reach a
    // newcomer.
    const int id = next_id_++;
    p_peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    // The id must go first, because a client ignores join frames until it is connected. With
    // guests 2 and 3 present, newcomer 4 receives its id, then joins for 1, 2 and 3, while 2 and 3
    // each receive a join for 4.
    send_frame(p_peer, control_frame(FRAME_YOUR_ID, id), true);
    send_frame(p_peer, control_frame(FRAME_PEER_JOINED, HOST_ID), true);
    for (const auto& [other, link] : clients_) {
        send_frame(p_peer, control_frame(FRAME_PEER_JOINED, other), true);
    }
    tell_others(id, FRAME_PEER_JOINED, id);
    clients_[id] = p_peer;
    r_events.push_back({PeerEvent::Kind::PeerConnected, id, {}});
}

void EnetMultiplayerPeer::on_receive(ENetPeer* p_peer, std::string_view p_frame, int p_channel,
                                     std::vector<PeerEvent>& r_events) {
    if (p_frame.empty()) return;
    const bool reliable = p_channel == CHANNEL_RELIABLE;
    const std::uint8_t kind = static_cast<std::uint8_t>(p_frame[0]);
    if (server_) {
        const int from = id_of(p_peer);
        if (from == 0 || kind != FRAME_DATA || p_frame.size() < DATA_HEADER) return;
        const int target = static_cast<int>(get_u32(p_frame, 1));
        const std::string_view payload = p_frame.substr(DATA_HEADER);
        // The sender field is ours to fill: whatever the guest wrote there is ignored.
        if (target == TARGET_ALL || target == HOST_ID) {
            r_events.push_back({PeerEvent::Kind::Message, from, std::string(payload)});
        }
        // Relays keep the reliability of the channel they came in on, and a broadcast does not go
        // back to its sender.
        if (target == TARGET_ALL) {
            const std::string frame = data_frame(target, from, payload);
            for (const auto& [id, link] : clients_) {
                if (id != from) send_frame(link, frame, reliable);
            }
        } else if (target != HOST_ID && target != from) {
            // The host only passes this on and raises no Message of its own; a target that is not
            // connected is dropped silently.
            auto it = clients_.find(target);
            if (it != clients_.end()) send_frame(it->second, data_frame(target, from, payload), reliable);
        }
        return;
    }
    if (p_peer != server_peer_) return;
    if (kind == FRAME_DATA) {
        // Data that arrives before our id is ignored, since the session has not begun for the
        // caller.
        if (p_frame.size() < DATA_HEADER || status_ != Status::Connected) return;
        const int from = static_cast<int>(get_u32(p_frame, 5));
        r_events.push_back({PeerEvent::Kind::Message, from, std::string(p_frame.substr(DATA_HEADER))});
        return;
    }
    if (p_frame.size() != 5 || !reliable) return;
    const int id = static_cast<int>(get_u32(p_frame, 1));
    if (kind == FRAME_YOUR_ID) {
        // Ids below 2 cannot belong to a guest, as 1 is the host. The status test makes a repeated
        // id frame harmless.
        if (status_ == Status::Connecting && id >= 2) {
            id_ = id;
            status_ = Status::Connected;
            // Back to ENet's usual patience now that the link is up.
            enet_peer_timeout(server_peer_, 0, 0, 0);
            r_events.push_back({PeerEvent::Kind::Connected, 0, {}});
        }
    } else if (kind == FRAME_PEER_JOINED) {
        if (status_ == Status::Connected && id != id_ && !known_.count(id)) {
            known_[id] = true;
            r_events.push_back({PeerEvent::Kind::PeerConnected, id, {}});
        }
    } else if (kind == FRAME_PEER_LEFT) {
        // erase returns 0 for an id we never knew, so a leave is reported only after its join.
        if (known_.erase(id)) r_events.push_back({PeerEvent::Kind::PeerDisconnected, id, {}});
    }
}

void EnetMultiplayerPeer::on_disconnect(ENetPeer* p_peer, std::vector<PeerEvent>& r_events) {
    if (server_) {
        const int id = id_of(p_peer);
        p_peer->data = nullptr;
        if (id == 0 || !clients_.erase(id)) return;  // refused or already dropped
        tell_others(id, FRAME_PEER_LEFT, id);
        r_events.push_back({PeerEvent::Kind::PeerDisconnected, id, {}});
        return;
    }
    // Read before status_ is overwritten: it decides whether the caller hears of a lost server or
    // a failed attempt.
    const bool was_connected = status_ == Status::Connected;
    // Each known peer is reported as gone before the closing event, so joins and leaves stay
    // paired.
    for (const auto& [id, yes] : known_) r_events.push_back({PeerEvent::Kind::PeerDisconnected, id, {}});
    known_.clear();
    server_peer_ = nullptr;
    status_ = Status::Disconnected;
    id_ = 0;
    r_events.push_back({was_connected ? PeerEvent::Kind::ServerDisconnected : PeerEvent::Kind::ConnectionFailed, 0, {}});
    enet_host_destroy(host_);
    host_ = nullptr;
}

// True means that the message was accepted for sending, not that it arrived; a server's broadcast
// with no guests also returns true.
bool EnetMultiplayerPeer::send(int p_target, std::string_view p_data, bool p_reliable) {
    if (!host_ || status_ != Status::Connected || p_target < 0) return false;
    if (p_data.size() > VariantCodec::MAX_MESSAGE) return false;
    if (p_target == id_) return false;  // never to ourselves
    const std::string frame = data_frame(p_target, id_, p_data);
    if (!server_) {
        // Even a message for another guest goes to the server, and an unknown target is not
        // noticed here.
        send_frame(server_peer_, frame, p_reliable);
        return true;
    }
    if (p_target == TARGET_ALL) {
        for (const auto& [id, link] : clients_) send_frame(link, frame, p_reliable);
        return true;
    }
    auto it = clients_.find(p_target);
    if (it == clients_.end()) return false;
    send_frame(it->second, frame, p_reliable);
    return true;
}

void EnetMultiplayerPeer::send_frame(ENetPeer* p_peer, const std::string& p_frame, bool p_reliable) {
    // Unsequenced packets are delivered as they come, so a newer one may arrive before an older
    // one.
    ENetPacket* packet = enet_packet_create(p_frame.data(), p_frame.size(),
                                            p_reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (!packet) return;
    // ENet takes ownership of the packet only when the send succeeds; otherwise it is still ours
    // to free.
    if (enet_peer_send(p_peer, p_reliable ? CHANNEL_RELIABLE : CHANNEL_UNRELIABLE, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

// p_except need not be in clients_: on_connect calls this before adding the newcomer,
// disconnect_peer after erasing the guest.
void EnetMultiplayerPeer::tell_others(int p_except, std::uint8_t p_kind, int p_id) {
    const std::string frame = control_frame(p_kind, p_id);
    for (const auto& [id, link] : clients_) {
        if (id != p_except) send_frame(link, frame, true);
    }
}

void EnetMultiplayerPeer::disconnect_peer(int p_id) {
    if (!server_ || !host_) return;
    auto it = clients_.find(p_id);
    if (it == clients_.end()) return;
    ENetPeer* link = it->second;
    // Removed before the others are told, so nothing more is sent over a link being dropped.
    clients_.erase(it);
    link->data = nullptr;
    enet_peer_disconnect_now(link, 0);
    tell_others(p_id, FRAME_PEER_LEFT, p_id);
    enet_host_flush(host_);
    // The immediate disconnect raises no ENet event, so the leave is queued here for the next
    // poll.
    pending_.push_back({PeerEvent::Kind::PeerDisconnected, p_id, {}});
}

}  // namespace engine
