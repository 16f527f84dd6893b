#include "engine/core/BackgroundJobs.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using engine::BackgroundJobs;

// One thread: jobs run in the order they were posted, off the posting thread.
TEST(BackgroundJobs, OneThreadRunsJobsInOrderOffTheCaller) {
    std::mutex m;
    std::vector<int> order;
    std::atomic<int> left{50};
    std::atomic<bool> on_caller{false};
    const std::thread::id caller = std::this_thread::get_id();
    {
        BackgroundJobs jobs(1);
        for (int i = 0; i < 50; ++i) {
            jobs.post([&, i] {
                on_caller = on_caller || std::this_thread::get_id() == caller;
                std::lock_guard<std::mutex> lock(m);
                order.push_back(i);
                --left;
            });
        }
        for (int i = 0; i < 500 && left > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[size_t(i)], i);
    }
    EXPECT_FALSE(on_caller);
}

// Going away while jobs wait finishes the running one, drops the rest and does not hang.
TEST(BackgroundJobs, GoingAwayDropsWaitingJobs) {
    std::atomic<int> ran{0};
    std::atomic<bool> started{false};
    {
        BackgroundJobs jobs(1);
        jobs.post([&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++ran;
        });
        for (int i = 0; i < 100; ++i) {
            jobs.post([&] { ++ran; });
        }
        while (!started) {
            std::this_thread::yield();
        }
    }
    EXPECT_EQ(ran.load(), 1);
}

#ifdef SCHED_IDLE
// Jobs run at idle priority: a busy frame keeps every core it wants.
TEST(BackgroundJobs, JobsRunAtIdlePriority) {
    std::atomic<int> policy{-1};
    {
        BackgroundJobs jobs(1);
        jobs.post([&] { policy = sched_getscheduler(0); });
        for (int i = 0; i < 500 && policy < 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    EXPECT_EQ(policy.load(), SCHED_IDLE);
}
#endif
