/*
 * Answers time queries from the system's steady and wall clocks, or from two stored values once
 * set_manual() freezes them, after which only advance() and set_unix_time() move them.
 */
#include "engine/core/Clock.h"

namespace engine {

Clock::Clock() : start_(std::chrono::steady_clock::now()) {}

std::uint64_t Clock::ticks_usec() const {
    if (manual_) {
        return manual_usec_;
    }
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start_)
                                          .count());
}

std::uint64_t Clock::ticks_msec() const { return ticks_usec() / 1000; }

double Clock::unix_time() const {
    if (manual_) {
        return manual_unix_;
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Clock::set_manual(bool manual) {
    if (manual && !manual_) {
        // Both readings must be taken before manual_ changes, as they come from the real clocks
        // only while it is false.
        manual_usec_ = ticks_usec();
        manual_unix_ = unix_time();
    }
    manual_ = manual;
}

void Clock::advance(double seconds) {
    if (manual_ && seconds > 0.0) {
        // Adding 0.5 rounds to the nearest microsecond: 0.0000016 s gives 1.6 + 0.5, stored as 2.
        manual_usec_ += static_cast<std::uint64_t>(seconds * 1e6 + 0.5);
        manual_unix_ += seconds;
    }
}

void Clock::set_unix_time(double seconds) {
    if (manual_) {
        manual_unix_ = seconds;
    }
}

}  // namespace engine
