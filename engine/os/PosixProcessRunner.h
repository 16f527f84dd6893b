// ProcessRunner on posix_spawnp. The children are checked without blocking (waitpid WNOHANG)
// at every poll, so the main loop never waits and no thread is needed. Standard input is
// /dev/null; output goes where ours goes; no other descriptor of ours is inherited. Children
// still running when the runner is destroyed are left to finish on their own.
#pragma once

#include "engine/os/ProcessRunner.h"

#include <sys/types.h>

namespace engine {

class PosixProcessRunner final : public ProcessRunner {
public:
    PosixProcessRunner() = default;
    ~PosixProcessRunner() override;

    std::uint64_t start(const Object* owner, std::vector<std::string> argv, Done done) override;
    void poll() override;
    std::size_t running() const override;

private:
    struct Job {
        std::uint64_t handle = 0;
        ObjectId owner = 0;
        bool bound = false;
        pid_t pid = -1;  // -1: could not start; reported at the next poll
        bool finished = false;
        ProcessResult result;
        Done done;
    };

    std::vector<Job> jobs_;
    std::uint64_t next_handle_ = 0;
};

}  // namespace engine
