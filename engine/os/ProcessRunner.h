// Runs other programs from an argument vector, never through a shell: argv[0] is looked up on
// PATH and every argument reaches the program exactly as given (spaces, quotes, "$", ";").
// start() returns at once; the result is delivered from poll(), which the OS service calls on
// the main loop each frame. A completion bound to an owner is dropped once the owner is freed.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct ProcessResult {
    bool started = false;  // false: the program could not be run at all
    int exit_code = -1;    // the program's exit status when it exited normally
    int signal = 0;        // the signal that ended it, else 0
};

class ProcessRunner {
public:
    using Done = std::function<void(const ProcessResult&)>;

    virtual ~ProcessRunner() = default;

    // Returns a handle (never 0). An empty argv completes with started = false.
    virtual std::uint64_t start(const Object* owner, std::vector<std::string> argv, Done done) = 0;
    virtual void poll() = 0;  // delivers the completions that are due
    virtual std::size_t running() const = 0;
};

}  // namespace engine
