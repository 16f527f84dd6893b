// The internet transport: a WebSocket client to the room relay. The relay numbers the room's
// members (the room's creator is 1, the others from 2, never reused) and forwards messages,
// stamping each with the true sender; its frames are the LAN transport's (see
// EnetMultiplayerPeer.h), one per binary WebSocket message. "Connected" means the relay has
// told us our id, not merely that the upgrade went through.
//
// Runs on Boost.Asio driven from poll() on the main loop: no threads. When the relay closes
// the link, its close code and reason are stored before the ServerDisconnected or
// ConnectionFailed event is handed out, so a handler can read them.
//
// wss:// always verifies the relay's certificate and host name, against the system store or
// a CA file (a setting, so tests can trust their own certificate); it never falls back.
#pragma once

#include "engine/net/MultiplayerPeer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class WebSocketMultiplayerPeer final : public MultiplayerPeer {
public:
    static constexpr std::uint32_t DEFAULT_TIMEOUT_MS = 8000;  // connect and upgrade

    // p_url: ws[s]://host[:port]/path; p_ca_file "" = the system store. Null with p_error set
    // for an address or CA file it cannot use.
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

    struct Impl;  // engine-internal

private:
    WebSocketMultiplayerPeer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
