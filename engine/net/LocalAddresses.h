// The machine's own IPv4 addresses, shown to the host so friends on the LAN can type one.
#pragma once

#include <string>
#include <vector>

namespace engine {

class LocalAddresses {
public:
    // Addresses of interfaces that are up, in interface order; loopback only when asked.
    static std::vector<std::string> list(bool p_include_loopback = false);
};

}  // namespace engine
