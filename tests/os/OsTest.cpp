/*
 * Exercises the operating-system layer at three levels: pure functions run over tables of cases,
 * the OS object of a headless Application, and real child processes. The OS is reached through the
 * application's tree, and its process runner and haptics can be replaced by recorders, so requests
 * are inspected without opening a browser or shaking a device. Results of child processes are
 * delivered on the main loop, so a test that starts one has to keep stepping a HeadlessDriver
 * until the completion arrives.
 */
#include "engine/app/HeadlessDriver.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/os/Hash.h"
#include "engine/os/OS.h"
#include "engine/os/RecordingHaptics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running side by side apart. Within one process the tag must
// differ, because a second call with the same tag wipes the first folder.
std::string fresh_dir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("zrv_os_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Frames go by at once headless, but a child process takes real time: step with short sleeps,
// for at most `seconds` of wall time.
template <class F>
bool run_until_wall(engine::HeadlessDriver& driver, F done, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        driver.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, because the last step or the last sleep may have brought the result just as
    // the time ran out.
    return done();
}

engine::ApplicationOptions options(const std::string& tag) {
    engine::ApplicationOptions o;
    o.user_dir = fresh_dir(tag);
    o.seed = 3;
    // Time moves with the driver's steps and not with the wall, which lets a test expect exact
    // tick counts.
    o.manual_clock = true;
    return o;
}

TEST(OsHash, Md5OfKnownTexts) {
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"C:\\Program Files\\Zorventa\\zorventa.exe", nullptr},
    };
    for (const Case& c : cases) {
        const std::string hex = engine::md5_hex(c.text);
        EXPECT_EQ(hex.size(), 32u) << c.text;
        // Upper-case digits fail as well: the digest has to be lower-case hex.
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << c.text;
        // The case without a digest, the Windows path with its backslashes, is checked for shape
        // alone.
        if (c.hex != nullptr) {
            EXPECT_EQ(hex, c.hex) << c.text;
        }
    }
    // Bytes past a NUL count too.
    EXPECT_NE(engine::md5_hex(std::string_view("a\0b", 3)), engine::md5_hex("a"));
}

TEST(OsPlatform, LocaleFromTheUsualVariables) {
    // The order of precedence is all, messages, lang, and an empty string counts as unset. In the
    // third row "" is passed over for "de_DE@euro", which loses its suffix, and "en_US" is not
    // consulted. "C" and "POSIX" name no language and give "en".
    struct Case {
        const char *all, *messages, *lang, *expected;
    } cases[] = {
        {nullptr, nullptr, "es_AR.UTF-8", "es_AR"},
        {"pt_BR.UTF-8", "es_AR.UTF-8", "en_US.UTF-8", "pt_BR"},
        {"", "de_DE@euro", "en_US", "de_DE"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::locale_from(c.all, c.messages, c.lang), c.expected);
    }
}

TEST(OsPlatform, FeaturesTimeAndTouchFlag) {
    engine::Application app(options("platform"));
    engine::OS& os = engine::OS::of(app.tree());
    // Both calls must give the same object, or settings made through one reference would be lost
    // to the next caller.
    EXPECT_EQ(&os, &engine::OS::of(app.tree()));
    EXPECT_EQ(os.platform_name(), "Linux");
    EXPECT_TRUE(os.has_feature("linux"));
    for (const char* tag : {"windows", "web", "android", "ios", "touch"}) {
        EXPECT_FALSE(os.has_feature(tag)) << tag;
    }
    // "touch" follows the input state at the time of asking, so the same OS object changes its
    // answer.
    app.input().set_touch_screen(true);
    EXPECT_TRUE(os.has_feature("touch"));
    // The new list replaces the old one instead of adding to it: "linux" is gone afterwards.
    os.set_platform("Windows", {"windows", "pc"});
    EXPECT_TRUE(os.has_feature("windows"));
    EXPECT_FALSE(os.has_feature("linux"));

    EXPECT_TRUE(fs::exists(os.executable_path()));
    // Ten steps of 0.1 s make exactly 1000 ms. Ticks are compared as a difference, but
    // frames_drawn() has no baseline, so no frame may be stepped earlier in this test.
    const std::uint64_t t0 = os.ticks_msec();
    engine::HeadlessDriver driver(app, 0.1);
    driver.step(10);
    EXPECT_EQ(os.ticks_msec() - t0, 1000u);
    EXPECT_EQ(os.frames_drawn(), 10u);
    // This one follows the real calendar despite the manual clock; seconds counted from the start
    // of the app would be far below the bound.
    EXPECT_GT(os.unix_time(), 1.7e9);
}

