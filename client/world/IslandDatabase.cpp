/*
 * Saves the theatre's islands to a local binary file and creates them again from it. The file is a
 * four-byte version followed by 400-byte records, one per island held in the table. Saving first
 * gathers an image in memory, then writes it and reports the outcome; loading checks the version
 * and hands each acceptable record to CreateIslandFS before putting back its notes, amounts and
 * flag. The two sides share islandDatabaseRefused_: loading leaves it set when a file on disk
 * holds data that was not taken in, and the next image is then only marked as kept, with no bytes.
 */
#include <cstdio>
#include <filesystem>
#include <vector>

#include "client/world/ClientTheatre.h"
#include "client/world/IslandDatabaseRecord.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/ByteReader.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {
namespace {

using core::ClientMessageLog;

constexpr std::int32_t kVersion = 1;
// A longer file is read only up to this many bytes, enough for 167772 whole records after the
// version, and is then treated as refused.
constexpr std::size_t kFileLimit = 64u * 1024u * 1024u;

}  // namespace

// Server 3, customer 12 and player 5 give LDB\_idb_0003_0000012_0000005.midb, so each combination
// has a file of its own.
bool ClientTheatre::IslandDatabasePath(std::string* out) const {
    if (out == nullptr) {
        return false;
    }
    char name[96];
    std::snprintf(name, sizeof name, "LDB\\_idb_%04ld_%07ld_%07ld.midb", static_cast<long>(server_),
                  static_cast<long>(customer_), static_cast<long>(ownPlayer_));
    *out = name;
    return true;
}

IslandDatabaseImage ClientTheatre::TakeIslandDatabaseImage() const {
    IslandDatabaseImage image;
    IslandDatabasePath(&image.name);
    image.path = platform::PathResolver::Resolve(image.name, services_.base);
    // A file refused at the start holds what the table never did: it stays.
    std::error_code error;
    // The file is looked for again here, so a refused file that has since disappeared no longer
    // holds up saving.
    image.kept = islandDatabaseRefused_ && !image.path.empty() && std::filesystem::exists(image.path, error);
    if (image.kept) {
        return image;
    }
    std::vector<std::uint8_t>& bytes = image.bytes;
    // Three islands reserve 4 + 3 * 400 = 1204 bytes. A negative total counts as zero, because the
    // cast to size_t would turn it into a huge number.
    bytes.reserve(4 + IslandDatabaseRecord::kSize *
                          static_cast<std::size_t>(islandTotal_ > 0 ? islandTotal_ : 0));
    // Lowest byte first whatever the machine, so version 1 is stored as 1, 0, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(kVersion >> shift));
    }
    islandTable_.ForEachMade([&](std::size_t, const std::unique_ptr<Island>& held) {
        if (held == nullptr) {
            return true;
        }
        const Island& island = *held;
        IslandDatabaseRecord record;
        record.island.index = island.Index();
        record.island.islandType = island.IslandType();
        record.island.sizeValue = island.SizeValue();
        record.island.furniture[0] = island.FurnitureWord(0);
        record.island.furniture[1] = island.FurnitureWord(1);
        record.island.name = island.Name();
        record.notes = island.Notes();
        record.island.owner = island.Owner();
        TheatrePosition at;
        island.GetTheatrePosition(&at);
        record.island.x = at.x;
        record.island.y = at.y;
        record.island.z = at.z;
        record.island.squareX = at.squareX;
        record.island.squareY = at.squareY;
        record.surveyTime = island.SurveyTime();
        for (std::int32_t i = 0; i < Island::kResources; ++i) {
            float amount = -1.0f;
            record.amounts[i] = island.GetResource(i, amount) ? amount : -1.0f;
        }
        // The square's flag is kept only for the player's own islands; every other record gets 0.
        record.flag = island.Owner() == ownPlayer_ ? SquareFlag(at.squareX, at.squareY) : 0;
        const auto written = record.Write();
        bytes.insert(bytes.end(), written.begin(), written.end());
        return true;
    });
    return image;
}

bool ClientTheatre::IslandDatabaseWritten(const IslandDatabaseImage& image, bool written) const {
    if (image.kept) {
        return ClientMessageLog::Log(core::TheLog(), kLogIslandDatabaseKept, 0, "[SAVE] %s kept",
                                     image.name.c_str());
    }
    if (!written) {
        return ClientMessageLog::Log(core::TheLog(), kLogIslandDatabase, 0, "[SAVE]");
    }
    return true;
}

