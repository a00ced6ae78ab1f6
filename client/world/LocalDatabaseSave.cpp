/*
 * Writes a save's images on a worker thread and hands its outcome back once. A joinable worker_
 * marks an outcome not yet taken; Finish joins it, so a further call gives nothing until the next
 * Start.
 */
#include "client/world/LocalDatabaseSave.h"

#include "platform/base/AtomicFile.h"

namespace client {

bool IslandDatabaseImage::Write() const {
    if (kept || path.empty()) {
        return false;
    }
    // The old file stays until the new one is complete.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return !platform::AtomicFileWriter::Replace(path, view);
}

LocalDatabaseSave::~LocalDatabaseSave() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

void LocalDatabaseSave::Start(Job job) {
    // Assigning to a joinable std::thread would end the program, so an earlier worker is joined
    // first.
    if (worker_.joinable()) {
        worker_.join();
    }
    outcome_ = Outcome{std::move(job), false, false};
    written_ = false;
    // The worker has the outcome to itself until it sets written_.
    worker_ = std::thread([this] {
        outcome_.islandsWritten = outcome_.job.islands.Write();
        outcome_.clientWritten = outcome_.job.client && outcome_.job.client->Write();
        // Pairs with the acquire in TakeFinished: whoever sees true also sees both results.
        written_.store(true, std::memory_order_release);
    });
}

std::optional<LocalDatabaseSave::Outcome> LocalDatabaseSave::TakeFinished() {
    if (!worker_.joinable() || !written_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    return Finish();
}

std::optional<LocalDatabaseSave::Outcome> LocalDatabaseSave::Finish() {
    if (!worker_.joinable()) {
        return std::nullopt;
    }
    worker_.join();
    return std::move(outcome_);
}

}  // namespace client