TEST(OsPlatform, WebAddressesOnly) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://zorventa.example/ayuda?x=1&y=2", true},
        {"http://127.0.0.1:8080/", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"https://a.example/ b", false},
        {"https://a.example/\nb", false},
        {"", false},
    };
    // Only http and https pass, and a space or line break further on spoils even those. "--help"
    // matters because open_url() hands the text to a program that could take it for an option.
    for (const Case& c : cases) {
        EXPECT_EQ(engine::is_web_address(c.url), c.ok) << c.url;
    }
}

// A fake runner that keeps the argument vectors it was given.
struct RecordingRunner : engine::ProcessRunner {
    // Not owned. The runner itself is given away to the OS, so the record lives outside it, where
    // the test can still read it.
    std::vector<std::vector<std::string>>* seen;
    explicit RecordingRunner(std::vector<std::vector<std::string>>* s) : seen(s) {}
    // The completion is dropped and never called, so code waiting for a result would wait forever.
    // Ids start at 1, since the size is read after the push.
    std::uint64_t start(const engine::Object*, std::vector<std::string> argv, Done) override {
        seen->push_back(std::move(argv));
        return seen->size();
    }
    void poll() override {}
    std::size_t running() const override { return 0; }
};

TEST(OsPrograms, OpenUrlPassesTheAddressAsOneArgument) {
    engine::Application app(options("url"));
    engine::OS& os = engine::OS::of(app.tree());
    std::vector<std::vector<std::string>> seen;
    os.set_process_runner(std::make_unique<RecordingRunner>(&seen));
    EXPECT_TRUE(os.open_url("https://zorventa.example/a?b=1;c=$(id)"));
    EXPECT_FALSE(os.open_url("-e /bin/sh"));
    // Still one entry: the refused address never reached the runner.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"xdg-open", "https://zorventa.example/a?b=1;c=$(id)"}));
}

