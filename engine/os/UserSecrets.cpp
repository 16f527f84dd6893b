/*
 * Combines an optional desktop service with an encrypted file: reads try the service first and
 * fall back to the file, which also takes writes the service refuses.
 */
#include "engine/os/UserSecrets.h"

#include "engine/os/SecretServiceStore.h"

namespace engine {

UserSecrets::UserSecrets(std::unique_ptr<SecretStore> service, std::string user_dir)
    : service_(std::move(service)), file_(std::move(user_dir)) {}

std::unique_ptr<UserSecrets> UserSecrets::open(const std::string& user_dir) {
    std::unique_ptr<SecretStore> service;
    if (SecretServiceStore::available()) {
        service = std::make_unique<SecretServiceStore>();
    }
    return std::make_unique<UserSecrets>(std::move(service), user_dir);
}

std::optional<std::string> UserSecrets::get(const std::string& key) {
    if (service_) {
        if (auto value = service_->get(key)) {
            return value;
        }
    }
    return file_.get(key);
}

bool UserSecrets::put(const std::string& key, const std::string& value) {
    if (service_ && service_->put(key, value)) {
        // Drops any older file copy, which get() could otherwise return once the service is
        // unavailable.
        file_.erase(key);
        return true;
    }
    return file_.put(key, value);
}

bool UserSecrets::erase(const std::string& key) {
    bool ok = file_.erase(key);
    if (service_) {
        // The service call stands first so that a failed file erase does not skip it.
        ok = service_->erase(key) && ok;
    }
    return ok;
}

}  // namespace engine
