// A host name lookup that never blocks the caller: the system's resolver runs on a thread of
// its own and the main loop asks whether the answer is in. The ENet client and the WebSocket
// client use it. A numeric address is answered at once, with no thread. Dropping the lookup
// never waits: the thread finishes on its own and its answer is thrown away.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class NameLookup {
public:
    enum class Family { Any, V4 };
    // Numeric addresses for p_host, or empty with r_error set. Runs on the lookup's thread.
    using Resolver = std::function<std::vector<std::string>(const std::string& p_host, Family p_family,
                                                            std::string& r_error)>;

    static std::vector<std::string> system_resolver(const std::string& p_host, Family p_family,
                                                    std::string& r_error);  // getaddrinfo

    // p_resolver empty = the system's.
    NameLookup(const std::string& p_host, Family p_family, Resolver p_resolver = {});
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    bool done() const;
    // Once done: the numeric addresses (empty when the lookup failed) and why it failed.
    std::vector<std::string> addresses() const;
    std::string error() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine
