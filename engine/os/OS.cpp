/*
 * Answers the game's questions to the system by forwarding to the tree's clock, input and frame
 * count, or to a replaceable process runner, haptics and secret store. The service is made on
 * first request and registered in the tree together with a poller. Program results depend on that
 * poller: starting a program only queues a job, and its callback runs from a later poll.
 */
#include "engine/os/OS.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/os/PosixProcessRunner.h"
#include "engine/os/UserSecrets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace engine {

std::string locale_from(const char* lc_all, const char* lc_messages, const char* lang) {
    const char* chosen = nullptr;
    // An empty variable counts as unset, so LC_ALL="" still lets LANG decide.
    for (const char* v : {lc_all, lc_messages, lang}) {
        if (v != nullptr && *v != '\0') {
            chosen = v;
            break;
        }
    }
    std::string text = chosen != nullptr ? chosen : "";
    // With neither character present the find gives npos and the whole text stays. Cutting before
    // the comparison matters: "C.UTF-8" becomes "C" and so "en".
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX") {
        return "en";
    }
    return text;
}

bool is_web_address(std::string_view url) {
    // The required prefix also keeps the opener from reading the address as an option.
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    if (!scheme || url.size() > 4096) {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed, and
        // would be refused as a control character.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

OS::OS(SceneTree& tree)
    : tree_(tree),
      runner_(std::make_unique<PosixProcessRunner>()),
      haptics_(std::make_shared<Haptics>()) {}

OS::~OS() = default;

OS& OS::of(SceneTree& tree) {
    if (OS* os = tree.service<OS>()) {
        return *os;
    }
    auto os = std::make_shared<OS>(tree);
    OS* raw = os.get();
    tree.set_service<OS>(os);
    SceneTree* t = &tree;
    // Looked up each frame, so a test that swaps the service is polled too.
    tree.add_poller(nullptr, [t] {
        if (OS* current = t->service<OS>()) {
            current->poll();
        }
    });
    return *raw;
}

bool OS::has_feature(std::string_view tag) const {
    if (tag == "touch") {
        return tree_.input().touch_screen();
    }
    return std::find(features_.begin(), features_.end(), tag) != features_.end();
}

void OS::set_platform(std::string name, std::vector<std::string> features) {
    platform_ = std::move(name);
    features_ = std::move(features);
}

std::string OS::locale() const {
    if (!locale_override_.empty()) {
        return locale_override_;
    }
    return locale_from(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string OS::executable_path() const {
    std::error_code error;
    // The error_code overload does not throw; a failed read gives an empty path.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::uint64_t OS::ticks_msec() const { return tree_.clock().ticks_msec(); }

double OS::unix_time() const { return tree_.clock().unix_time(); }

std::uint64_t OS::frames_drawn() const { return tree_.frame_count(); }

std::uint64_t OS::execute(const Object* owner, std::vector<std::string> argv,
                          ProcessRunner::Done done) {
    return runner_->start(owner, std::move(argv), std::move(done));
}

bool OS::open_url(const std::string& url) {
    if (!is_web_address(url)) {
        log_warn("OS", "not a web address, not opened");
        return false;
    }
    // No owner, so the callback is never dropped for a freed object. The true returned below means
    // only that the address was handed over; a failed opener shows up later, in the log.
    runner_->start(nullptr, {"xdg-open", url}, [](const ProcessResult& r) {
        if (!r.started || r.exit_code != 0) {
            log_warn("OS", "the web page could not be opened");
        }
    });
    return true;
}

void OS::set_process_runner(std::unique_ptr<ProcessRunner> runner) {
    // Null is ignored because poll() and execute() use runner_ unchecked.
    if (runner) {
        runner_ = std::move(runner);
    }
}

void OS::set_haptics(std::shared_ptr<Haptics> haptics) {
    haptics_ = haptics ? std::move(haptics) : std::make_shared<Haptics>();
}

SecretStore& OS::secrets() {
    // Opening may wait on the session bus, so it is put off until first needed. A store given to
    // set_secrets() beforehand avoids it, and setting null makes the next call open again.
    if (!secrets_) {
        secrets_ = UserSecrets::open(tree_.app().user_dir());
    }
    return *secrets_;
}

void OS::set_secrets(std::unique_ptr<SecretStore> secrets) { secrets_ = std::move(secrets); }

void OS::poll() { runner_->poll(); }

}  // namespace engine
