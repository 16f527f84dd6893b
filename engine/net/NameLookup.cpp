/*
 * Resolves a host name on a detached thread and publishes the answer through a mutex-guarded state
 * that the thread and the NameLookup both hold. Numeric hosts skip the thread and are done when
 * the constructor returns. The accessors lock and copy, so a caller polls done() first and then
 * reads addresses() or error().
 */
#include "engine/net/NameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <mutex>
#include <thread>

namespace engine {

struct NameLookup::State {
    mutable std::mutex mutex;
    bool done = false;
    std::vector<std::string> addresses;
    std::string error;
};

namespace {

// The 16-byte buffer fits either family. With Family::V4 an IPv6 literal such as "::1" does not
// count as numeric and goes to the resolver, which is asked for IPv4 only.
bool is_numeric(const std::string& host, NameLookup::Family family) {
    unsigned char buf[16];
    if (inet_pton(AF_INET, host.c_str(), buf) == 1) return true;
    return family == NameLookup::Family::Any && inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

std::vector<std::string> NameLookup::system_resolver(const std::string& p_host, Family p_family,
                                                     std::string& r_error) {
    addrinfo hints{};
    hints.ai_family = p_family == Family::V4 ? AF_INET : AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(p_host.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        r_error = "cannot resolve " + p_host + ": " + gai_strerror(rc);
        return {};
    }
    std::vector<std::string> out;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* where = a->ai_family == AF_INET
                                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                                : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
        if (inet_ntop(a->ai_family, where, text, sizeof text) != nullptr) out.emplace_back(text);
    }
    freeaddrinfo(found);
    // The lookup can succeed and still leave nothing that converts to text; callers then get a
    // reason along with the empty list.
    if (out.empty()) r_error = "no address for " + p_host;
    return out;
}

NameLookup::NameLookup(const std::string& p_host, Family p_family, Resolver p_resolver)
    : state_(std::make_shared<State>()) {
    if (is_numeric(p_host, p_family)) {
        state_->addresses.push_back(p_host);
        state_->done = true;
        return;
    }
    if (!p_resolver) p_resolver = system_resolver;
    // The thread owns its share of the state, so neither side ever waits for the other.
    std::thread([state = state_, host = p_host, p_family, resolver = std::move(p_resolver)] {
        std::string error;
        std::vector<std::string> found = resolver(host, p_family, error);
        // Locked only after the resolver has returned, so done() is not held up by a slow lookup.
        // The answer and the flag change under one lock: whoever sees done also sees the result.
        std::lock_guard lock(state->mutex);
        state->addresses = std::move(found);
        state->error = std::move(error);
        state->done = true;
    }).detach();
}

NameLookup::~NameLookup() = default;

bool NameLookup::done() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

std::vector<std::string> NameLookup::addresses() const {
    std::lock_guard lock(state_->mutex);
    return state_->addresses;
}

std::string NameLookup::error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

}  // namespace engine
