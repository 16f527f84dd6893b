// What the game asks of the operating system, reached through the tree (OS::of(tree)) so a
// test can replace any part: the platform's name and feature tags, locale, executable path,
// clocks, frames drawn, programs run from an argument vector (never a shell) with the exit
// code delivered on the main loop, web pages opened without a shell, haptics and the user's
// secrets.
#pragma once

#include "engine/os/Haptics.h"
#include "engine/os/ProcessRunner.h"
#include "engine/os/SecretStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneTree;

// "es_AR" from the usual variables, first set of LC_ALL, LC_MESSAGES, LANG; the encoding and
// modifier are dropped ("es_AR.UTF-8@euro" -> "es_AR"); "C", "POSIX" or nothing give "en".
std::string locale_from(const char* lc_all, const char* lc_messages, const char* lang);

// An address that may be handed to the desktop's opener: http or https, no spaces or
// control characters, not starting with '-'.
bool is_web_address(std::string_view url);

class OS {
public:
    explicit OS(SceneTree& tree);
    ~OS();
    OS(const OS&) = delete;
    OS& operator=(const OS&) = delete;

    // The tree's OS, created on first use; its poller delivers process completions each frame.
    static OS& of(SceneTree& tree);

    // ---- Platform -------------------------------------------------------------------------------
    const std::string& platform_name() const { return platform_; }  // "Linux"
    // Tags: "linux", "windows", "web", "android", "ios", "pc", "mobile", and "touch" while the
    // input reports a touch screen.
    bool has_feature(std::string_view tag) const;
    // Tests pose as another platform: the name and its tags ("touch" still follows the input).
    void set_platform(std::string name, std::vector<std::string> features);
    std::string locale() const;
    void set_locale(std::string locale) { locale_override_ = std::move(locale); }  // tests
    std::string executable_path() const;

    // ---- Time -----------------------------------------------------------------------------------
    std::uint64_t ticks_msec() const;  // monotonic, since start
    double unix_time() const;          // seconds since 1970
    std::uint64_t frames_drawn() const;

    // ---- Programs -------------------------------------------------------------------------------
    // Starts argv[0] (looked up on PATH) with argv as its arguments; `done` runs on the main
    // loop once it has exited, unless `owner` is freed first.
    std::uint64_t execute(const Object* owner, std::vector<std::string> argv,
                          ProcessRunner::Done done);
    // Hands a web address to the desktop's opener (xdg-open), as one argument. False, and
    // nothing run, for anything but an http(s) address.
    bool open_url(const std::string& url);
    ProcessRunner& process_runner() { return *runner_; }
    void set_process_runner(std::unique_ptr<ProcessRunner> runner);

    // ---- Devices and secrets --------------------------------------------------------------------
    Haptics& haptics() { return *haptics_; }
    void set_haptics(std::shared_ptr<Haptics> haptics);
    // Opened on first use over the application's user folder.
    SecretStore& secrets();
    void set_secrets(std::unique_ptr<SecretStore> secrets);

    void poll();

private:
    SceneTree& tree_;
    std::string platform_ = "Linux";
    std::vector<std::string> features_ = {"linux", "pc"};
    std::string locale_override_;
    std::unique_ptr<ProcessRunner> runner_;
    std::shared_ptr<Haptics> haptics_;
    std::unique_ptr<SecretStore> secrets_;
};

}  // namespace engine
