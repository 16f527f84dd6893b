// User secrets (a refresh token and the like) by key. Implementations never log a value.
#pragma once

#include <optional>
#include <string>

namespace engine {

class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual std::optional<std::string> get(const std::string& key) = 0;  // none when absent
    virtual bool put(const std::string& key, const std::string& value) = 0;
    virtual bool erase(const std::string& key) = 0;  // true when nothing is left under the key
};

}  // namespace engine
