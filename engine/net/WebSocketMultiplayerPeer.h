// The internet transport: a WebSocket client to the room relay. The relay numbers the room's
// members (the room's creator is 1, the others from 2, never reused) and forwards messages,
// stamping each with the true sender; its frames are the LAN transport's (see
// EnetMultiplayerPeer.h), one per binary WebSocket message. "Connected" means the relay has
// told us our id, not merely that the upgrade went through.
//
// Runs on Boost.Asio driven from poll() on the main loop; only the name lookup runs on a
// thread of its own (NameLookup), so nothing here blocks the frame. When the relay closes the
// link, its close code and reason are stored before the ServerDisconnected or
// ConnectionFailed event is handed out, so a handler can read them.
//
// Every wait is bounded (Settings): connecting, the relay's peer id after the upgrade, silence
// on an open link (a ping goes out halfway, so a quiet but live relay keeps the link), and the
// closing handshake after we refuse an oversized message. Unreliable messages are dropped, not
// queued, while a write is still pending, so a stalled relay cannot make memory grow with them.
//
// wss:// always verifies the relay's certificate and host name, against the system store or
// a CA file (a setting, so tests can trust their own certificate); it never falls back.
#pragma once

#include "engine/net/MultiplayerPeer.h"
#include "engine/net/NameLookup.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class WebSocketMultiplayerPeer final : public MultiplayerPeer {
public:
    static constexpr std::uint32_t DEFAULT_TIMEOUT_MS = 8000;  // connect and upgrade

    struct Settings {
        std::uint32_t connect_timeout_ms = DEFAULT_TIMEOUT_MS;  // lookup, connection, TLS, upgrade
        std::uint32_t id_timeout_ms = 8000;     // from the upgrade to the relay's peer id
        std::uint32_t idle_timeout_ms = 20000;  // silence before the link is given up
        std::uint32_t close_timeout_ms = 2000;  // waiting for the relay to answer our close
        std::string ca_file;                    // "" = the system store
        NameLookup::Resolver resolver;          // empty = the system's
    };

    // p_url: ws[s]://host[:port]/path. Null with p_error set for an address or CA file it
    // cannot use.
    static std::unique_ptr<WebSocketMultiplayerPeer> create_client(const std::string& p_url, const Settings& p_settings,
                                                                   std::string* p_error = nullptr);
    // The same with default settings but for the connect time-out and the CA file.
    static std::unique_ptr<WebSocketMultiplayerPeer> create_client(const std::string& p_url,
                                                                   std::uint32_t p_timeout_ms = DEFAULT_TIMEOUT_MS,
                                                                   std::string* p_error = nullptr,
                                                                   const std::string& p_ca_file = "");
    ~WebSocketMultiplayerPeer() override;

    void poll(std::vector<PeerEvent>& r_events) override;
    bool send(int p_target, std::string_view p_data, bool p_reliable) override;
    void close() override;

    int unique_id() const override;
    Status status() const override;
    bool is_server() const override { return false; }
    std::vector<int> peers() const override;

    int close_code() const;  // the relay's close code, 0 when it gave none
    const std::string& close_reason() const;
    size_t queued_messages() const;  // written to the socket or waiting for it

    struct Impl;  // engine-internal

private:
    WebSocketMultiplayerPeer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
