/*
 * Keeps a WebSocket link to a relay and turns the relay's frames into PeerEvents. create_client()
 * parses the address, builds a Session over a plain or TLS stream and starts a chain of
 * asynchronous steps: lookup, connect, TLS handshake if secure, upgrade, then one read after
 * another. Frames go to on_frame(), which updates status, id and known peers and queues events;
 * poll() runs the ready handlers and hands those events over. send() fills an outbox that is
 * written one frame at a time. A broken link ends in fail(), which queues events, and a close of
 * our own in shut(), which drops them.
 */
#include "engine/net/WebSocketMultiplayerPeer.h"

#include "engine/net/VariantCodec.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <map>

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr std::uint8_t FRAME_DATA = 0;
constexpr std::uint8_t FRAME_YOUR_ID = 1;
constexpr std::uint8_t FRAME_PEER_JOINED = 2;
constexpr std::uint8_t FRAME_PEER_LEFT = 3;
// One type byte, then target and sender at four bytes each: 1 + 4 + 4 = 9. The payload starts at
// this offset.
constexpr size_t DATA_HEADER = 9;

// Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The caller must make sure that four bytes exist from `at` on. The cast to uint8_t comes first
// because char may be signed, and a byte such as 0x80 would then set all the higher bits too.
std::uint32_t get_u32(std::string_view s, size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(s[at + i])) << (8 * i);
    return v;
}

}  // namespace

// What both kinds of link share; Session<Stream> does the talking.
struct WebSocketMultiplayerPeer::Impl {
    explicit Impl(std::unique_ptr<asio::ssl::context> p_tls = {}) : tls(std::move(p_tls)) {}
    virtual ~Impl() = default;
    virtual void start() = 0;
    virtual void write_next() = 0;
    virtual void shut() = 0;

    std::unique_ptr<asio::ssl::context> tls;  // wss only; outlives the stream using it
    asio::io_context ioc;
    tcp::resolver resolver{ioc};
    beast::flat_buffer buffer;
    // The front frame is the one being written and stays until its handler pops it. A deque keeps
    // references to its elements valid on push_back, so send() may add frames while asio still
    // reads the front one.
    std::deque<std::string> outbox;
    bool writing = false;
    bool closed = false;  // by us: late handlers do nothing
    // Set by the first fail(). A pending read and a pending write can both fail on one lost link,
    // which must be reported once.
    bool finished = false;
    std::string host, port, path;
    std::chrono::milliseconds timeout{0};
    Status status = Status::Connecting;
    int id = 0;
    // Only the keys matter; the stored value is always true. The map's order makes peers()
    // ascending.
    std::map<int, bool> known;
    std::vector<PeerEvent> events;
    int close_code = 0;
    std::string close_reason;

    void on_frame(std::string_view f);
};

// The handlers capture a bare `this`, so a Session must stay at one address. create_client() holds
// it in a unique_ptr, and moving that pointer leaves the object in place.
template <class Stream, bool TLS>
struct Session final : WebSocketMultiplayerPeer::Impl {
    using Status = MultiplayerPeer::Status;
    Session()
        requires(!TLS)
        : ws(ioc) {}
    // The base class takes the context first, so *tls is valid by the time ws is built from it.
    explicit Session(std::unique_ptr<asio::ssl::context> p_tls)
        requires TLS
        : Impl(std::move(p_tls)), ws(ioc, *tls) {}
    // This has to happen here and not in ~Impl, where ws would already be gone and the virtual
    // call would no longer reach this class.
    ~Session() override { shut(); }

    websocket::stream<Stream> ws;

    void start() override {
        if constexpr (TLS) {
            // The certificate must name the host we asked for.
            SSL_set_tlsext_host_name(ws.next_layer().native_handle(), host.c_str());
            // Works together with verify_peer from create_client(): checking the chain alone would
            // also accept a valid certificate issued for another host.
            ws.next_layer().set_verify_callback(asio::ssl::host_name_verification(host));
        }
        // Each stage starts the next from its handler. The handlers look at `closed` first,
        // because shut() makes pending operations end with an error that is not a failure to
        // report.
        resolver.async_resolve(host, port, [this](beast::error_code ec, tcp::resolver::results_type results) {
            if (closed) return;
            if (ec) return fail(ec);
            // The timer is set anew for each stage, so with 8000 ms the connection and the upgrade
            // may take 8 seconds each. On expiry the pending operation completes with an error and
            // lands in fail().
            beast::get_lowest_layer(ws).expires_after(timeout);
            beast::get_lowest_layer(ws).async_connect(results, [this](beast::error_code ec2, const tcp::endpoint&) {
                if (closed) return;
                if (ec2) return fail(ec2);
                if constexpr (TLS) {
                    beast::get_lowest_layer(ws).expires_after(timeout);
                    ws.next_layer().async_handshake(asio::ssl::stream_base::client, [this](beast::error_code ec4) {
                        if (closed) return;
                        if (ec4) return fail(ec4);
                        upgrade();
                    });
                } else {
                    upgrade();
                }
            });
        });
    }

