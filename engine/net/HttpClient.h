// HTTP(S) requests for one scene tree, on libcurl's multi interface driven from the main loop
// (no threads): the tree polls it at the start of every frame, paused or not. Each request is
// bound to an owner object; once the owner is freed, or the request is cancelled, no
// completion ever arrives. TLS peers and host names are always verified; the CA file is a
// setting so tests can trust their own certificate.
#pragma once

#include "engine/core/Variant.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class SceneTree;

struct HttpRequest {
    std::string method = "GET";
    std::string url;                   // http:// or https:// only
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    double timeout = 30.0;                 // s, the whole exchange
    size_t max_body = 8 * 1024 * 1024;     // bytes; a longer reply fails as BodyTooLarge
};

struct HttpResponse {
    enum class Result { Ok, TimedOut, CannotConnect, TlsFailed, BodyTooLarge, Failed };
    Result result = Result::Failed;
    long status = 0;  // the HTTP status when an answer came (Ok)
    std::vector<std::string> headers;
    std::string body;
    std::string error;  // why, when not Ok
};

class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    static HttpClient& of(SceneTree& p_tree);  // made on first use, lives with the tree

    explicit HttpClient(SceneTree& p_tree);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void set_ca_file(std::string p_path) { ca_file_ = std::move(p_path); }  // "" = system store
    const std::string& ca_file() const { return ca_file_; }

    // Starts a request; its completion runs during a later poll, never inside this call. A bad
    // request (other scheme, unusable method) completes as Failed on the next poll. Returns a
    // handle for cancel().
    std::uint64_t request(const Object& p_owner, HttpRequest p_request, Completion p_done);
    void cancel(std::uint64_t p_handle);  // no completion follows
    bool is_pending(std::uint64_t p_handle) const;
    size_t pending_count() const { return transfers_.size(); }

    void poll();

    struct Transfer;  // engine-internal: what curl's callbacks write into

private:

    void finish(std::uint64_t p_handle, HttpResponse p_response);

    SceneTree& tree_;
    std::uint64_t poller_ = 0;
    void* multi_ = nullptr;  // CURLM
    std::string ca_file_;
    std::uint64_t next_handle_ = 0;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
