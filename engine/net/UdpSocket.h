// A non-blocking IPv4 UDP socket: the LAN beacon sends through one, the room listener reads
// from one. Ports and the broadcast destination are the caller's settings, so tests stay on
// loopback. Reading happens on the main loop, from a tree poller (attach()) or by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Object;
class SceneTree;

struct UdpPacket {
    std::string data;
    std::string address;  // sender, dotted IPv4
    std::uint16_t port = 0;
};

class UdpSocket {
public:
    static constexpr size_t MAX_DATAGRAM = 65507;  // bytes

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Binds to p_address:p_port (port 0 picks a free one); p_reuse sets SO_REUSEADDR so several
    // listeners can share a port. Closes any earlier socket first.
    bool bind(std::uint16_t p_port, const std::string& p_address = "0.0.0.0", bool p_reuse = true);
    void set_broadcast(bool p_enabled);  // SO_BROADCAST, for 255.255.255.255
    bool send_to(const std::string& p_address, std::uint16_t p_port, std::string_view p_data);
    std::optional<UdpPacket> receive();  // nothing waiting: none, at once
    void close();

    bool is_open() const { return fd_ >= 0; }
    std::uint16_t local_port() const;
    const std::string& last_error() const { return error_; }

    // Reads up to p_max_per_frame packets at the start of every frame (paused or not) while
    // p_owner lives, handing each to p_on_packet. Returns the poller handle; detach() stops it.
    // The socket must detach (or go) before the tree does.
    std::uint64_t attach(SceneTree& p_tree, const Object& p_owner, int p_max_per_frame,
                         std::function<void(const UdpPacket&)> p_on_packet);
    void detach();

private:
    bool open();

    int fd_ = -1;
    std::string error_;
    SceneTree* tree_ = nullptr;
    std::uint64_t poller_ = 0;
};

}  // namespace engine
