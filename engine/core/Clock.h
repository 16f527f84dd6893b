// Time as the game reads it: monotonic milliseconds since start and seconds since 1970. Real
// by default; a manual clock (tests, the headless driver) advances only when told to.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    Clock();

    std::uint64_t ticks_msec() const;  // monotonic, since the clock was made
    std::uint64_t ticks_usec() const;
    double unix_time() const;          // seconds since 1970

    void set_manual(bool manual);      // freezes the clock where it is
    bool manual() const { return manual_; }
    void advance(double seconds);      // manual clocks only
    void set_unix_time(double seconds);  // manual clocks only

private:
    std::chrono::steady_clock::time_point start_;
    bool manual_ = false;
    std::uint64_t manual_usec_ = 0;
    double manual_unix_ = 0.0;
};

}  // namespace engine