    void upgrade() {
                beast::get_lowest_layer(ws).expires_after(timeout);
                ws.binary(true);
                // Room for a full payload and its header: 65536 + 9 = 65545 bytes. A larger
                // message makes the read fail, which ends the link.
                ws.read_message_max(VariantCodec::MAX_MESSAGE + DATA_HEADER);
                ws.async_handshake(host + ":" + port, path, [this](beast::error_code ec3) {
                    if (closed) return;
                    if (ec3) return fail(ec3);
                    // The id must still come within the time-out; after that the stream's own
                    // keep-alive takes over.
                    beast::get_lowest_layer(ws).expires_never();
                    websocket::stream_base::timeout t = websocket::stream_base::timeout::suggested(beast::role_type::client);
                    // The upgrade is over by now; in Beast this value also bounds the closing
                    // handshake.
                    t.handshake_timeout = timeout;
                    // A relay gone silent (frozen, or its machine gone) is given up: a ping
                    // after half the time, the link dropped after all of it.
                    t.idle_timeout = std::chrono::seconds(20);
                    t.keep_alive_pings = true;
                    ws.set_option(t);
                    read();
                });
    }

    // One read is pending at a time, and its handler starts the next. The status is still
    // Connecting when the first one begins.
    void read() {
        ws.async_read(buffer, [this](beast::error_code ec, size_t) {
            if (closed) return;
            if (ec) return fail(ec);
            // Copied before consume() gives up the bytes. The buffer must be emptied because
            // async_read appends to it, and the next frame would otherwise begin with this one.
            const std::string frame = beast::buffers_to_string(buffer.data());
            buffer.consume(buffer.size());
            on_frame(frame);
            read();
        });
    }

    // Ends a link that broke or was closed by the relay. Known peers get their PeerDisconnected
    // first and the link's own event comes last.
    void fail(beast::error_code ec) {
        if (finished) return;
        finished = true;
        // The reason first, so whoever handles the notification can read it.
        if (ec == websocket::error::closed) {
            close_code = static_cast<int>(ws.reason().code);
            close_reason = std::string(ws.reason().reason.c_str());
        } else if (close_reason.empty()) {
            close_reason = ec.message();
        }
        // Taken before status is overwritten, since it picks the final event. A link that was
        // upgraded but never got its id counts as ConnectionFailed.
        const bool was_connected = status == Status::Connected;
        for (const auto& [who, yes] : known) events.push_back({PeerEvent::Kind::PeerDisconnected, who, {}});
        known.clear();
        status = Status::Disconnected;
        id = 0;
        events.push_back({was_connected ? PeerEvent::Kind::ServerDisconnected : PeerEvent::Kind::ConnectionFailed, 0, {}});
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    // A WebSocket stream allows one async_write at a time, so a call during a write does nothing.
    // The handler calls this again after each frame, which drains the outbox in order.
    void write_next() override {
        if (writing || outbox.empty() || finished || closed) return;
        writing = true;
        ws.async_write(asio::buffer(outbox.front()), [this](beast::error_code ec, size_t) {
            writing = false;
            if (closed) return;
            if (ec) return fail(ec);
            outbox.pop_front();
            write_next();
        });
    }

    // A second call does nothing. Events not yet fetched are dropped, while close_code and
    // close_reason keep their values.
    void shut() override {
        if (closed) return;
        // Must precede closing the socket, so that the handlers run below return at once and do
        // not reach fail().
        closed = true;
        beast::error_code ignored;
        resolver.cancel();
        beast::get_lowest_layer(ws).socket().close(ignored);
        ioc.restart();
        ioc.poll();  // let aborted handlers run (they see `closed`)
        status = Status::Disconnected;
        id = 0;
        known.clear();
        events.clear();
    }
};

// A frame with a wrong length, an unknown type or a bad moment is ignored and leaves the link
// open.
void WebSocketMultiplayerPeer::Impl::on_frame(std::string_view f) {
    if (f.empty()) return;
    const std::uint8_t kind = static_cast<std::uint8_t>(f[0]);
    if (kind == FRAME_DATA) {
        if (f.size() < DATA_HEADER || status != Status::Connected) return;
        // The sender sits at offset 5, behind the type byte and the target. A frame of exactly 9
        // bytes gives an empty message.
        events.push_back({PeerEvent::Kind::Message, static_cast<int>(get_u32(f, 5)), std::string(f.substr(DATA_HEADER))});
        return;
    }
    if (f.size() != 5) return;
    const int who = static_cast<int>(get_u32(f, 1));
    if (kind == FRAME_YOUR_ID) {
        // Accepted once, as the status leaves Connecting here. A number beyond int turns negative,
        // 0xffffffff into -1 for example, and is refused just as 0 is.
        if (status == Status::Connecting && who >= 1) {
            id = who;
            status = Status::Connected;
            events.push_back({PeerEvent::Kind::Connected, 0, {}});
        }
    } else if (kind == FRAME_PEER_JOINED) {
        if (status == Status::Connected && who != id && !known.count(who)) {
            known[who] = true;
            events.push_back({PeerEvent::Kind::PeerConnected, who, {}});
        }
    } else if (kind == FRAME_PEER_LEFT) {
        // erase() returns 0 for an unknown id, so a PeerDisconnected is queued only for a peer
        // that was announced before.
        if (known.erase(who)) events.push_back({PeerEvent::Kind::PeerDisconnected, who, {}});
    }
}

WebSocketMultiplayerPeer::WebSocketMultiplayerPeer() = default;

WebSocketMultiplayerPeer::~WebSocketMultiplayerPeer() { close(); }

// Returns while the link is still Connecting; success or failure comes later as an event from
// poll().
std::unique_ptr<WebSocketMultiplayerPeer> WebSocketMultiplayerPeer::create_client(const std::string& p_url,
                                                                                  std::uint32_t p_timeout_ms,
                                                                                  std::string* p_error,
                                                                                  const std::string& p_ca_file) {
    auto error = [&](std::string why) -> std::unique_ptr<WebSocketMultiplayerPeer> {
        if (p_error) *p_error = std::move(why);
        return nullptr;
    };
    std::string rest;
    bool secure = false;
    if (p_url.rfind("ws://", 0) == 0) {
        rest = p_url.substr(5);
    } else if (p_url.rfind("wss://", 0) == 0) {
        rest = p_url.substr(6);
        secure = true;
    } else {
        return error("not a ws:// or wss:// address: " + p_url);
    }
    // If "host:9000/room" is left after the scheme, authority is "host:9000" and path "/room".
    // Without a slash, substr() takes everything and the path becomes "/".
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string host = authority, port = secure ? "443" : "80";
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
            return error("bad port in " + p_url);
        }
    }
    // The path goes as it is into the HTTP request line, where a space or line break would cut it
    // short.
    if (host.empty() || path.find_first_of("\r\n ") != std::string::npos) return error("bad address " + p_url);

    std::unique_ptr<Impl> impl;
    if (secure) {
        auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        ctx->set_verify_mode(asio::ssl::verify_peer);
        beast::error_code ec;
        if (p_ca_file.empty()) {
            ctx->set_default_verify_paths(ec);
        } else {
            ctx->load_verify_file(p_ca_file, ec);
        }
        if (ec) return error("cannot load the certificate authorities: " + ec.message());
        impl = std::make_unique<Session<beast::ssl_stream<beast::tcp_stream>, true>>(std::move(ctx));
    } else {
        impl = std::make_unique<Session<beast::tcp_stream, false>>();
    }
    std::unique_ptr<WebSocketMultiplayerPeer> peer(new WebSocketMultiplayerPeer());
    impl->host = host;
    impl->port = port;
    impl->path = path;
    impl->timeout = std::chrono::milliseconds(p_timeout_ms);
    // start() uses host and port at once, so the fields have to be filled before it.
    impl->start();
    peer->impl_ = std::move(impl);
    return peer;
}

