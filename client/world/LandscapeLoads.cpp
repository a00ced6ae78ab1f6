/*
 * Reads landscape files on one worker thread, started by the first request, and hands the results
 * back in request order. Request numbers and queues a job, Run reads it with the mutex released
 * and appends the result to done_, and TakeFinished empties done_. Forget drops queued jobs at
 * once and marks the square, so that reads under way or finished are filtered out when taken.
 */
#include "client/world/LandscapeLoads.h"

#include <algorithm>

namespace client {

LandscapeLoads::~LandscapeLoads() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void LandscapeLoads::Request(std::int32_t square, std::string fileName, LandscapeReadContext context) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{nextNumber_++, square, std::move(fileName), std::move(context)});
    }
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

std::vector<LandscapeLoads::Finished> LandscapeLoads::TakeFinished() {
    std::vector<Done> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
        // Forgotten squares took effect before these reads could be installed.
        std::erase_if(done, [this](const Done& d) { return Forgotten(d.finished.square, d.number); });
    }
    std::vector<Finished> finished;
    finished.reserve(done.size());
    for (Done& d : done) {
        finished.push_back(std::move(d.finished));
    }
    return finished;
}

void LandscapeLoads::Forget(std::int32_t square) {
    {
        std::lock_guard lock(mutex_);
        // With jobs 1 and 2 asked for, nextNumber_ is 3 and so is the mark: both are dropped,
        // while a later request gets number 3 and passes.
        forgottenBelow_[square] = nextNumber_;
        std::erase_if(queue_, [square](const Job& job) { return job.square == square; });
    }
    settled_.notify_all();
}

void LandscapeLoads::Wait() {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return queue_.empty() && !reading_; });
}

bool LandscapeLoads::Pending() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty() || reading_ || !done_.empty();
}

bool LandscapeLoads::Forgotten(std::int32_t square, std::uint64_t number) const {
    const auto found = forgottenBelow_.find(square);
    return found != forgottenBelow_.end() && number < found->second;
}

void LandscapeLoads::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) {
            return;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The job is now in neither queue_ nor done_, so this flag alone keeps Wait and Pending
        // aware of it while the lock is released.
        reading_ = true;
        lock.unlock();
        ReadLandscape read = LandscapeCollision::Read(job.fileName, job.context);
        lock.lock();
        reading_ = false;
        done_.push_back(Done{job.number, Finished{job.square, std::move(read)}});
        settled_.notify_all();
    }
}

}  // namespace client