// Arguments reach the program untouched: no shell splits, expands or runs any of them.
TEST(OsPrograms, ArgumentsWithSpacesAndQuotesArriveVerbatim) {
    engine::Application app(options("argv"));
    engine::OS& os = engine::OS::of(app.tree());
    // A folder apart from the app's own, so that the count of files below sees nothing but what
    // touch made.
    const std::string dir = fresh_dir("argv_files");
    const std::vector<std::string> names = {
        "two words", "it's \"quoted\"", "$(touch pwned)", "a;b && c | d", "*", "back\\slash"};
    std::vector<std::string> argv = {"touch", "--"};
    for (const std::string& n : names) {
        argv.push_back(dir + "/" + n);
    }
    std::optional<engine::ProcessResult> result;
    bool on_main_loop = false;
    os.execute(nullptr, argv, [&](const engine::ProcessResult& r) {
        result = r;
        // Notes whether the completion runs inside a frame.
        on_main_loop = app.tree().is_processing_frame();
    });
    EXPECT_FALSE(result.has_value());  // never completes inside execute()
    engine::HeadlessDriver driver(app);
    ASSERT_TRUE(run_until_wall(driver, [&] { return result.has_value(); })) << "touch never ended";
    EXPECT_TRUE(on_main_loop);
    EXPECT_TRUE(result->started);
    EXPECT_EQ(result->exit_code, 0);
    // The count catches an argument split in pieces, such as "two" and "words"; the names catch
    // one that was altered.
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, names.size());
    for (const std::string& n : names) {
        EXPECT_TRUE(fs::exists(dir + "/" + n)) << n;
    }
    // Where the file would appear, in the working directory, had a shell run the "$(touch pwned)"
    // argument.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(OsPrograms, ExitCodesFailuresAndFreedOwners) {
    engine::Application app(options("exit"));
    engine::OS& os = engine::OS::of(app.tree());
    engine::HeadlessDriver driver(app);
    // A program that cannot start, or an empty argument list, still completes through the same
    // callback, with started false and exit code -1. Callers need only one path.
    struct Case {
        std::vector<std::string> argv;
        bool started;
        int exit_code;
    } cases[] = {
        {{"sh", "-c", "exit 7"}, true, 7},
        {{"false"}, true, 1},
        {{"true"}, true, 0},
        {{"zrv-no-such-program-here"}, false, -1},
        {{}, false, -1},
    };
    for (const Case& c : cases) {
        std::optional<engine::ProcessResult> result;
        os.execute(nullptr, c.argv, [&](const engine::ProcessResult& r) { result = r; });
        ASSERT_TRUE(run_until_wall(driver, [&] { return result.has_value(); }));
        EXPECT_EQ(result->started, c.started);
        EXPECT_EQ(result->exit_code, c.exit_code);
    }

    // The child gets none of our descriptors (a socket of the game, an open file).
    const int fd = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
    // Numbers 0 to 2 are the standard streams, which a child may rightly have, so the probe would
    // prove nothing with them.
    ASSERT_GE(fd, 3);
    std::optional<engine::ProcessResult> probe;
    // The shell looks into its own descriptor table: $$ is its process id. The bracket test exits
    // with 0 if the number exists there and with 1 if not.
    os.execute(nullptr, {"sh", "-c", "[ -e /proc/$$/fd/" + std::to_string(fd) + " ]"},
               [&](const engine::ProcessResult& r) { probe = r; });
    ASSERT_TRUE(run_until_wall(driver, [&] { return probe.has_value(); }));
    ::close(fd);
    EXPECT_EQ(probe->exit_code, 1) << "descriptor " << fd << " leaked into the child";

    // A completion bound to an owner freed meanwhile is dropped.
    auto owner = std::make_unique<engine::Node>("dueño");
    bool called = false;
    os.execute(owner.get(), {"true"}, [&](const engine::ProcessResult&) { called = true; });
    // Freed before any frame is stepped, so the completion cannot have been delivered yet.
    owner.reset();
    run_until_wall(driver, [&] { return os.process_runner().running() == 0; });
    // Two extra frames give a completion still queued the chance to show itself.
    driver.step(2);
    EXPECT_FALSE(called);
}

TEST(OsDevices, RecordingHapticsKeepsTheRequests) {
    engine::Application app(options("haptics"));
    engine::OS& os = engine::OS::of(app.tree());
    // Shared, so the test can read the calls after handing the recorder to the OS.
    auto fake = std::make_shared<engine::RecordingHaptics>();
    os.set_haptics(fake);
    os.haptics().vibrate_handheld(80, 0.5);
    os.haptics().start_joy_vibration(1, 0.2, 0.9, 0.3);
    os.haptics().stop_joy_vibration(1);
    ASSERT_EQ(fake->calls().size(), 3u);
    EXPECT_EQ(fake->calls()[0].kind, engine::RecordingHaptics::Call::Kind::Handheld);
    EXPECT_EQ(fake->calls()[0].milliseconds, 80);
    // Tells the two strengths apart: if they were swapped, this would read 0.2.
    EXPECT_EQ(fake->calls()[1].strong, 0.9);
    EXPECT_EQ(fake->calls()[2].device, 1);
}

}  // namespace
}  // namespace engine
