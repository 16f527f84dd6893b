// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, one item
// per key under the schema "org.zorventa.Secret". Only used when a service answers on the
// session bus: available() asks the bus (with a short time-out) whether one is running, and
// never starts one.
#pragma once

#include "engine/os/SecretStore.h"

namespace engine {

class SecretServiceStore final : public SecretStore {
public:
    static bool available();

    std::optional<std::string> get(const std::string& key) override;
    bool put(const std::string& key, const std::string& value) override;
    bool erase(const std::string& key) override;
};

}  // namespace engine
