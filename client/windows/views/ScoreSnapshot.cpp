/*
 * Takes, names, stores and reloads the snapshots that the delta window compares with. Saving turns
 * the figures into one comma-separated text, scrambles it into letters and writes it under a name
 * made from the kind and the owner. Loading undoes these steps in reverse, so the key, the field
 * order and the name format must agree on both sides. Both report failure by returning false, and
 * a failed load also marks the snapshot invalid.
 */
#include "client/windows/views/ScoreSnapshot.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "core/ClientMessageLog.h"
#include "core/Helpers.h"
#include "core/LeadingInt32.h"
#include "core/SettingsStore.h"
#include "core/TextScrambler.h"
#include "platform/base/RandomGenerator.h"

namespace client {
namespace {

// The snapshot values' scrambling key: the same for storing and loading.
constexpr std::uint8_t kSnapshotKey = 0x5B;
constexpr std::size_t kFigureCount = 11;
// Two letters a character, and the terminator.
constexpr std::size_t kLettersSize = 2 * ScoreSnapshot::kTextLimit + 1;

struct Field {
    std::int32_t ScoreSnapshot::*member;
    const char* letters;
};
// The order is the stored format, as parsing goes by position and ignores the letters; moving an
// entry would load stored values into the wrong members. The valid flag is not stored.
constexpr std::array<Field, kFigureCount> kFields = {{
    {&ScoreSnapshot::t, "t"},
    {&ScoreSnapshot::s, "s"},
    {&ScoreSnapshot::r, "r"},
    {&ScoreSnapshot::i, "i"},
    {&ScoreSnapshot::o, "o"},
    {&ScoreSnapshot::kg, "kg"},
    {&ScoreSnapshot::kr, "kr"},
    {&ScoreSnapshot::bg, "bg"},
    {&ScoreSnapshot::br, "br"},
    {&ScoreSnapshot::ip, "ip"},
    {&ScoreSnapshot::ir, "ir"},
}};

}  // namespace

void ScoreSnapshot::Take(const PlayerFigures& figures, std::int32_t now) {
    valid = true;
    t = now;
    s = figures.score;
    r = figures.rank;
    i = figures.i;
    o = figures.o;
    kg = figures.kg;
    kr = figures.kr;
    bg = figures.bg;
    br = figures.br;
    ip = figures.ip;
    ir = figures.ir;
}

// Kind 2, server 3, customer 45 and player 678 give LDELTA02_0003_0000045_0000678. The widths are
// minimums: longer numbers are written in full, and the buffer holds even the longest.
std::string SnapshotValueName(std::int32_t kind, const SnapshotOwner& owner) {
    char name[80];
    std::snprintf(name, sizeof name, "LDELTA%02ld_%04ld_%07ld_%07ld", static_cast<long>(kind),
                  static_cast<long>(owner.server), static_cast<long>(owner.customer),
                  static_cast<long>(owner.player));
    return name;
}

std::string FormatSnapshotText(const ScoreSnapshot& snapshot, std::int32_t first, std::int32_t second) {
    std::string text;
    char part[32];
    for (std::size_t n = 0; n < kFields.size(); ++n) {
        std::snprintf(part, sizeof part, "%s%ld%s", n == 0 ? "" : ",",
                      static_cast<long>(snapshot.*kFields[n].member), kFields[n].letters);
        text += part;
    }
    // The two numbers follow the last figure without a comma, so they stay in the eleventh piece,
    // where parsing takes only the leading number.
    std::snprintf(part, sizeof part, "|%ld%ld", static_cast<long>(first), static_cast<long>(second));
    text += part;
    return text.substr(0, ScoreSnapshot::kTextLimit);
}

// Fewer than eleven pieces leave the remaining members as they were and still count as Ok; pieces
// beyond the eleventh are skipped and make the result Partial. A text over the limit fails before
// the snapshot is touched.
SnapshotRead ParseSnapshotText(std::string_view text, ScoreSnapshot& snapshot) {
    if (text.size() > ScoreSnapshot::kTextLimit) {
        return SnapshotRead::Failed;
    }
    std::size_t field = 0;
    bool partial = false;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        if (field < kFields.size()) {
            snapshot.*kFields[field].member = core::LeadingInt32(piece).value_or(0);
        } else {
            partial = true;
        }
        ++field;
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return partial ? SnapshotRead::Partial : SnapshotRead::Ok;
}

bool SaveSnapshot(const core::SettingsStore& store, std::int32_t kind, const SnapshotOwner& owner,
                  const ScoreSnapshot& snapshot) {
    // Drawn in its own statement because C++ does not fix the order in which a call's arguments
    // are evaluated.
    const std::int32_t first = platform::Rand();
    const std::string text = FormatSnapshotText(snapshot, first, platform::Rand());
    std::array<char, kLettersSize> letters{};
    if (!core::XorToLetters(text.c_str(), letters.data(), kSnapshotKey, letters.size()) ||
        !store.WriteString(SnapshotValueName(kind, owner), letters.data())) {
        // Under code 0: noted for a debugging build only.
        core::ClientMessageLog::Log(core::TheLog(), 0, 0, "FYI: LDELTA %-ld failed to save",
                                    static_cast<long>(kind));
        return false;
    }
    return true;
}

bool LoadSnapshot(const core::SettingsStore& store, std::int32_t kind, const SnapshotOwner& owner,
                  ScoreSnapshot& snapshot) {
    std::array<char, kLettersSize + 1> letters{};
    std::array<char, ScoreSnapshot::kTextLimit + 1> text{};
    if (!store.ReadStringBuf(SnapshotValueName(kind, owner), letters.data(),
                             static_cast<std::uint32_t>(letters.size())) ||
        !core::LettersFromXor(letters.data(), text.data(), kSnapshotKey, text.size())) {
        // Only the flag changes here, and it is enough to make the window show "No data" for this
        // page.
        snapshot.valid = false;
        return false;
    }
    const SnapshotRead read = ParseSnapshotText(text.data(), snapshot);
    core::ClientMessageLog::Log(core::TheLog(), 0, 0, "SDI %-ld; %s", static_cast<long>(kind),
                                read == SnapshotRead::Partial ? "PARTIAL" : "OK");
    snapshot.valid = true;
    return true;
}

std::string AscTime(std::int64_t seconds) {
    std::string text = core::AscTimeText(seconds);
    return text.empty() ? "???\n" : text;
}

}  // namespace client
