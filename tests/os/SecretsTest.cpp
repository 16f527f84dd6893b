/*
 * Runs the encrypted file store against real files in a temporary folder, then the UserSecrets
 * layer that puts a service in front of it. The store keeps a data file and a 32-byte key file,
 * and a value is readable only while the two match; tests rewrite either one from outside to see
 * what get() makes of it. Two tests also collect the log to search it for the token. Their sink
 * holds a reference to a local vector, so it must be removed before the test returns.
 */
#include "engine/core/Log.h"
#include "engine/os/FileSecretStore.h"
#include "engine/os/UserSecrets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string fresh_dir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("zrv_sec_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// A missing file reads as an empty string, the same as an empty one.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Truncating an existing file keeps its permission bits, so damaging a file this way does not
// alter its mode.
void spill(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

unsigned mode_of(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    // Drops the file-type bits, leaving a number that can be compared with 0600.
    return st.st_mode & 0777;
}

const std::string TOKEN = "AMf-vBx9_refresh.token/with+odd=chars";

TEST(Secrets, FileRoundTripIsEncryptedAndPrivate) {
    const std::string dir = fresh_dir("roundtrip");
    std::vector<std::string> lines;
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    {
        // This store is gone before the second one opens the folder, so what the second reads must
        // come from disk.
        engine::FileSecretStore store(dir);
        EXPECT_FALSE(store.get("renovacion").has_value());
        EXPECT_TRUE(store.put("renovacion", TOKEN));
        // The length is given because the text holds a NUL: 3 + 1 + 4 = 8 bytes, where a plain C
        // string would stop at 3.
        EXPECT_TRUE(store.put("otra", std::string("bin\0ario", 8)));
        EXPECT_EQ(store.get("renovacion"), TOKEN);
    }
    engine::FileSecretStore again(dir);  // a later run reads what the first stored
    EXPECT_EQ(again.get("renovacion"), TOKEN);
    EXPECT_EQ(again.get("otra"), std::string("bin\0ario", 8));

    EXPECT_EQ(mode_of(again.data_path()), 0600u);
    EXPECT_EQ(mode_of(again.key_path()), 0600u);
    EXPECT_EQ(fs::file_size(again.key_path()), 32u);
    // The token appears in no file of the folder, and in no log line.
    for (const auto& e : fs::directory_iterator(dir)) {
        EXPECT_EQ(slurp(e.path().string()).find("refresh.token"), std::string::npos) << e.path();
    }
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("refresh.token"), std::string::npos) << l;
    }
    engine::set_log_sink({});

    EXPECT_TRUE(again.erase("renovacion"));
    EXPECT_FALSE(again.get("renovacion").has_value());
    EXPECT_TRUE(again.get("otra").has_value());
    // Erasing a name that was never stored succeeds, as nothing is left under it.
    EXPECT_TRUE(again.erase("nunca"));
}

TEST(Secrets, DamagedFilesReadAsNothingAndRecover) {
    const std::string dir = fresh_dir("damaged");
    engine::FileSecretStore store(dir);
    ASSERT_TRUE(store.put("renovacion", TOKEN));
    const std::string good = slurp(store.data_path());
    std::string flipped = good;
    // One bit in the very last byte is enough: get() must give nothing, not a slightly wrong
    // token.
    flipped[flipped.size() - 1] ^= 0x01;

    std::vector<std::string> lines;
    engine::set_log_sink([&](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    struct Case {
        const char* what;
        std::string data;
        std::string key;  // "" keeps the real key
    } cases[] = {
        {"one bit flipped", flipped, ""},
        {"truncated", good.substr(0, 20), ""},
        {"empty", "", ""},
        {"plain text", "renovacion=" + TOKEN, ""},
        {"other key", good, std::string(32, 'k')},
        {"short key", good, "abc"},
    };
    // Taken before the loop, which overwrites the key file and needs the real key back for the
    // cases that damage only the data.
    const std::string real_key = slurp(store.key_path());
    for (const Case& c : cases) {
        spill(store.data_path(), c.data);
        spill(store.key_path(), c.key.empty() ? real_key : c.key);
        // The same store object serves every round, so get() has to notice files changed behind
        // its back and not answer from memory.
        EXPECT_FALSE(store.get("renovacion").has_value()) << c.what;
    }
    // The next put starts afresh and is readable again.
    spill(store.key_path(), "abc");
    // A key of 3 bytes is unusable, so put() has to replace it, and the new key file must again be
    // private.
    EXPECT_TRUE(store.put("renovacion", "nuevo"));
    EXPECT_EQ(store.get("renovacion"), "nuevo");
    EXPECT_EQ(mode_of(store.key_path()), 0600u);
    engine::set_log_sink({});
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find(TOKEN), std::string::npos) << l;
    }
}

TEST(Secrets, LooseModesAreTightened) {
    const std::string dir = fresh_dir("modes");
    engine::FileSecretStore store(dir);
    ASSERT_TRUE(store.put("k", "v"));
    chmod(store.data_path().c_str(), 0644);
    chmod(store.key_path().c_str(), 0644);
    // Reading alone tightens both files; no write is needed.
    EXPECT_EQ(store.get("k"), "v");
    EXPECT_EQ(mode_of(store.data_path()), 0600u);
    EXPECT_EQ(mode_of(store.key_path()), 0600u);
}

// A service that refuses every write: the value must land in the file, never be lost.
struct RefusingService : engine::SecretStore {
    std::optional<std::string> get(const std::string&) override { return std::nullopt; }
    bool put(const std::string&, const std::string&) override { return false; }
    // Answers true without having held anything, so UserSecrets must also erase the copy in the
    // file, whatever the service says.
    bool erase(const std::string&) override { return true; }
};

TEST(Secrets, UserSecretsFallsBackToTheFile) {
    const std::string dir = fresh_dir("fallback");
    engine::UserSecrets secrets(std::make_unique<RefusingService>(), dir);
    EXPECT_TRUE(secrets.put("renovacion", TOKEN));
    EXPECT_EQ(secrets.get("renovacion"), TOKEN);
    // Read past the service, to prove where the value landed.
    EXPECT_EQ(secrets.file().get("renovacion"), TOKEN);
    EXPECT_TRUE(secrets.erase("renovacion"));
    EXPECT_FALSE(secrets.get("renovacion").has_value());

    // Without a session bus, open() uses the file alone.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied, because the pointer from getenv() may no longer hold once the variable is removed.
    std::string saved = bus != nullptr ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto plain = engine::UserSecrets::open(dir);
    EXPECT_FALSE(plain->uses_service());
    EXPECT_TRUE(plain->put("k", "v"));
    EXPECT_EQ(plain->get("k"), "v");
    // The environment belongs to the whole process, so later tests would miss the bus. If it was
    // unset before, it stays unset.
    if (bus != nullptr) {
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace engine