bool ClientTheatre::SaveIslandDatabase() {
    // A save under way lands first, so that the files end up in order.
    FinishLocalDatabaseSave();
    const IslandDatabaseImage image = TakeIslandDatabaseImage();
    return IslandDatabaseWritten(image, image.Write());
}

bool ClientTheatre::LoadIslandDatabase() {
    std::string name;
    IslandDatabasePath(&name);
    std::vector<std::uint8_t> file;
    const std::string path = platform::PathResolver::Resolve(name, services_.base);
    // Until the file is read whole with its version, it holds what the table
    // does not: it is never saved over (a missing file has nothing to keep).
    std::error_code error;
    islandDatabaseRefused_ = !path.empty() && std::filesystem::exists(path, error);
    const platform::ReadFileResult read =
        platform::ReadWholeFile(path, kFileLimit, file, platform::WhenLarger::KeepPrefix);
    const bool truncated = read.status == platform::ReadFileStatus::Truncated;
    // The refused flag is still set here if the file exists, so a file that cannot be read is not
    // replaced by a later save.
    if (!read.ok()) {
        return ClientMessageLog::Log(core::TheLog(), kLogIslandDatabase, 0, "[LOAD]");
    }
    if (truncated) {
        // Its first part is read; the rest would be lost by a save.
        ClientMessageLog::Log(core::TheLog(), kLogIslandDatabase, 0, "[LOAD] - too large");
    }
    if (file.empty()) {
        // An empty file (as a transfer with nothing stored leaves it) holds nothing to keep.
        islandDatabaseRefused_ = false;
    }
    platform::ByteReader in(file);
    const std::int32_t version = in.i32();
    // An empty file ends here too, but with the refused flag already cleared; a file of one to
    // three bytes stays refused.
    if (!in.ok()) {
        return ClientMessageLog::Log(core::TheLog(), kLogIslandDatabase, 0, "[LOAD] - header read");
    }
    if (version != kVersion) {
        return ClientMessageLog::Log(core::TheLog(), kLogIslandDatabase, 0, "[LOAD] - COMPAT CODE");
    }
    islandDatabaseRefused_ = truncated;
    std::int32_t errors = 0;
    std::int32_t loaded = 0;
    // Whole records only: a file of 904 bytes gives two and leaves the last 100 unread.
    while (in.has(IslandDatabaseRecord::kSize)) {
        const std::optional<IslandDatabaseRecord> record =
            IslandDatabaseRecord::Read(in.view(IslandDatabaseRecord::kSize));
        if (!record) {
            ClientMessageLog::Log(core::TheLog(), kLogIslandRecordRefused, 0,
                                  "record with numbers out of range");
            ++errors;
            continue;
        }
        if (record->island.index < 0 || record->island.index >= islandTableSize_) {
            ++errors;
            continue;
        }
        if (!CreateIslandFS(record->island)) {
            ++errors;
            continue;
        }
        ++loaded;
        Island* island = GetIsland(record->island.index);
        if (island == nullptr) {
            ++errors;
            continue;
        }
        island->SetNotes(record->notes);
        // Amounts count only together with a survey time. SetResource ignores the -1 of an unknown
        // amount and stamps the time with now for the others, so the saved time must be set last.
        if (record->surveyTime > 0) {
            for (std::int32_t i = 0; i < Island::kResources; ++i) {
                island->SetResource(i, record->amounts[i]);
            }
            island->SetSurveyTime(record->surveyTime);
        }
        if (record->flag != 0) {
            island->SetFlagByte(1);
        }
    }
    if (errors != 0) {
        ClientMessageLog::Log(core::TheLog(), kLogIslandDatabaseRecords, 0,
                              "%-ld error(s) on %-ld islands OK", static_cast<long>(errors),
                              static_cast<long>(loaded));
    } else {
        ClientMessageLog::Log(core::TheLog(), 0, 0, "IDB: loaded %-ld island(s) OK",
                              static_cast<long>(loaded));
    }
    return true;
}

void ClientTheatre::DeleteIslandDatabase() {
    std::string name;
    IslandDatabasePath(&name);
    const std::string path = platform::PathResolver::Resolve(name, services_.base);
    // std::remove also fails for a missing file, so the log says !FAIL! when there was nothing to
    // delete.
    const bool removed = !path.empty() && std::remove(path.c_str()) == 0;
    // With the flag down, the next image is filled again instead of being marked as kept.
    islandDatabaseRefused_ = false;
    ClientMessageLog::Log(core::TheLog(), 0, 0, "IDB: delete [%s] - %s", name.c_str(),
                          removed ? "OK" : "!FAIL!");
}

}  // namespace client
