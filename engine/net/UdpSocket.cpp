/*
 * Wraps one non-blocking IPv4 datagram socket whose descriptor is -1 while closed. bind() makes a
 * fresh socket, while send_to() and set_broadcast() open one on demand. Received packets come from
 * receive(), called by hand or by the tree poller that attach() installs. Closing also detaches,
 * and opening closes first, so attach() has to come after bind(): binding later removes the
 * poller.
 */
#include "engine/net/UdpSocket.h"

#include "engine/core/SceneTree.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {

namespace {

// Accepts dotted IPv4 text only, with no name lookup. The port is stored in network byte order.
bool make_address(const std::string& address, std::uint16_t port, sockaddr_in& r) {
    std::memset(&r, 0, sizeof r);
    r.sin_family = AF_INET;
    r.sin_port = htons(port);
    return ::inet_pton(AF_INET, address.c_str(), &r.sin_addr) == 1;
}

}  // namespace

UdpSocket::~UdpSocket() { close(); }

bool UdpSocket::open() {
    close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}

bool UdpSocket::bind(std::uint16_t p_port, const std::string& p_address, bool p_reuse) {
    sockaddr_in addr;
    // Parsed before open(), so a bad address leaves an earlier socket and its poller as they were.
    if (!make_address(p_address, p_port, addr)) {
        error_ = "bad address " + p_address;
        return false;
    }
    if (!open()) return false;
    const int one = 1;
    if (p_reuse) {
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // Read before close(), whose own system call may overwrite errno.
        error_ = std::strerror(errno);
        close();
        return false;
    }
    return true;
}

void UdpSocket::set_broadcast(bool p_enabled) {
    if (fd_ < 0 && !open()) return;
    const int v = p_enabled ? 1 : 0;
    ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &v, sizeof v);
}

bool UdpSocket::send_to(const std::string& p_address, std::uint16_t p_port, std::string_view p_data) {
    sockaddr_in addr;
    if (!make_address(p_address, p_port, addr)) {
        error_ = "bad address " + p_address;
        return false;
    }
    if (p_data.size() > MAX_DATAGRAM) {
        error_ = "datagram too large";
        return false;
    }
    if (fd_ < 0 && !open()) return false;
    const ssize_t n = ::sendto(fd_, p_data.data(), p_data.size(), 0,
                               reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (n != static_cast<ssize_t>(p_data.size())) {
        // Only a negative result sets errno; a partial count gets a text of its own.
        error_ = n < 0 ? std::strerror(errno) : "short send";
        return false;
    }
    return true;
}

std::optional<UdpPacket> UdpSocket::receive() {
    if (fd_ < 0) return std::nullopt;
    // Larger than MAX_DATAGRAM, so a full-size datagram is not cut off.
    char buffer[65536];
    sockaddr_in from;
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
    // A negative count covers both nothing waiting and a real error, and last_error() is not
    // updated for either. Zero is a valid empty datagram and is returned as a packet with no data.
    if (n < 0) return std::nullopt;
    UdpPacket p;
    p.data.assign(buffer, static_cast<size_t>(n));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    p.address = text;
    p.port = ntohs(from.sin_port);
    return p;
}

void UdpSocket::close() {
    // The poller goes first, so none is left reading from a closed descriptor.
    detach();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::uint16_t UdpSocket::local_port() const {
    if (fd_ < 0) return 0;
    sockaddr_in addr;
    socklen_t len = sizeof addr;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

std::uint64_t UdpSocket::attach(SceneTree& p_tree, const Object& p_owner, int p_max_per_frame,
                                std::function<void(const UdpPacket&)> p_on_packet) {
    detach();
    tree_ = &p_tree;
    poller_ = p_tree.add_poller(&p_owner, [this, p_max_per_frame, fn = std::move(p_on_packet)] {
        // The cap keeps a flood of packets from holding up the frame: with a cap of 16 and 40
        // packets waiting, 16 are handled now and the rest stay queued in the system for later
        // frames.
        for (int i = 0; i < p_max_per_frame; ++i) {
            auto packet = receive();
            if (!packet) break;
            fn(*packet);
        }
    });
    return poller_;
}

void UdpSocket::detach() {
    // Does nothing when not attached, so close(), attach() and the destructor can call it freely.
    if (tree_ && poller_) tree_->remove_poller(poller_);
    tree_ = nullptr;
    poller_ = 0;
}

}  // namespace engine
