// The LAN transport over ENet (IPv4). One host (server, id 1) with a client limit, clients
// that connect to a typed address. Channel 0 carries every reliable message in order, channel
// 1 the unreliable ones. Clients talk only to the host, which relays messages between guests
// and stamps each with the true sender: a guest cannot pose as another peer.
//
// Wire frames (first byte): 0 data [u32 target][u32 sender][payload], 1 your id [u32],
// 2 peer joined [u32], 3 peer left [u32]. Only the host sends 1-3; anything else is dropped.
#pragma once

#include "engine/net/MultiplayerPeer.h"
#include "engine/net/NameLookup.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct _ENetHost;
struct _ENetPeer;

namespace engine {

class EnetMultiplayerPeer final : public MultiplayerPeer {
public:
    static constexpr int MAX_CLIENTS_LIMIT = 4095;
    static constexpr std::uint32_t DEFAULT_TIMEOUT_MS = 5000;  // connect and link loss

    // Null when the port cannot be bound or the address is not numeric; p_error tells why.
    static std::unique_ptr<EnetMultiplayerPeer> create_server(std::uint16_t p_port, int p_max_clients,
                                                              const std::string& p_bind_address = "0.0.0.0",
                                                              std::string* p_error = nullptr);
    // Starts connecting (status Connecting); Connected or ConnectionFailed follows from poll.
    // A host name is looked up off the main loop (p_resolver empty = the system's), within
    // the same time-out.
    static std::unique_ptr<EnetMultiplayerPeer> create_client(const std::string& p_address, std::uint16_t p_port,
                                                              std::uint32_t p_timeout_ms = DEFAULT_TIMEOUT_MS,
                                                              std::string* p_error = nullptr,
                                                              const NameLookup::Resolver& p_resolver = {});
    ~EnetMultiplayerPeer() override;

    void poll(std::vector<PeerEvent>& r_events) override;
    bool send(int p_target, std::string_view p_data, bool p_reliable) override;
    void close() override;

    int unique_id() const override { return id_; }
    Status status() const override { return status_; }
    bool is_server() const override { return server_; }
    std::vector<int> peers() const override;
    std::uint16_t local_port() const;

    void set_refuse_new_connections(bool p_refuse) override { refusing_ = p_refuse; }
    bool is_refusing_new_connections() const override { return refusing_; }
    void disconnect_peer(int p_id) override;

private:
    EnetMultiplayerPeer() = default;

    bool start_connecting(const std::string& p_numeric_address);
    void check_lookup(std::vector<PeerEvent>& r_events);
    void fail_connecting(std::vector<PeerEvent>& r_events);
    void on_connect(_ENetPeer* p_peer, std::vector<PeerEvent>& r_events);
    void on_receive(_ENetPeer* p_peer, std::string_view p_frame, int p_channel, std::vector<PeerEvent>& r_events);
    void on_disconnect(_ENetPeer* p_peer, std::vector<PeerEvent>& r_events);
    void send_frame(_ENetPeer* p_peer, const std::string& p_frame, bool p_reliable);
    void tell_others(int p_except, std::uint8_t p_kind, int p_id);

    _ENetHost* host_ = nullptr;
    _ENetPeer* server_peer_ = nullptr;  // clients
    bool server_ = false;
    bool refusing_ = false;
    Status status_ = Status::Disconnected;
    int id_ = 0;
    int next_id_ = 2;
    std::map<int, _ENetPeer*> clients_;  // host: id -> link
    std::map<int, bool> known_;          // client: the other peers
    std::vector<PeerEvent> pending_;     // made outside poll, handed out by the next one
    std::unique_ptr<NameLookup> lookup_;  // client, until the host's address is known
    std::uint16_t port_ = 0;
    std::uint32_t timeout_ms_ = DEFAULT_TIMEOUT_MS;
    std::chrono::steady_clock::time_point lookup_deadline_;
};

}  // namespace engine
