// The game's secret store: the Secret Service when one answers, else (and for any value the
// service refuses) the encrypted file of the user folder. A value lives in one place only:
// a put that reaches the service erases the file's copy; erase clears both.
#pragma once

#include "engine/os/FileSecretStore.h"
#include "engine/os/SecretStore.h"

#include <memory>

namespace engine {

class UserSecrets final : public SecretStore {
public:
    // `service` null: the file only.
    UserSecrets(std::unique_ptr<SecretStore> service, std::string user_dir);
    // Asks the session bus for a Secret Service once.
    static std::unique_ptr<UserSecrets> open(const std::string& user_dir);

    std::optional<std::string> get(const std::string& key) override;
    bool put(const std::string& key, const std::string& value) override;
    bool erase(const std::string& key) override;

    bool uses_service() const { return service_ != nullptr; }
    FileSecretStore& file() { return file_; }

private:
    std::unique_ptr<SecretStore> service_;
    FileSecretStore file_;
};

}  // namespace engine
