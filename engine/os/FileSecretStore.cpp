/*
 * Stores named secrets in one encrypted file, with the random key in a second file beside it.
 * get(), put() and erase() each load the whole set; a change is made in memory and save() then
 * writes everything anew. The plain form is a count followed by length-prefixed keys and values;
 * seal() encrypts it with AES-256-GCM and open_sealed() undoes that, refusing a file that was
 * altered or belongs to another key. Both files go through read_private() and write_private(),
 * which keep them to their owner and replace them in one step.
 */
#include "engine/os/FileSecretStore.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* TAG = "Secretos";
constexpr char MAGIC[] = "ZRVS1\n";
// Leaves out the string's closing zero, which gives 6 bytes.
constexpr std::size_t MAGIC_SIZE = sizeof(MAGIC) - 1;
constexpr std::size_t KEY_SIZE = 32;
constexpr std::size_t NONCE_SIZE = 12;
constexpr std::size_t TAG_SIZE = 16;
constexpr std::size_t MAX_FILE = 1 << 20;  // secrets are small; anything bigger is not ours

// Wipes a buffer holding key material or plain secrets when it goes.
struct Wiped {
    std::string bytes;
    ~Wiped() {
        if (!bytes.empty()) {
            OPENSSL_cleanse(bytes.data(), bytes.size());
        }
    }
};

// On false, `missing` tells the two cases apart: set, there is no such file; clear, it could not
// be opened or is larger than MAX_FILE. Callers treat the first as normal and the second as
// damage.
bool read_private(const std::string& path, std::string& out, bool& missing) {
    missing = false;
    // With O_NOFOLLOW a symbolic link as the last part of the path makes open() fail, and not with
    // ENOENT, so it does not pass for a missing file.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    // Files from an older build or a careless copy get their mode tightened on sight.
    fchmod(fd, S_IRUSR | S_IWUSR);
    out.clear();
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > MAX_FILE) {
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

// Writes a temporary file with mode 0600 beside the target, then renames it over.
bool write_private(const std::string& path, const std::string& data) {
    const std::string tmp = path + ".tmp";
    // A leftover from an interrupted run would make O_EXCL fail below.
    unlink(tmp.c_str());
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    // The umask can remove bits from the mode given to open(); fchmod() sets it exactly.
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t done = 0;
    while (ok && done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // write() may take only part of the data, so the loop goes on from `done`. A result of 0
        // counts as failure, or the loop might never end.
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The bytes must be on disk before the rename, or a power cut could leave the target name on
    // an incomplete file.
    ok = ok && fsync(fd) == 0;
    // close() stands first so that the descriptor is released even when ok is already false.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// Moves pos only on success. The readers never take pos past in.size(), so the subtraction cannot
// wrap.
bool get_u32(const std::string& in, std::size_t& pos, std::uint32_t& v) {
    if (in.size() - pos < 4) {
        return false;
    }
    v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    }
    pos += 4;
    return true;
}

// The bytes 03 00 00 00 followed by "abc" give "abc" and move pos by 7. Comparing n with what is
// left, instead of adding it to pos, leaves no sum that could overflow.
bool get_text(const std::string& in, std::size_t& pos, std::string& out) {
    std::uint32_t n = 0;
    if (!get_u32(in, pos, n) || in.size() - pos < n) {
        return false;
    }
    out.assign(in, pos, n);
    pos += n;
    return true;
}

// Frees the context on every way out of seal() and open_sealed(), early returns included.
struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// The result is magic, nonce, tag, then ciphertext. GCM adds no padding, so 100 plain bytes give 6
// + 12 + 16 + 100 = 134. `out` is touched only once everything has succeeded.
bool seal(const std::string& key, const std::string& plain, std::string& out) {
    unsigned char nonce[NONCE_SIZE];
    // Drawn anew for each call, because GCM loses its protection if a nonce is used twice with one
    // key.
    if (RAND_bytes(nonce, NONCE_SIZE) != 1) {
        return false;
    }
    Cipher ctx(EVP_CIPHER_CTX_new());
    std::string cipher(plain.size() + 16, '\0');
    int len = 0;
    int total = 0;
    unsigned char tag[TAG_SIZE];
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    // The order matters: cipher, nonce length, then key and nonce. The update without an output
    // buffer feeds in the magic as additional data, so the tag covers it although it stays
    // readable.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_SIZE, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(MAGIC),
                          MAGIC_SIZE) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &len,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1) {
        return false;
    }
    total = len;
    // The tag can be fetched only after the final step.
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()) + total,
                            &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TAG_SIZE, tag) != 1) {
        return false;
    }
    total += len;
    out.assign(MAGIC, MAGIC_SIZE);
    out.append(reinterpret_cast<const char*>(nonce), NONCE_SIZE);
    out.append(reinterpret_cast<const char*>(tag), TAG_SIZE);
    out.append(cipher.data(), static_cast<std::size_t>(total));
    return true;
}

