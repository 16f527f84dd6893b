// A player's file on a real disk: damaged, unreadable and non-regular files kept aside under
// fresh names before anything replaces them, nothing written when that fails, every failed
// save reported, saves that a kill -9 cannot break, and the temporaries such a kill leaves.
#include "tests/fixtures/SinPrivilegios.h"

#include "engine/storage/ConfigFile.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using zrv::prueba::SinPrivilegios;

// Works in a real folder named after the process and the test. The order of the members matters:
// path is built from dir, and file from path and failures. heard collects the label sent with each
// reported failure.
struct PlayerFiles : ::testing::Test {
    std::string dir = [] {
        const fs::path d = fs::temp_directory_path() /
                           ("zrv_player_file_" + std::to_string(::getpid()) + "_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(d);
        fs::create_directories(d);
        return d.string();
    }();
    std::string path = dir + "/progreso_zrv.cfg";
    Signal<std::string> failures;
    std::vector<std::string> heard;
    PlayerFile file{path, "AVANCE", &failures};

    PlayerFiles() {
        failures.connect([this](std::string label) { heard.push_back(std::move(label)); });
    }
    ~PlayerFiles() override {
        ::chmod(dir.c_str(), 0755);  // a test may leave it read-only
        // The error_code form reports trouble without throwing, since an exception leaving a
        // destructor would end the test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string text_of(const std::string& p) { return read_file(p).value_or("<none>"); }
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted before tests compare them.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PlayerFiles, EachDamagedFileIsKeptUnderAFreshNameBeforeTheSave) {
    const char* damaged[] = {"[grama_800]\nnivel=4\n%%%\n", "[arena_765]\nnivel=9\n@@@\n"};
    for (const char* text : damaged) {
        // Each round loads, which marks the file as damaged, then saves, which moves it aside and
        // clears the mark. The second round puts new damage over the sound file from the first, so
        // .bad is already taken and the copy goes to .bad1.
        put("progreso_zrv.cfg", text);
        ConfigFile cfg;
        ASSERT_EQ(cfg.load(file), LoadResult::Corrupt);
        EXPECT_TRUE(file.damaged());
        cfg.set_value("grama_1600", "nivel", 2);
        ASSERT_TRUE(cfg.save(file));
        EXPECT_FALSE(file.damaged());
    }
    // The second damaged file did not replace the first kept copy.
    EXPECT_EQ(text_of(path + ".bad"), damaged[0]);
    EXPECT_EQ(text_of(path + ".bad1"), damaged[1]);
    EXPECT_EQ(file.kept_copy(), path + ".bad1");
    ConfigFile back;
    EXPECT_EQ(back.load(path), LoadResult::Ok);
    EXPECT_EQ(back.get_value("arena_765", "nivel").as_int(), 9);  // the good lines carried on
    EXPECT_TRUE(heard.empty());
}

TEST_F(PlayerFiles, ASoundFileIsReplacedWithoutACopyAndNothingElseIsLeft) {
    std::string text;
    EXPECT_EQ(file.read(text), LoadResult::Missing);
    ASSERT_TRUE(file.save("[a]\n\nk=1\n"));
    EXPECT_EQ(file.read(text), LoadResult::Ok);
    EXPECT_EQ(text, "[a]\n\nk=1\n");
    ASSERT_TRUE(file.save("[a]\n\nk=2\n"));
    // No kept copy and no temporary: a file that read as Ok is simply replaced.
    EXPECT_EQ(entries(), std::vector<std::string>{"progreso_zrv.cfg"});
}

TEST_F(PlayerFiles, WhatIsNotARegularFileIsRefusedUnopenedAndKeptAside) {
    struct Case {
        const char* what;
        void (*make)(const std::string&);
        bool (*is_it)(const fs::path&);
    };
    const Case cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         [](const fs::path& p) {
             return fs::is_fifo(p);
         }},
        {"folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
         [](const fs::path& p) {
             return fs::is_directory(p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder, so the name .bad is free again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(path);
        // Opening a FIFO for reading would wait for a writer that never comes: a hang here
        // ends the test process instead of the suite.
        ::alarm(10);
        std::string text;
        EXPECT_EQ(file.read(text), LoadResult::Unreadable);
        // Loading by plain path must refuse the object as well, again without waiting on it.
        ConfigFile cfg;
        EXPECT_EQ(cfg.load(path), LoadResult::Unreadable);
        ::alarm(0);
        EXPECT_TRUE(file.damaged());
        ASSERT_TRUE(file.save("[a]\n\nk=1\n"));
        EXPECT_TRUE(c.is_it(path + ".bad"));
        EXPECT_EQ(text_of(path), "[a]\n\nk=1\n");
    }
}

TEST_F(PlayerFiles, AWriterThatNeverReadStillKeepsAFifoAside) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // This object has no label or failure signal and never calls read, so save itself must find
    // out that a FIFO is in the way.
    PlayerFile unread(path);
    ASSERT_TRUE(unread.save("x=1\n"));
    EXPECT_TRUE(fs::is_fifo(path + ".bad"));
    EXPECT_EQ(text_of(path), "x=1\n");
}

// The same, with file permissions holding for the test even when it runs as root.
struct PlayerFilesWithPermissions : PlayerFiles {
    // Destroyed before the base class part, so the fixture's own clean-up runs after the scope has
    // ended.
    std::optional<SinPrivilegios> scope;
    void SetUp() override {
        // The folder is prepared before the scope begins. If the scope is not active, the skip
        // here also keeps the test body from running.
        ASSERT_TRUE(SinPrivilegios::dar_carpeta(dir));
        scope.emplace();
        if (!scope->activo()) {
            GTEST_SKIP() << "running as root without the right to act as another user: file "
                            "permissions cannot be made to hold";
        }
    }
};

TEST_F(PlayerFilesWithPermissions, AFileWithoutReadPermissionIsKeptAsideNotOverwritten) {
    ASSERT_TRUE(write_file_atomic(path, "[grama_800]\nnivel=7\n"));
    // Mode 0 blocks reading but not renaming, which depends on the folder's permissions, so the
    // file can still be moved aside with its contents intact.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ConfigFile cfg;
    EXPECT_EQ(cfg.load(file), LoadResult::Unreadable);
    cfg.set_value("grama_1600", "nivel", 2);
    ASSERT_TRUE(cfg.save(file));
    // The kept copy still has mode 0 and must be opened up before the test can read it.
    ASSERT_EQ(::chmod((path + ".bad").c_str(), 0644), 0);
    EXPECT_EQ(text_of(path + ".bad"), "[grama_800]\nnivel=7\n");
    EXPECT_NE(text_of(path).find("grama_1600"), std::string::npos);
}

TEST_F(PlayerFiles, WhenNoFreshNameIsLeftNothingIsWrittenAndThePlayerIsTold) {
    // Takes the names a kept copy could get: .bad for i = 0, then .bad1 and so on up to
    // MAX_KEPT_COPIES - 1.
    for (int i = 0; i < PlayerFile::MAX_KEPT_COPIES; ++i) {
        put("progreso_zrv.cfg.bad" + (i == 0 ? std::string() : std::to_string(i)), "old copy");
    }
    put("progreso_zrv.cfg", "[grama_800]\nnivel=4\n%%%\n");
    ConfigFile cfg;
    ASSERT_EQ(cfg.load(file), LoadResult::Corrupt);
    // With nowhere to put the damaged file, save has to give up before touching it: its text and
    // the old copy stay, and the label is reported once.
    EXPECT_FALSE(cfg.save(file));
    EXPECT_EQ(text_of(path), "[grama_800]\nnivel=4\n%%%\n");
    EXPECT_EQ(text_of(path + ".bad"), "old copy");
    EXPECT_EQ(heard, std::vector<std::string>{"AVANCE"});
}

TEST_F(PlayerFilesWithPermissions, ASaveIntoAReadOnlyFolderFailsAndIsReported) {
    ASSERT_TRUE(file.save("k=1\n"));
    // A 0555 folder accepts no new entries, so a save cannot create its temporary. The mode would
    // not stop writing into the existing file, so k=1 surviving shows that it is not rewritten in
    // place.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    EXPECT_FALSE(file.save("k=2\n"));
    EXPECT_EQ(heard, std::vector<std::string>{"AVANCE"});
    EXPECT_EQ(text_of(path), "k=1\n");
}

TEST_F(PlayerFiles, TemporariesOfDeadSavesAreRemovedAtLoadAndNoOtherFile) {
    // A child that exits at once and is then waited for leaves a process id that no longer belongs
    // to a running process. _exit skips the exit handlers inherited from the test program.
    const pid_t dead = ::fork();
    if (dead == 0) {
        ::_exit(0);
    }
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    put("progreso_zrv.cfg", "k=1\n");
    put("progreso_zrv.cfg.tmp" + std::to_string(dead), "half a sa");
    // Our own id counts as stale because no save is in progress at load time. The entries below
    // stay: a live process, a suffix without digits, one with a leading zero, and the temporary of
    // another file.
    put("progreso_zrv.cfg.tmp" + std::to_string(::getpid()), "ours, stale");
    put("progreso_zrv.cfg.tmp1", "pid 1 is alive: may be saving right now");
    put("progreso_zrv.cfg.tmpx", "not a name of ours");
    put("progreso_zrv.cfg.tmp0" + std::to_string(dead), "nor this");
    put("volumen_zrv.cfg.tmp" + std::to_string(dead), "another file's");
    std::string text;
    EXPECT_EQ(file.read(text), LoadResult::Ok);
    EXPECT_EQ(entries(), (std::vector<std::string>{"progreso_zrv.cfg",
                                                   "progreso_zrv.cfg.tmp0" + std::to_string(dead),
                                                   "progreso_zrv.cfg.tmp1", "progreso_zrv.cfg.tmpx",
                                                   "volumen_zrv.cfg.tmp" + std::to_string(dead)}));
}

TEST_F(PlayerFiles, AKillDuringASaveLeavesTheOldFileOrTheNewOne) {
    // Big enough that a save takes a while, so the kills land inside saves.
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    // With a on disk the child starts with b, and whole files of one letter alternate from then
    // on. A mixture or a shorter file would reveal a torn save.
    ASSERT_TRUE(file.save(a));
    bool killed_mid_save = false;  // a temporary was left: the kill did land inside a save
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        if (child == 0) {
            // The child never leaves this loop; the kill below ends it, so it does not return into
            // the test framework.
            PlayerFile own(path);
            for (int i = 0;; ++i) {
                own.save(i % 2 == 0 ? b : a);
            }
        }
        ASSERT_GT(child, 0);
        // Kill once the child is inside a save (its temporary is there), a little later each
        // round; on a loaded machine the child may take a while to get going.
        const std::string temporary = temporary_of(path, child);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!fs::exists(temporary) && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // Waits 0, 500, 1000 and 1500 microseconds in the four rounds, so the kills hit different
        // points of the saving loop.
        std::this_thread::sleep_for(std::chrono::microseconds(500 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = text_of(path);
        EXPECT_TRUE(now == a || now == b) << now.size() << " bytes";
        // Has to be looked at before the read below, which deletes the temporary of the child,
        // whose process is gone by now.
        killed_mid_save = killed_mid_save || entries().size() > 1;
        std::string text;
        EXPECT_EQ(file.read(text), LoadResult::Ok);
        EXPECT_EQ(entries(), std::vector<std::string>{"progreso_zrv.cfg"});  // its temporary went
    }
    // Without this the test could pass with no kill ever landing inside a save.
    EXPECT_TRUE(killed_mid_save);
}

}  // namespace
}  // namespace engine
