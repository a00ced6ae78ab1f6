/*
 * Turns lines of the form "$Key = value" into typed settings that start from fixed defaults. Load
 * takes the text from the file at the stored path and LoadText from memory; both reset the
 * settings first and then hand the lines in turn to ReadLine. ReadLine separates key and value and
 * finds the key's id in a table, and ParseValue writes the field of that id. A faulty line is
 * logged and passed over, so it does not stop the lines after it. The getters choose a field by
 * the same ids.
 */
#include "client/hunting/ARConfigurationDepot.h"

#include <utility>

#include "client/hunting/HuntingLogCodes.h"
#include "client/hunting/HuntingText.h"
#include "core/ClientMessageLog.h"
#include "core/LeadingInt32.h"
#include "core/TextEdit.h"
#include "platform/base/LineReader.h"
#include "platform/base/PathResolver.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::TheLog;

constexpr std::size_t kMaxLine = 254;

struct Key {
    std::string_view name;
    std::int32_t id;
};

// In the order they are looked up.
constexpr Key kKeys[] = {
    {"$MeCameraOffset", ARConfigurationDepot::kMeCameraOffset},
    {"$EnableUI", ARConfigurationDepot::kEnableUI},
    {"$StandByTexture", ARConfigurationDepot::kStandByTexture},
    {"$CrossHairTexture", ARConfigurationDepot::kCrossHairTexture},
    {"$ShowCrossHairAlways", ARConfigurationDepot::kShowCrossHairAlways},
    {"$CameraOperationMode", ARConfigurationDepot::kCameraOperationMode},
};

// The match ignores case, so "$enableui" finds "$EnableUI". The result points into the static
// table and stays valid; an unknown name gives nullptr.
const Key* FindKey(std::string_view name) {
    for (const Key& key : kKeys) {
        if (platform::PathResolver::EqualsIgnoreCase(key.name, name)) {
            return &key;
        }
    }
    return nullptr;
}

// Skips spaces but not tabs. At the end of the text it returns text.size(), which substr still
// accepts and turns into an empty view.
std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    return at;
}

// GetVector and GetString return references, so their fallbacks need objects that outlive the
// call.
const ARConfigurationDepot::Vector kZeroVector{};
const std::string kEmptyString;

}  // namespace

ARConfigurationDepot::ARConfigurationDepot(std::string path) : path_(std::move(path)) {
    loaded_ = Load();
}

// Puts back the same defaults as the member initialisers, so a second load keeps nothing of the
// first. loaded_ is left alone.
void ARConfigurationDepot::Reset() {
    cameraOffset_ = {};
    enableUI_ = true;
    standByTexture_.clear();
    crossHairTexture_.clear();
    showCrossHairAlways_ = false;
    cameraOperationMode_ = 0;
    warnings_ = 0;
}

bool ARConfigurationDepot::Load() {
    Reset();
    platform::LineReader reader = platform::LineReader::FromFile(path_, kMaxLine);
    // An empty path counts as a missing file whatever the reader reports. The defaults set by
    // Reset stay in force then.
    if (path_.empty() || reader.error()) {
        return ClientMessageLog::Log(TheLog(), kLogConfigMissing, 0, "[%s]", path_.c_str());
    }
    std::string line;
    std::int32_t lines = 0;
    while (reader.Next(line)) {
        // Counted up before the call, so the line numbers in the log start at 1. Blank lines count
        // too.
        ReadLine(line, ++lines);
    }
    ClientMessageLog::Log(TheLog(), 0, 0,
                          "ARConfigurationDepot: %-ld lines, %-ld warning(s), %-ld fatal error(s) - %s",
                          static_cast<long>(lines), static_cast<long>(warnings_), 0L, "OK");
    return true;
}

bool ARConfigurationDepot::LoadText(std::string_view text) {
    Reset();
    platform::LineReader reader(text, kMaxLine);
    std::string line;
    std::int32_t lines = 0;
    while (reader.Next(line)) {
        ReadLine(line, ++lines);
    }
    loaded_ = true;
    return true;
}

