// Runs an application's frames with no window: fixed frame times, as fast as the CPU allows.
// Tests and benchmarks step the real tree through it.
#pragma once

namespace engine {

class Application;

class HeadlessDriver {
public:
    explicit HeadlessDriver(Application& app, double frame_time = 1.0 / 60.0)
        : app_(app), frame_time_(frame_time) {}

    void step(int frames = 1);
    // Steps until `seconds` of frame time have passed.
    void run_for(double seconds);
    // Steps until `done` answers true or `max_frames` have run; true when it did.
    template <class F>
    bool run_until(F done, int max_frames) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) {
                return true;
            }
            step();
        }
        return done();
    }
    double frame_time() const { return frame_time_; }

private:
    Application& app_;
    double frame_time_;
};

}  // namespace engine
