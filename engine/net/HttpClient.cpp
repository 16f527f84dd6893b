/*
 * Runs HTTP requests through one curl multi handle, driven by a poller on the scene tree, so
 * transfers advance and completions run inside poll without blocking it on the network. request
 * files a Transfer under a new handle, and curl carries the same number in its private pointer so
 * that a finished transfer can be found again. Each poll drops requests whose owner is gone, lets
 * curl work, gathers the results and only then calls the completions through finish. A Transfer
 * handed to curl must be detached from the multi handle before it is destroyed.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Object.h"
#include "engine/core/SceneTree.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine {

// curl holds raw pointers to this object and to its body and header list, so it lives on the heap
// and must not move while the transfer runs.
struct HttpClient::Transfer {
    ObjectId owner = 0;
    Completion done;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    std::string body_out;  // the request body, kept alive while curl reads it
    size_t max_body = 0;
    bool too_large = false;
    HttpResponse response;
    bool rejected = false;  // never handed to curl; completes as Failed

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (header_list) curl_slist_free_all(header_list);
    }
};

namespace {

void curl_ready() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The method goes into the request line as it stands, so only capital letters pass: "GET" does,
// "get" and "M-SEARCH" do not.
bool valid_method(const std::string& m) {
    return !m.empty() && m.size() <= 16 &&
           std::all_of(m.begin(), m.end(), [](unsigned char c) { return std::isupper(c) != 0; });
}

bool has_http_scheme(const std::string& url) {
    auto starts = [&](const char* p) {
        const size_t n = std::char_traits<char>::length(p);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

// Free functions with the transfer as their user pointer.
static size_t write_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the stored body never exceeds the limit. With a limit of 10 and
    // 8 bytes held, a chunk of 2 fits and a chunk of 3 aborts.
    if (t->response.body.size() + n > t->max_body) {
        t->too_large = true;
        return 0;  // makes curl abort the transfer
    }
    t->response.body.append(data, n);
    return n;
}

static size_t write_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        t->response.headers.clear();  // a new response (after 100 Continue)
    } else if (!line.empty() && t->response.headers.size() < 256) {
        // Lines past the 256th are dropped, but n is still returned, because any other value would
        // make curl fail the transfer.
        t->response.headers.push_back(std::move(line));
    }
    return n;
}

HttpClient& HttpClient::of(SceneTree& p_tree) {
    if (HttpClient* c = p_tree.service<HttpClient>()) return *c;
    auto made = std::make_shared<HttpClient>(p_tree);
    // Taken before the move below, which leaves `made` empty.
    HttpClient& ref = *made;
    p_tree.set_service<HttpClient>(std::move(made));
    return ref;
}

HttpClient::HttpClient(SceneTree& p_tree) : tree_(p_tree) {
    curl_ready();
    multi_ = curl_multi_init();
    poller_ = tree_.add_poller(nullptr, [this] { poll(); });
}

HttpClient::~HttpClient() {
    // The poller's callback captures `this`, so it is removed before anything is torn down.
    tree_.remove_poller(poller_);
    for (auto& [handle, t] : transfers_) {
        if (t->easy && !t->rejected) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    }
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::uint64_t HttpClient::request(const Object& p_owner, HttpRequest p_request, Completion p_done) {
    const std::uint64_t handle = ++next_handle_;
    auto t = std::make_unique<Transfer>();
    t->owner = p_owner.id();
    t->done = std::move(p_done);
    t->max_body = p_request.max_body;
    if (!has_http_scheme(p_request.url) || !valid_method(p_request.method)) {
        // Filed rather than reported here, so the completion comes from a poll, after the caller
        // has its handle.
        t->rejected = true;
        t->response.error = "only http(s) requests with a plain method are made";
        transfers_[handle] = std::move(t);
        return handle;
    }
    CURL* easy = curl_easy_init();
    t->easy = easy;
    t->body_out = std::move(p_request.body);
    curl_easy_setopt(easy, CURLOPT_URL, p_request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file_.c_str());
    // curl reads 0 as no time limit, so the floor is 1 ms: 2.5 seconds gives 2500, while 0 or a
    // negative value gives 1.
    const long timeout_ms = static_cast<long>(std::max(0.001, p_request.timeout) * 1000.0);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms);
    if (p_request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (p_request.method == "HEAD") {
        // Tells curl to expect no body; naming HEAD as a custom method would leave it waiting for
        // the length the reply announces.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, p_request.method.c_str());
    }
    if (!t->body_out.empty() || p_request.method == "POST" || p_request.method == "PUT" ||
        p_request.method == "PATCH") {
        // curl does not copy this buffer, which is why the body was moved into the Transfer.
        // Setting it for an empty POST, PUT or PATCH still sends a length of zero.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->body_out.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body_out.size()));
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    t->header_list = curl_slist_append(t->header_list, "Expect:");
    for (const std::string& h : p_request.headers) {
        if (h.find_first_of("\r\n") != std::string::npos) continue;  // no header smuggling
        t->header_list = curl_slist_append(t->header_list, h.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->header_list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, write_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(handle)));
    // Only registers the transfer; it advances when poll runs curl.
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    transfers_[handle] = std::move(t);
    return handle;
}

// The completion is not called, and an unknown or finished handle is ignored. Detaching comes
// before erasing, which frees the easy handle.
void HttpClient::cancel(std::uint64_t p_handle) {
    auto it = transfers_.find(p_handle);
    if (it == transfers_.end()) return;
    if (it->second->easy && !it->second->rejected) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    }
    transfers_.erase(it);
}

bool HttpClient::is_pending(std::uint64_t p_handle) const { return transfers_.count(p_handle) != 0; }

void HttpClient::poll() {
    // Owners that went away take their requests with them.
    std::vector<std::uint64_t> orphans;
    // Collected first, because cancel erases from the map being walked.
    for (const auto& [handle, t] : transfers_) {
        if (Object::from_id(t->owner) == nullptr) orphans.push_back(handle);
    }
    for (std::uint64_t h : orphans) cancel(h);
    if (transfers_.empty()) return;

    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);

    std::vector<std::pair<std::uint64_t, HttpResponse>> finished;
    for (auto& [handle, t] : transfers_) {
        if (t->rejected) finished.emplace_back(handle, t->response);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        const auto handle = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(priv));
        auto it = transfers_.find(handle);
        if (it == transfers_.end()) continue;
        Transfer& t = *it->second;
        // Only the response is moved out; the Transfer stays filed until finish, so an earlier
        // completion can still cancel it.
        HttpResponse r = std::move(t.response);
        const CURLcode code = msg->data.result;
        if (code == CURLE_OK) {
            // Ok means that a reply arrived, whatever its status: a 404 gives Ok with status 404.
            r.result = HttpResponse::Result::Ok;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        } else {
            r.body.clear();
            r.error = curl_easy_strerror(code);
            // Tested before the curl codes, since the abort from write_body shows up as a general
            // write error and would end as Failed.
            if (t.too_large) {
                r.result = HttpResponse::Result::BodyTooLarge;
                r.error = "reply body over " + std::to_string(t.max_body) + " bytes";
            } else if (code == CURLE_OPERATION_TIMEDOUT) {
                r.result = HttpResponse::Result::TimedOut;
            } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST) {
                r.result = HttpResponse::Result::CannotConnect;
            } else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CONNECT_ERROR ||
                       code == CURLE_SSL_CACERT_BADFILE) {
                r.result = HttpResponse::Result::TlsFailed;
            } else {
                r.result = HttpResponse::Result::Failed;
            }
        }
        finished.emplace_back(handle, std::move(r));
    }
    // Completions run last: a handler may start or cancel requests, including ones finished
    // in this same poll (those then stay silent).
    for (auto& [handle, response] : finished) finish(handle, std::move(response));
}

void HttpClient::finish(std::uint64_t p_handle, HttpResponse p_response) {
    auto it = transfers_.find(p_handle);
    if (it == transfers_.end()) return;
    // Moved out because cancel destroys the Transfer. The handler then finds its own request no
    // longer pending.
    Completion done = std::move(it->second->done);
    const ObjectId owner = it->second->owner;
    cancel(p_handle);
    // Looked up again because an earlier completion in the same poll may have destroyed this
    // owner.
    if (Object::from_id(owner) != nullptr && done) done(p_response);
}

}  // namespace engine
