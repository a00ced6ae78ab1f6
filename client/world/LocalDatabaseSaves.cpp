// The local databases saved without holding up a frame: images on the main
// thread, files written by the save's worker, lines given on the main thread.
#include <cstdio>

#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

bool ClientTheatre::SaveLocalDatabases(std::string tag, LocalDatabaseSave::Print print) {
    // One save at a time: the one before ends and reports first.
    FinishLocalDatabaseSave();
    LocalDatabaseSave::Job job;
    job.tag = std::move(tag);
    job.islands = TakeIslandDatabaseImage();
    if (database_ != nullptr) {
        job.client = database_->TakeImage();
    }
    job.print = std::move(print);
    localSave_.Start(std::move(job));
    return true;
}

void ClientTheatre::StoreWithoutDisplay() {
    // A save under way lands first; its lines have no console left to go to.
    if (std::optional<LocalDatabaseSave::Outcome> saved = localSave_.Finish()) {
        saved->job.print = nullptr;
        ReportLocalDatabaseSave(*saved);
    }
    CloseIslandPanels();
    if (mapObjects_ != nullptr) {
        mapObjects_->SavePlaces();
    }
    if (islandDatabaseOpened_) {
        SaveIslandDatabase();
    }
    if (database_ != nullptr) {
        database_->Write();
    }
}

bool ClientTheatre::FinishLocalDatabaseSave() {
    std::optional<LocalDatabaseSave::Outcome> outcome = localSave_.Finish();
    return outcome ? ReportLocalDatabaseSave(*outcome) : true;
}

bool ClientTheatre::ReportLocalDatabaseSave(const LocalDatabaseSave::Outcome& outcome) {
    const LocalDatabaseSave::Job& job = outcome.job;
    const auto print = [&job](const std::string& line, std::int32_t kind) {
        if (job.print) {
            job.print(line, kind);
        }
    };
    char line[256];
    if (IslandDatabaseWritten(job.islands, outcome.islandsWritten)) {
        std::snprintf(line, sizeof line, "%s: Island database saved OK", job.tag.c_str());
        print(line, 0);
    } else {
        std::snprintf(line, sizeof line,
                      "%s: Island database save FAILED. File might be read only, or disc full?",
                      job.tag.c_str());
        print(line, 2);
    }
    if (!job.client) {
        return true;
    }
    if (!outcome.clientWritten) {
        // The old file stays and the database stays changed: the next save tries again.
        core::ClientMessageLog::Log(core::TheLog(), kLogClientDatabaseWrite, 0, "[%s]",
                                    job.client->name.c_str());
        print(
            "WARNING: I tried to save your unsaved markers, and it failed. File might be read only, or disk "
            "full?",
            2);
        return false;
    }
    if (database_ != nullptr) {
        database_->MarkWritten(job.client->revision);
    }
    std::snprintf(line, sizeof line, "%s: Unsaved markers and/or player information saved OK",
                  job.tag.c_str());
    print(line, 0);
    return true;
}

}  // namespace client
