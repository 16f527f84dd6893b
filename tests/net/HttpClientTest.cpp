/*
 * Runs an HTTP client against servers living in the same process and checks what its callbacks
 * report. A loopback server accepts on one thread and gives each connection a worker that collects
 * a whole request, picks an answer by path and closes. The tests start requests on behalf of an
 * owner node, then run the scene tree through run_until until the callbacks have filled local
 * variables. The server's threads share one stop flag, which ends their wait loops, so destroying
 * the fixture does not hang on a stalled connection.
 */
#include "engine/core/Node.h"
#include "engine/net/HttpClient.h"
#include "tests/fixtures/TestCertificate.h"
#include "tests/fixtures/TlsRoomStub.h"
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

using nettest::run_until;

// A tiny HTTP/1.1 server on loopback, one thread per connection, every wait bounded.
//   /echo      200, body "<method>|<body>|<X-Test header>", header "X-Reply: yes"
//   /missing   404
//   /big       200 with 200000 bytes
//   /hang      never answers
class TinyServer {
public:
    TinyServer() {
        // The port in addr stays zero, so bind lets the system choose a free one and parallel test
        // runs do not collide.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        // getsockname overwrites addr with the address really bound, which is the only way to
        // learn the chosen port.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started in the body, once every member exists: accept_loop uses mutex_ and workers_,
        // which are declared after accept_thread_.
        accept_thread_ = std::thread([this] { accept_loop(); });
    }
    // The order matters. Joining the accept thread first means no worker can be added while the
    // list is joined, and the listening socket is closed once nothing polls it. Workers never take
    // mutex_, so holding it during the joins cannot deadlock.
    ~TinyServer() {
        stop_ = true;
        accept_thread_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::thread& t : workers_) t.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::uint16_t port() const { return port_; }

private:
    // Also true on hang-up or socket error, since poll counts those as events; the following
    // accept or recv then reports them. A timeout or a failed poll gives false.
    static bool wait_readable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    void accept_loop() {
        while (!stop_) {
            // The short wait bounds how long a raised stop_ can go unnoticed; a blocking accept
            // would keep the destructor waiting.
            if (!wait_readable(fd_, 20)) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            workers_.emplace_back([this, client] { serve(client); });
        }
    }
    // Handles one request per connection. Bytes pile up in the buffer until headers and declared
    // body are complete, the peer closes, five seconds pass or the server stops.
    void serve(int client) {
        std::string in;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        size_t head_end = std::string::npos;
        size_t need = 0;
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            if (head_end == std::string::npos) {
                head_end = in.find("\r\n\r\n");
                if (head_end != std::string::npos) {
                    const std::string lower = lowercase(in.substr(0, head_end));
                    const size_t cl = lower.find("content-length:");
                    // Total bytes to expect: headers, the four-byte blank-line separator, then the
                    // body. With head_end 100 and "Content-Length: 7" that is 111; without the
                    // header it is 104. stoul skips the space before the digits and stops at the
                    // line end.
                    need = head_end + 4 + (cl == std::string::npos ? 0 : std::stoul(lower.substr(cl + 15)));
                }
            }
            // Tested before waiting again, because a client that has sent everything falls silent
            // until it is answered.
            if (head_end != std::string::npos && in.size() >= need) break;
            if (!wait_readable(client, 20)) continue;
            char buf[4096];
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, static_cast<size_t>(n));
        }
        // A request cut short gets no answer, just a closed connection.
        if (head_end != std::string::npos && in.size() >= need) answer(client, in, head_end);
        ::close(client);
    }
    void answer(int client, const std::string& in, size_t head_end) {
        const std::string method = in.substr(0, in.find(' '));
        // For "PATCH /echo HTTP/1.1" the method has 5 characters, so the path starts at 6 and runs
        // to the space at 11.
        const size_t path_start = method.size() + 1;
        const std::string path = in.substr(path_start, in.find(' ', path_start) - path_start);
        std::string status = "200 OK", body, extra;
        if (path == "/echo") {
            std::string test_header;
            // The name is searched in a lowercased copy, while the value is cut from the original
            // to keep its case. Both have the same length, so offsets carry over; 10 is the length
            // of the search text including its line break.
            const std::string lower = lowercase(in.substr(0, head_end));
            const size_t at = lower.find("\r\nx-test: ");
            if (at != std::string::npos) {
                const size_t from = at + 10;
                test_header = in.substr(from, in.find("\r\n", from) - from);
            }
            body = method + "|" + in.substr(head_end + 4) + "|" + test_header;
            extra = "X-Reply: yes\r\n";
        } else if (path == "/missing") {
            status = "404 Not Found";
            body = "missing";
        } else if (path == "/big") {
            body.assign(200000, 'z');
        } else if (path == "/hang") {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The connection is held without a byte until the server stops, so the client's own
            // timeout has to end the request.
            return;
        }
        const std::string out = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n" + extra + "\r\n" + body;
        size_t sent = 0;
        while (sent < out.size() && !stop_) {
            // send may take only part of a large body, hence the loop. MSG_NOSIGNAL turns a write
            // to a client that has already hung up into an error instead of a SIGPIPE that would
            // kill the test process.
            const ssize_t n = ::send(client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
    }
    static std::string lowercase(std::string s) {
        // tolower is undefined for negative values other than EOF, so bytes above 127 must pass
        // through unsigned char.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread accept_thread_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

// Member order carries the lifetimes: app takes its options from folder, and http refers into
// app's tree. Destruction runs backwards, so the server's threads are joined first and owner goes
// while the tree still exists.
struct HttpClientTest : ::testing::Test {
    nettest::TempFolder folder{"http"};
    Application app{folder.options()};
    HttpClient& http = HttpClient::of(app.tree());
    Node owner;
    TinyServer server;
    SceneTree* tree() { return &app.tree(); }
};

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAndReadsTheAnswerWhilePaused) {
    app.tree().set_paused(true);
    HttpRequest req;
    req.method = "PATCH";
    req.url = server.url("/echo");
    req.headers = {"X-Test: hello", "X-Evil: a\r\nX-Test: injected"};
    req.body = "{\"k\":1}";
    std::optional<HttpResponse> got;
    http.request(owner, req, [&](const HttpResponse& r) { got = r; });
    EXPECT_FALSE(got);  // never inside the call
    ASSERT_TRUE(run_until({tree()}, [&] { return got.has_value(); }));
    EXPECT_EQ(got->result, HttpResponse::Result::Ok) << got->error;
    EXPECT_EQ(got->status, 200);
    // The echo joins method, body and X-Test value with bars, so one comparison covers all three
    // parts of the request.
    EXPECT_EQ(got->body, "PATCH|{\"k\":1}|hello");
    EXPECT_NE(std::find(got->headers.begin(), got->headers.end(), "X-Reply: yes"), got->headers.end());
    EXPECT_EQ(http.pending_count(), 0u);
}

TEST_F(HttpClientTest, StatusesCapsAndTimeOutsAreTold) {
    // Keyed by path, so three entries mean all three requests have completed, in whatever order.
    std::map<std::string, HttpResponse> got;
    auto ask = [&](const std::string& path, size_t cap, double timeout) {
        HttpRequest req;
        req.url = server.url(path);
        req.max_body = cap;
        req.timeout = timeout;
        // path is captured by copy because the callback runs after ask has returned and its
        // argument is gone.
        http.request(owner, req, [&got, path](const HttpResponse& r) { got[path] = r; });
    };
    ask("/missing", 1024, 5.0);
    ask("/big", 1000, 5.0);
    ask("/hang", 1024, 0.3);
    ASSERT_TRUE(run_until({tree()}, [&] { return got.size() == 3; }));
    // A 404 still counts as Ok: result tells whether an answer arrived, status what the server
    // said.
    EXPECT_EQ(got["/missing"].result, HttpResponse::Result::Ok);
    EXPECT_EQ(got["/missing"].status, 404);
    EXPECT_EQ(got["/missing"].body, "missing");
    EXPECT_EQ(got["/big"].result, HttpResponse::Result::BodyTooLarge);
    EXPECT_TRUE(got["/big"].body.empty());
    EXPECT_EQ(got["/hang"].result, HttpResponse::Result::TimedOut);
}

TEST_F(HttpClientTest, CancelledOrOrphanedRequestsNeverComplete) {
    int completions = 0;
    HttpRequest req;
    req.url = server.url("/echo");
    const auto cancelled = http.request(owner, req, [&](const HttpResponse&) { ++completions; });
    auto doomed = std::make_unique<Node>();
    http.request(*doomed, req, [&](const HttpResponse&) { ++completions; });
    bool control = false;
    // Sent last as a yardstick: once it completes, the two earlier requests to the same server
    // have had a fair chance to complete too.
    http.request(owner, req, [&](const HttpResponse&) { control = true; });
    http.cancel(cancelled);
    EXPECT_FALSE(http.is_pending(cancelled));
    doomed.reset();
    ASSERT_TRUE(run_until({tree()}, [&] { return control; }));
    // The condition never holds, so this merely runs the tree a little longer to catch a late
    // callback.
    run_until({tree()}, [] { return false; }, 0.2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(http.pending_count(), 0u);
}

TEST_F(HttpClientTest, RefusesOtherSchemesAndUnverifiedTls) {
    std::vector<HttpResponse> got;
    HttpRequest file;
    file.url = "file:///etc/passwd";
    http.request(owner, file, [&](const HttpResponse& r) { got.push_back(r); });
    HttpRequest tls;  // a plain server cannot pass a TLS handshake
    tls.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/echo";
    // The server takes the handshake bytes for an unfinished request and stays silent, so this
    // limit keeps the test short.
    tls.timeout = 0.5;
    http.request(owner, tls, [&](const HttpResponse& r) { got.push_back(r); });
    http.set_ca_file("/nonexistent/ca.pem");
    http.request(owner, tls, [&](const HttpResponse& r) { got.push_back(r); });
    ASSERT_TRUE(run_until({tree()}, [&] { return got.size() == 3; }, 5.0));
    for (const HttpResponse& r : got) {
        EXPECT_NE(r.result, HttpResponse::Result::Ok) << r.error;
        EXPECT_TRUE(r.body.empty());
    }
    // Results are stored in order of completion, so this also expects the refused scheme to be
    // reported before either TLS attempt ends. Those two need only be something other than Ok.
    EXPECT_EQ(got[0].result, HttpResponse::Result::Failed);
}

// Sends the same request to the same server twice with only the CA file changed in between, so the
// differing results can come from nothing else.
TEST_F(HttpClientTest, TrustsTheCaFileSettingAndNothingElse) {
    fixtures::TestCertificate cert;
    ASSERT_TRUE(cert.make(app.user_dir()));
    fixtures::TlsRoomStub tls_server(cert.cert_file, cert.key_file);  // answers plain HTTP with an error status
    HttpRequest req;
    req.url = "https://localhost:" + std::to_string(tls_server.port()) + "/";
    req.timeout = 3.0;
    std::optional<HttpResponse> untrusted, trusted;
    http.request(owner, req, [&](const HttpResponse& r) { untrusted = r; });
    ASSERT_TRUE(run_until({tree()}, [&] { return untrusted.has_value(); }, 5.0));
    EXPECT_EQ(untrusted->result, HttpResponse::Result::TlsFailed) << untrusted->error;

    http.set_ca_file(cert.cert_file);
    http.request(owner, req, [&](const HttpResponse& r) { trusted = r; });
    ASSERT_TRUE(run_until({tree()}, [&] { return trusted.has_value(); }, 5.0));
    EXPECT_EQ(trusted->result, HttpResponse::Result::Ok) << trusted->error;
    EXPECT_GE(trusted->status, 400);  // the handshake passed; the stub only speaks WebSocket
}

}  // namespace
}  // namespace engine
