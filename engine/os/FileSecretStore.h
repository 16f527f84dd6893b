// Secrets in one file of the user folder, encrypted with AES-256-GCM under a random key made
// once per install and kept in a separate file; both files are mode 0600 and written
// atomically. A damaged or foreign file reads as empty (never a crash, never a partial value);
// the next put replaces it.
//
// Data file: "ZRVS1\n", 12-byte nonce, 16-byte tag, ciphertext of the entries
// (count, then per entry key length, key, value length, value; lengths as 32-bit little endian).
#pragma once

#include "engine/os/SecretStore.h"

#include <map>
#include <string>

namespace engine {

class FileSecretStore final : public SecretStore {
public:
    static constexpr const char* DATA_FILE = "secretos_zrv.dat";
    static constexpr const char* KEY_FILE = "secretos_zrv.key";

    explicit FileSecretStore(std::string folder);

    std::optional<std::string> get(const std::string& key) override;
    bool put(const std::string& key, const std::string& value) override;
    bool erase(const std::string& key) override;

    std::string data_path() const { return folder_ + "/" + DATA_FILE; }
    std::string key_path() const { return folder_ + "/" + KEY_FILE; }

private:
    using Entries = std::map<std::string, std::string>;
    bool read_key(std::string& key) const;  // false when missing or damaged
    bool make_key(std::string& key) const;  // a fresh random key, stored
    bool load(Entries& entries) const;      // false when the file exists but does not open
    bool save(const Entries& entries);

    std::string folder_;
};

}  // namespace engine
