/*
 * Runs posted jobs on up to wanted_ threads that share one queue under mutex_. post() adds a job
 * and wakes a thread; run() takes the oldest and executes it. The destructor sets stopping_,
 * empties the queue and joins the threads.
 */
#include "engine/core/BackgroundJobs.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>

namespace engine {

BackgroundJobs::BackgroundJobs(unsigned threads) : wanted_(std::max(1u, threads)) {}

BackgroundJobs::~BackgroundJobs() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void BackgroundJobs::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        // A thread is added only while waiting jobs outnumber the threads, so an unused runner
        // starts none.
        if (threads_.size() < wanted_ && threads_.size() < jobs_.size()) {
            threads_.emplace_back([this] { run(); });
        }
    }
    wake_.notify_one();
}

void BackgroundJobs::run() {
#ifdef SCHED_IDLE
    // Only time nothing else wants: the frame's own threads (the driver's and the
    // rasteriser's) must never wait behind a job.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Checked before the queue, so stopping wins over waiting work.
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The lock is released by now, so a job may itself post. An exception leaving a job would
        // end the program.
        job();
    }
}

}  // namespace engine
