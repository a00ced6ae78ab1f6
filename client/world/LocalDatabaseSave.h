#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/world/ClientDatabase.h"

namespace client {

// What the island database file is to hold, taken on the main thread.
struct IslandDatabaseImage {
    std::string name;  // as the theatre names it
    std::string path;  // resolved; empty when the name does not resolve
    std::vector<std::uint8_t> bytes;
    // The file was refused when the world was built and is still there: it
    // is not saved over.
    bool kept = false;

    // Replaces the file with the bytes; false when nothing was written. Any thread.
    bool Write() const;
};

// The half-hourly save of the local databases without holding up a frame:
// the main thread takes images of both files, a worker writes them (each file
// replaced atomically), and the main thread reports the outcome once the
// worker is done. One save at a time.
class LocalDatabaseSave {
public:
    // A console line and its kind word, on the main thread.
    using Print = std::function<void(const std::string& line, std::int32_t kind)>;

    struct Job {
        std::string tag;
        IslandDatabaseImage islands;
        // Nothing when the client database had no unsaved changes.
        std::optional<ClientDatabaseImage> client;
        Print print;
    };
    struct Outcome {
        Job job;
        bool islandsWritten = false;
        bool clientWritten = false;
    };

    LocalDatabaseSave() = default;
    // A save under way completes before this returns; it is not reported.
    ~LocalDatabaseSave();
    LocalDatabaseSave(const LocalDatabaseSave&) = delete;
    LocalDatabaseSave& operator=(const LocalDatabaseSave&) = delete;

    // Writes the job's images on a worker. The caller has taken the outcome
    // of any earlier save (Busy() is false).
    void Start(Job job);
    bool Busy() const { return worker_.joinable(); }
    // The outcome once the worker has ended; nothing while it runs or when
    // no save was started.
    std::optional<Outcome> TakeFinished();
    // Waits for the worker and takes its outcome.
    std::optional<Outcome> Finish();

private:
    std::thread worker_;
    std::atomic<bool> written_{false};
    Outcome outcome_;
};

}  // namespace client