bool open_sealed(const std::string& key, const std::string& file, std::string& plain) {
    // This also protects the subtraction below from wrapping. A file of exactly 34 bytes passes
    // and holds an empty plain text.
    if (file.size() < MAGIC_SIZE + NONCE_SIZE + TAG_SIZE ||
        file.compare(0, MAGIC_SIZE, MAGIC) != 0) {
        return false;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(file.data() + MAGIC_SIZE);
    std::string tag = file.substr(MAGIC_SIZE + NONCE_SIZE, TAG_SIZE);
    const std::size_t body = MAGIC_SIZE + NONCE_SIZE + TAG_SIZE;
    const std::size_t size = file.size() - body;
    plain.assign(size + 16, '\0');
    Cipher ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NONCE_SIZE, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k, nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(MAGIC),
                          MAGIC_SIZE) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(file.data() + body),
                          static_cast<int>(size)) != 1) {
        return false;
    }
    int total = len;
    // The tag is compared inside the final call, so it has to be set before. Until that call
    // succeeds the decrypted bytes are unverified, which is why they are wiped on failure.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TAG_SIZE, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + total,
                            &len) != 1) {
        OPENSSL_cleanse(plain.data(), plain.size());
        plain.clear();
        return false;  // wrong key, or the file was changed
    }
    // Cuts off the 16 spare bytes added when the buffer was made.
    plain.resize(static_cast<std::size_t>(total + len));
    return true;
}

}  // namespace

FileSecretStore::FileSecretStore(std::string folder) : folder_(std::move(folder)) {}

// A key of any length but 32 bytes counts as damaged. A missing key file gives no warning here,
// since save() meets that case on first use and makes a key.
bool FileSecretStore::read_key(std::string& key) const {
    bool missing = false;
    if (!read_private(key_path(), key, missing) || key.size() != KEY_SIZE) {
        if (!missing) {
            log_warn(TAG, "the key file is unreadable or damaged");
        }
        return false;
    }
    return true;
}

// assign() also discards whatever a failed read_key() left in the string. The folder must exist
// before write_private() can create its temporary file there.
bool FileSecretStore::make_key(std::string& key) const {
    key.assign(KEY_SIZE, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), KEY_SIZE) != 1) {
        return false;
    }
    return make_dirs(folder_) && write_private(key_path(), key);
}

// True means that `entries` reflects what is stored; false means that a file exists but cannot be
// read, and `entries` is then empty.
bool FileSecretStore::load(Entries& entries) const {
    entries.clear();
    Wiped file;
    bool missing = false;
    if (!read_private(data_path(), file.bytes, missing)) {
        // No file yet is a valid empty store, not an error.
        return missing;
    }
    Wiped key;
    Wiped plain;
    if (!read_key(key.bytes) || !open_sealed(key.bytes, file.bytes, plain.bytes)) {
        log_warn(TAG, "the secrets file does not open; it is ignored");
        return false;
    }
    std::size_t pos = 0;
    std::uint32_t count = 0;
    if (!get_u32(plain.bytes, pos, count)) {
        return false;
    }
    // A count that is too large does no harm: each entry takes at least 8 bytes, so get_text()
    // soon fails and ends the loop.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string k;
        std::string v;
        if (!get_text(plain.bytes, pos, k) || !get_text(plain.bytes, pos, v)) {
            // All or nothing: entries read before the break are dropped too.
            entries.clear();
            return false;
        }
        entries[std::move(k)] = std::move(v);
    }
    return true;
}

bool FileSecretStore::save(const Entries& entries) {
    Wiped key;
    // A new key is made only if none can be read. Data sealed with the former key no longer opens
    // after that; the file written below replaces it.
    if (!read_key(key.bytes) && !make_key(key.bytes)) {
        log_warn(TAG, "cannot create the key file");
        return false;
    }
    Wiped plain;
    put_u32(plain.bytes, static_cast<std::uint32_t>(entries.size()));
    for (const auto& [k, v] : entries) {
        put_u32(plain.bytes, static_cast<std::uint32_t>(k.size()));
        plain.bytes += k;
        put_u32(plain.bytes, static_cast<std::uint32_t>(v.size()));
        plain.bytes += v;
    }
    std::string sealed;
    // Sealing comes first, so a failure there leaves the stored file untouched.
    if (!seal(key.bytes, plain.bytes, sealed) || !make_dirs(folder_) ||
        !write_private(data_path(), sealed)) {
        log_warn(TAG, "cannot write the secrets file");
        return false;
    }
    return true;
}

// The result of load() is not needed: after a failure `entries` is empty and the lookup gives
// nullopt, the same as for an unknown key.
std::optional<std::string> FileSecretStore::get(const std::string& key) {
    Entries entries;
    load(entries);
    auto it = entries.find(key);
    if (it == entries.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool FileSecretStore::put(const std::string& key, const std::string& value) {
    Entries entries;
    load(entries);  // a damaged file starts afresh: what it held cannot be read anyway
    entries[key] = value;
    const bool ok = save(entries);
    // Done after save(), which still reads the values. The reference is essential, as a copy would
    // be wiped in place of the entry.
    for (auto& [k, v] : entries) {
        OPENSSL_cleanse(v.data(), v.size());
    }
    return ok;
}

bool FileSecretStore::erase(const std::string& key) {
    Entries entries;
    const bool readable = load(entries);
    // A key that is not there, or a store without a file, is already the wanted state, so nothing
    // is written.
    if (readable && entries.erase(key) == 0) {
        return true;
    }
    if (!readable) {
        // Nothing under any key can be read; dropping the file is the only way to forget it.
        return remove_file(data_path()) || !file_exists(data_path());
    }
    return save(entries);
}

}  // namespace engine
