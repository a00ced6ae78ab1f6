/*
 * Reads one mesh block into a record, a line at a time, until "endmesh" or the end of the source.
 * Each line is cut into pieces, and each piece is stripped of line end and comment, split into a
 * command word and argument text, and looked up in the table for the block's kind. The handler
 * found there pulls its values out of the text through the key functions and stores what it keeps
 * in the record. A failed command is remembered while reading goes on, so the source is left after
 * the block and the record may hold the values of the commands that succeeded.
 */
#include "client/scene/MeshBlockReader.h"

#include <array>
#include <charconv>
#include <cmath>

#include "client/scene/SceneLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

namespace {

using Handler = bool (*)(AnimMeshConfig& record, std::string_view args);

// One row of a command table. takesArguments is checked before the handler runs, so a handler with
// false there is only called with empty text.
struct BlockCommand {
    std::string_view word;
    Handler handler;
    bool endsBlock;
    bool takesArguments;
};

// Folds only the letters A to Z, so the result does not depend on the locale. It serves the values
// of billboard and mat_set; command words and keys are matched with their case.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The value text of a key: after the next ':' that follows the key's first
// occurrence, past blanks and tabs.
std::optional<std::string_view> KeyValue(std::string_view args, std::string_view key) {
    // The key is searched as plain text, not as a whole word, so the name of a new key should not
    // occur inside text that can stand before it.
    const std::size_t at = args.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t colon = args.find(':', at + key.size());
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = args.substr(colon + 1);
    const std::size_t start = value.find_first_not_of(" \t");
    // A key with nothing after its colon gives an empty view rather than no value, which is why
    // callers test for empty before they look at the first character.
    return start == std::string_view::npos ? std::string_view{} : value.substr(start);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool LodCommand(AnimMeshConfig& record, std::string_view args) {
    const auto minDist = MeshBlockReader::NumberKey(args, "min_dist");
    const auto level = MeshBlockReader::WholeKey(args, "level");
    const auto mesh = MeshBlockReader::QuotedKey(args, "mesh");
    // The three required keys are checked before SetLevel is called, so a line lacking one leaves
    // the record unchanged.
    if (!minDist || !level || !mesh) {
        return false;
    }
    const std::string texpath =
        MeshBlockReader::QuotedKey(args, "texpath").value_or(MeshBlockReader::kStaticTexPath);
    const auto billboard = MeshBlockReader::QuotedKey(args, "billboard");
    const auto matSet = MeshBlockReader::QuotedKey(args, "mat_set");
    // An optional number that is present but malformed falls back to its default just like a
    // missing one. A missing mat_set or billboard gives 0 without the log entry that an unknown
    // word causes.
    return record.SetLevel(
        *level, *mesh, texpath, *minDist, matSet ? MeshBlockReader::MaterialSet(*matSet) : 0,
        MeshBlockReader::NumberKey(args, "bump_offset").value_or(0.0f),
        MeshBlockReader::NumberKey(args, "bump_scale").value_or(AnimMeshConfig::kDefaultBumpScale),
        billboard ? MeshBlockReader::BillboardMode(*billboard) : 0);
}

bool FriendlyCommand(AnimMeshConfig& record, std::string_view args) {
    const auto name = MeshBlockReader::QuotedKey(args, "name");
    if (!name) {
        return false;
    }
    record.friendly = *name;
    return true;
}

bool AnimCommand(AnimMeshConfig& record, std::string_view args) {
    const auto mesh = MeshBlockReader::QuotedKey(args, "mesh");
    if (!mesh) {
        return false;
    }
    const std::string texpath =
        MeshBlockReader::QuotedKey(args, "texpath").value_or(MeshBlockReader::kAnimTexPath);
    // An animated mesh has no level or distance keys: each anim line sets level 0 from distance 0.
    return record.SetLevel(0, *mesh, texpath, 0.0f, 0, 0.0f, 0.0f, 0);
}

// Read for its form only; nothing of it is kept.
bool MaterialCommand(AnimMeshConfig&, std::string_view args) {
    return MeshBlockReader::WholeKey(args, "lod").has_value() &&
           MeshBlockReader::WholeKey(args, "subset").has_value() &&
           MeshBlockReader::QuotedKey(args, "effect").has_value();
}

bool EndCommand(AnimMeshConfig&, std::string_view) {
    return true;
}

constexpr std::array kStaticCommands = {
    BlockCommand{"lod", &LodCommand, false, true},
    BlockCommand{"friendly", &FriendlyCommand, false, true},
    BlockCommand{"endmesh", &EndCommand, true, false},
};

constexpr std::array kAnimatedCommands = {
    BlockCommand{"anim", &AnimCommand, false, true},
    BlockCommand{"friendly", &FriendlyCommand, false, true},
    BlockCommand{"material", &MaterialCommand, false, true},
    BlockCommand{"endmesh", &EndCommand, true, false},
};

const BlockCommand* FindCommand(std::string_view word, MeshBlockReader::Kind kind) {
    // The lambda is generic because the two tables differ in length and so in type. The returned
    // pointer stays valid, as the tables live as long as the program.
    auto find = [word](const auto& table) -> const BlockCommand* {
        for (const BlockCommand& row : table) {
            if (row.word == word) {
                return &row;
            }
        }
        return nullptr;
    };
    return kind == MeshBlockReader::Kind::Static ? find(kStaticCommands) : find(kAnimatedCommands);
}

// Failed lets the block go on and spoils its final result; End and FailedEnd stop the reading.
// Skipped is a blank or comment line and counts as neither success nor failure.
enum class LineResult { Skipped, Good, Failed, End, FailedEnd };

// One line (piece) of a block.
LineResult HandleLine(std::string_view line, AnimMeshConfig& record, MeshBlockReader::Kind kind) {
    const std::uint32_t failCode =
        kind == MeshBlockReader::Kind::Static ? scenelog::kStaticCommand : scenelog::kAnimCommand;
    // The line feed goes first, so that a carriage return before it becomes the last character and
    // the next step can find it.
    if (const std::size_t feed = line.find('\n'); feed != std::string_view::npos) {
        line = line.substr(0, feed);
    }
    // A CRLF file read as bytes: its carriage return is part of the line end.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Only the first '/' can start a comment, so a path's "//" does not.
    if (const std::size_t slash = line.find('/');
        slash != std::string_view::npos && slash + 1 < line.size() && line[slash + 1] == '/') {
        line = line.substr(0, slash);
    }
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return LineResult::Skipped;
    }
    line = line.substr(start);
    std::size_t separator = line.find(' ');
    if (separator == std::string_view::npos) {
        separator = line.find('\t');
    }
    // Without a separator the position is npos, and substr then takes the whole rest of the line
    // as the word.
    const std::string_view word = line.substr(0, separator);
    const bool hasArguments = separator != std::string_view::npos;
    const std::string_view args = hasArguments ? line.substr(separator + 1) : std::string_view{};
    const BlockCommand* command = FindCommand(word, kind);
    if (command == nullptr) {
        // The word is a view into the line with no terminating zero, so its length is passed along
        // with the pointer.
        core::ClientMessageLog::Log(core::TheLog(), failCode, 0, "unknown mesh command '%.*s'",
                                    static_cast<int>(word.size()), word.data());
        return LineResult::Failed;
    }
    // A separator alone counts as having arguments, even if nothing follows it. On a mismatch the
    // handler is not called.
    const bool good = hasArguments == command->takesArguments && command->handler(record, args);
    if (!good) {
        core::ClientMessageLog::Log(core::TheLog(), failCode, 0, "mesh command '%.*s' failed",
                                    static_cast<int>(word.size()), word.data());
    }
    if (command->endsBlock) {
        return good ? LineResult::End : LineResult::FailedEnd;
    }
    return good ? LineResult::Good : LineResult::Failed;
}

}  // namespace

