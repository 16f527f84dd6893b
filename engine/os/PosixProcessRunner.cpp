#include "engine/os/PosixProcessRunner.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {

namespace {

ProcessResult from_status(int status) {
    ProcessResult r;
    r.started = true;
    if (WIFEXITED(status)) {
        r.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}

}  // namespace

// Children still running are left to finish on their own (a browser started through
// xdg-open must outlive the game); the system reaps them once we are gone.
PosixProcessRunner::~PosixProcessRunner() = default;

std::uint64_t PosixProcessRunner::start(const Object* owner, std::vector<std::string> argv,
                                        Done done) {
    Job job;
    job.handle = ++next_handle_;
    job.owner = owner != nullptr ? owner->id() : 0;
    job.bound = owner != nullptr;
    job.done = std::move(done);
    if (!argv.empty() && !argv[0].empty()) {
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (std::string& a : argv) {
            args.push_back(a.data());
        }
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Our sockets and files are not the child's: a browser that kept the game's port open
        // would block the next start.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
        pid_t pid = -1;
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
            job.pid = pid;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    if (job.pid <= 0) {
        job.finished = true;  // started = false, delivered at the next poll like any other
    }
    jobs_.push_back(std::move(job));
    return next_handle_;
}

void PosixProcessRunner::poll() {
    for (Job& job : jobs_) {
        if (job.finished || job.pid <= 0) {
            continue;
        }
        int status = 0;
        const pid_t r = waitpid(job.pid, &status, WNOHANG);
        if (r == job.pid) {
            job.finished = true;
            job.result = from_status(status);
        } else if (r < 0 && errno != EINTR) {
            job.finished = true;  // reaped elsewhere: the status is lost
            job.result.started = true;
        }
    }
    // Completions may start new programs: take the finished jobs out first.
    std::vector<Job> done;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->finished) {
            done.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    for (Job& job : done) {
        if (job.bound && Object::from_id(job.owner) == nullptr) {
            continue;
        }
        if (job.done) {
            job.done(job.result);
        }
    }
}

std::size_t PosixProcessRunner::running() const {
    std::size_t n = 0;
    for (const Job& job : jobs_) {
        n += job.finished ? 0 : 1;
    }
    return n;
}

}  // namespace engine