// Handles one line. For "  $EnableUI = true" the key starts at 2, '=' stands at 10 within the
// rest, the value becomes "true" and the key is cut at its blank to "$EnableUI".
void ARConfigurationDepot::ReadLine(std::string_view raw, std::int32_t line) {
    std::string stripped(raw.substr(0, raw.find('\0')));
    core::StripCommentLine(stripped.data());
    // Measured anew up to the first NUL, because the comment is stripped in the buffer itself. The
    // views below point into stripped and must not outlive it.
    const std::string_view text(stripped.c_str());
    const std::size_t start = SkipBlanks(text, 0);
    if (start >= text.size()) {
        return;
    }
    std::string_view key = text.substr(start);
    std::string_view value;
    if (const std::size_t equals = key.find('='); equals != std::string_view::npos) {
        value = key.substr(SkipBlanks(key, equals + 1));
        key = key.substr(0, equals);
    }
    key = key.substr(0, key.find(' '));
    const std::string keyText(key);
    const Key* found = FindKey(key);
    if (found == nullptr) {
        ++warnings_;
        ClientMessageLog::Log(TheLog(), kLogConfigUnknownKey, 0, "[%s] at line %-ld unknown", keyText.c_str(),
                              static_cast<long>(line));
        return;
    }
    // A key without '=' ends here as well, since value was never set: "$EnableUI true" is logged
    // as having no value.
    if (value.empty()) {
        ++warnings_;
        ClientMessageLog::Log(TheLog(), kLogConfigNoValue, 0, "command [%s] at line %-ld", keyText.c_str(),
                              static_cast<long>(line));
        return;
    }
    if (!ParseValue(found->id, value)) {
        ClientMessageLog::Log(TheLog(), kLogConfigBadValue, 0, "[%s] at line %-ld", keyText.c_str(),
                              static_cast<long>(line));
    }
}

bool ARConfigurationDepot::ParseValue(std::int32_t id, std::string_view value) {
    switch (id) {
        case kMeCameraOffset: {
            std::size_t at = 0;
            // Each number after the first is looked for behind the next comma. In "1.5,2,-3" the
            // commas at 3 and 5 start the reads at 4 and 6. With "1.5,2" the first two components
            // are written before the missing comma gives false.
            for (std::size_t i = 0; i < cameraOffset_.size(); ++i) {
                if (i > 0) {
                    at = value.find(',', at);
                    if (at == std::string_view::npos) {
                        return false;
                    }
                    ++at;
                }
                const std::optional<float> number = LeadingFloat(value.substr(at));
                if (!number) {
                    return false;
                }
                cameraOffset_[i] = *number;
            }
            return true;
        }
        case kEnableUI:
        case kShowCrossHairAlways: {
            bool& field = id == kEnableUI ? enableUI_ : showCrossHairAlways_;
            // The word may stand anywhere in the value but must be in lower case; "True" fails and
            // leaves the field as it was. "true" is tested first and wins when both occur.
            if (value.find("true") != std::string_view::npos) {
                field = true;
            } else if (value.find("false") != std::string_view::npos) {
                field = false;
            } else {
                return false;
            }
            return true;
        }
        case kStandByTexture:
        case kCrossHairTexture: {
            // Takes what lies between the first two quotes and ignores the rest. A pair with
            // nothing between them sets an empty name, while a missing quote keeps the old one.
            const std::size_t open = value.find('"');
            const std::size_t close = open == std::string_view::npos ? open : value.find('"', open + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            (id == kStandByTexture ? standByTexture_ : crossHairTexture_) =
                value.substr(open + 1, close - open - 1);
            return true;
        }
        case kCameraOperationMode:
            // A value without a leading number becomes 0 and still counts as parsed, so nothing is
            // logged for it.
            cameraOperationMode_ = core::LeadingInt32(value).value_or(0);
            return true;
    }
    return false;
}

// An id that belongs to another type gets a neutral value instead of an error; the other getters
// do likewise.
const ARConfigurationDepot::Vector& ARConfigurationDepot::GetVector(std::int32_t id) const {
    return id == kMeCameraOffset ? cameraOffset_ : kZeroVector;
}

bool ARConfigurationDepot::GetBool(std::int32_t id) const {
    return id == kEnableUI ? enableUI_ : id == kShowCrossHairAlways ? showCrossHairAlways_ : false;
}

const std::string& ARConfigurationDepot::GetString(std::int32_t id) const {
    return id == kStandByTexture     ? standByTexture_
           : id == kCrossHairTexture ? crossHairTexture_
                                     : kEmptyString;
}

std::int32_t ARConfigurationDepot::GetInt(std::int32_t id) const {
    return id == kCameraOperationMode ? cameraOperationMode_ : 0;
}

}  // namespace client