void WebSocketMultiplayerPeer::poll(std::vector<PeerEvent>& r_events) {
    Impl& impl = *impl_;
    if (!impl.closed) {
        // An io_context stops when it runs out of work, and poll() on a stopped one returns
        // without running anything.
        impl.ioc.restart();
        impl.ioc.poll();
    }
    for (PeerEvent& e : impl.events) r_events.push_back(std::move(e));
    impl.events.clear();
}

// True means queued, not delivered: the write completes during later poll() calls. A payload of
// exactly 65536 bytes still passes.
bool WebSocketMultiplayerPeer::send(int p_target, std::string_view p_data, bool p_reliable) {
    (void)p_reliable;  // a stream delivers everything in order
    Impl& impl = *impl_;
    if (impl.status != Status::Connected || p_target < 0 || p_target == impl.id) return false;
    if (p_data.size() > VariantCodec::MAX_MESSAGE) return false;
    std::string frame(1, static_cast<char>(FRAME_DATA));
    put_u32(frame, static_cast<std::uint32_t>(p_target));
    // Holds the sender's place so that the payload starts at offset 9; the relay fills in the
    // number.
    put_u32(frame, 0);
    frame.append(p_data);
    impl.outbox.push_back(std::move(frame));
    impl.write_next();
    return true;
}

void WebSocketMultiplayerPeer::close() {
    if (impl_) impl_->shut();
}

int WebSocketMultiplayerPeer::unique_id() const { return impl_->id; }
MultiplayerPeer::Status WebSocketMultiplayerPeer::status() const { return impl_->status; }

std::vector<int> WebSocketMultiplayerPeer::peers() const {
    std::vector<int> out;
    for (const auto& [who, yes] : impl_->known) out.push_back(who);
    return out;
}

int WebSocketMultiplayerPeer::close_code() const { return impl_->close_code; }
const std::string& WebSocketMultiplayerPeer::close_reason() const { return impl_->close_reason; }

}  // namespace engine
