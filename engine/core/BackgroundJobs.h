// Work handed to threads of its own, in the order it came, so that the frame never waits
// for it: whoever posts a job learns it is done from the job itself. Jobs still waiting when
// the runner goes are dropped; one already running is finished first. The threads run at idle
// priority, so they take only time the rest of the program leaves.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class BackgroundJobs {
public:
    explicit BackgroundJobs(unsigned threads = 1);
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    void post(std::function<void()> job);

private:
    void run();

    unsigned wanted_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;  // started with the first job
    bool stopping_ = false;
};

}  // namespace engine