bool MeshBlockReader::ReadBlock(AssetLineSource& source, AnimMeshConfig& record, Kind kind) {
    bool failed = false;
    std::string line;
    while (source.NextLine(line)) {
        std::size_t offset = 0;
        // The body runs at least once, so an empty line also reaches HandleLine and is skipped
        // there. A line of 300 characters gives pieces of 255 and 45, and the second is read as a
        // command line of its own.
        do {
            const std::string_view piece = std::string_view(line).substr(offset, kPiece);
            switch (HandleLine(piece, record, kind)) {
                case LineResult::Failed:
                    failed = true;
                    break;
                case LineResult::FailedEnd:
                    return false;
                case LineResult::End:
                    return !failed;
                case LineResult::Skipped:
                case LineResult::Good:
                    break;
            }
            offset += kPiece;
        } while (offset < line.size());
    }
    // A source that ends without "endmesh" is accepted if no command failed.
    return !failed;
}

std::optional<float> MeshBlockReader::NumberKey(std::string_view args, std::string_view key) {
    const auto value = KeyValue(args, key);
    // The first character must be a digit or a point, which rules out signs and words such as
    // "inf" that from_chars could otherwise accept.
    if (!value || value->empty() || !(IsDigit(value->front()) || value->front() == '.')) {
        return std::nullopt;
    }
    float number = 0.0f;
    // Reads the longest number at the front and ignores the rest, so "12.5 level:2" gives 12.5 and
    // "1e3" gives 1000.
    const auto [end, error] =
        std::from_chars(value->data(), value->data() + value->size(), number, std::chars_format::general);
    if (error != std::errc{} || !std::isfinite(number)) {
        // A bare "." or a number beyond float range.
        return std::nullopt;
    }
    return number;
}

std::optional<std::int32_t> MeshBlockReader::WholeKey(std::string_view args, std::string_view key) {
    const auto value = KeyValue(args, key);
    if (!value || value->empty() || !IsDigit(value->front())) {
        return std::nullopt;
    }
    std::int32_t number = 0;
    // Stops at the first character that is not a digit, so "2.7" gives 2. A value beyond 32 bits,
    // such as 3000000000, is an error and gives nothing.
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    if (error != std::errc{}) {
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> MeshBlockReader::QuotedKey(std::string_view args, std::string_view key) {
    const std::size_t at = args.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t colon = args.find(':', at + key.size());
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t open = args.find('"', colon + 1);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = args.find('"', open + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // Returns a copy, which stays valid after the line buffer is reused. Two quotes with nothing
    // between them give an empty string, which still counts as present.
    return std::string(args.substr(open + 1, close - open - 1));
}

std::int32_t MeshBlockReader::BillboardMode(std::string_view value) {
    constexpr std::array<std::pair<std::string_view, std::int32_t>, 3> kModes = {
        {{"none", 0}, {"z", 1}, {"all", 2}}};
    for (const auto& [name, mode] : kModes) {
        if (EqualNoCase(value, name)) {
            return mode;
        }
    }
    core::ClientMessageLog::Log(core::TheLog(), scenelog::kBillboardUnknown, 0, "unknown billboard '%.*s'",
                                static_cast<int>(value.size()), value.data());
    return 0;
}

std::int32_t MeshBlockReader::MaterialSet(std::string_view value) {
    // The position in this list is the number returned, "land" being 1 and "bump" 4, so reordering
    // or inserting names changes the meaning of existing files. An unknown name ends up with the
    // same 0 as "object".
    constexpr std::array<std::string_view, 7> kSets = {"object", "land",       "no_zb_tex", "no_zb_tex_alpha",
                                                       "bump",   "bump_alpha", "selection"};
    for (std::size_t i = 0; i < kSets.size(); ++i) {
        if (EqualNoCase(value, kSets[i])) {
            return static_cast<std::int32_t>(i);
        }
    }
    core::ClientMessageLog::Log(core::TheLog(), scenelog::kMatSetUnknown, 0, "unknown mat_set '%.*s'",
                                static_cast<int>(value.size()), value.data());
    return 0;
}

}  // namespace client
