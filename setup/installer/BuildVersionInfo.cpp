/*
 * Turns lines such as $Version = "1.2.3" into the fields of a BuildVersionInfo. Read takes them
 * from the file in an installation folder and Parse from a text in memory; both hand one line at a
 * time to ReadLine, which looks the key up in kKeys and sets the matching field. A bad line is
 * counted in errors_ and reading goes on, so the good lines still fill their fields while valid_
 * ends up false.
 */
#include "setup/installer/BuildVersionInfo.h"

#include <array>
#include <cstdint>

#include "core/BoundedString.h"
#include "core/LeadingInt32.h"
#include "platform/base/LineReader.h"
#include "platform/base/PathResolver.h"
#include "setup/SetupNames.h"

namespace setup {
namespace {

// A new key needs an enumerator here, a row in kKeys with the array size raised, and a case in
// ReadLine.
enum class Key {
    Version,
    Beta,
    SkuProductName,
    SkuPublisherName,
    SkuVersion,
    InstallProductName,
    InstallConfigurationFile,
    InstallPublisherName,
    LauncherConnectToChatServer,
    LauncherChatServerAddress,
    LauncherRegistrationLink,
    UpdateServerAddress,
    GameServerAddress,
    PublisherWebLink,
    SkuAffiliateCode,
    LauncherHideAutoSpecular,
    SkuSubscribeLink,
    FeedbackWebAddress,
    AccountServiceAddress,
};

struct KeyName {
    std::string_view name;
    Key key;
};

// The size is written out, so a number larger than the rows given would leave entries with an
// empty name at the end.
constexpr std::array<KeyName, 19> kKeys = {{
    {"$Version", Key::Version},
    {"$Beta", Key::Beta},
    {"$SkuProductName", Key::SkuProductName},
    {"$SkuPublisherName", Key::SkuPublisherName},
    {"$SkuVersion", Key::SkuVersion},
    {"$InstallProductName", Key::InstallProductName},
    {"$InstallConfigurationFile", Key::InstallConfigurationFile},
    {"$InstallPublisherName", Key::InstallPublisherName},
    {"$LauncherConnectToChatServer", Key::LauncherConnectToChatServer},
    {"$LauncherChatServerAddress", Key::LauncherChatServerAddress},
    {"$LauncherRegistrationLink", Key::LauncherRegistrationLink},
    {"$UpdateServerAddress", Key::UpdateServerAddress},
    {"$GameServerAddress", Key::GameServerAddress},
    {"$PublisherWebLink", Key::PublisherWebLink},
    {"$SkuAffiliateCode", Key::SkuAffiliateCode},
    {"$LauncherHideAutoSpecular", Key::LauncherHideAutoSpecular},
    {"$SkuSubscribeLink", Key::SkuSubscribeLink},
    {"$FeedbackWebAddress", Key::FeedbackWebAddress},
    {"$AccountServiceAddress", Key::AccountServiceAddress},
}};

// Keys match without regard to case. The result points into the constant table and stays valid;
// null means the key is unknown.
const KeyName* FindKey(std::string_view name) {
    for (const KeyName& key : kKeys) {
        if (platform::PathResolver::EqualsIgnoreCase(key.name, name)) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace

// Takes what lies between the first quote at or after pos and the next one, with no escapes: for
// "abc" at 0 the quotes are at 0 and 4 and three characters are copied. An empty pair of quotes
// succeeds with empty text. On failure out keeps its old content.
bool ReadQuotedValue(std::string_view line, std::size_t pos, std::string& out) {
    if (pos > line.size()) {
        return false;
    }
    const std::size_t open = line.find('"', pos);
    if (open == std::string_view::npos) {
        return false;
    }
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) {
        return false;
    }
    out.assign(line.substr(open + 1, close - open - 1));
    return true;
}

BuildVersionInfo BuildVersionInfo::Read(std::string_view folder) {
    const std::string path = platform::PathResolver::Resolve(kBuildVersionFile, folder);
    platform::LineReader reader = platform::LineReader::FromFile(path, kMaxLine);
    BuildVersionInfo info;
    // Returning here leaves opened_ unset, which tells a file that could not be read from one that
    // was read but has bad lines.
    if (path.empty() || reader.error()) {
        return info;
    }
    info.opened_ = true;
    std::string line;
    while (reader.Next(line)) {
        info.ReadLine(line);
    }
    info.valid_ = info.errors_ == 0;
    return info;
}

BuildVersionInfo BuildVersionInfo::Parse(std::string_view text) {
    platform::LineReader reader(text, kMaxLine);
    BuildVersionInfo info;
    // Text in memory counts as opened, so valid_ depends on the lines alone, as it does after a
    // successful Read.
    info.opened_ = true;
    std::string line;
    while (reader.Next(line)) {
        info.ReadLine(line);
    }
    info.valid_ = info.errors_ == 0;
    return info;
}

void BuildVersionInfo::SetVersion(std::string_view quoted) {
    char buffer[kVersionBufferSize] = {};
    // BoundedCopy is given a C string, and a string_view need not end with a NUL, hence this copy.
    const std::string source(quoted);
    core::BoundedCopy(buffer, source.c_str(), kVersionBufferSize);
    version_ = buffer;
    // The numbers are taken from the stored version_, not from the quoted text, so they agree with
    // what was kept in the buffer. "1.20.3" gives 1, then 20 from "20.3", then 3; a part that does
    // not start with a number becomes 0.
    major_ = core::LeadingInt32(version_).value_or(0);
    const std::size_t dot = version_.find('.');
    // With no dot only major_ is set, and minor_ and issue_ keep the values they had.
    if (dot == std::string::npos) {
        return;
    }
    minor_ = core::LeadingInt32(std::string_view(version_).substr(dot + 1)).value_or(0);
    const std::size_t second = version_.find('.', dot + 1);
    if (second != std::string::npos) {
        issue_ = core::LeadingInt32(std::string_view(version_).substr(second + 1)).value_or(0);
    }
}

void BuildVersionInfo::ReadLine(std::string_view line) {
    // Blank lines and lines that do not start with '$' are skipped without counting as errors.
    if (line.empty() || line.front() != '$') {
        return;
    }
    // The key ends at the first blank, and the equals sign is searched for only after it. In $Beta
    // = "beta" the blank is at 5 and the sign at 6. A line such as $Beta="beta" has no blank and
    // counts as an error, which is why a missing blank is passed on as a missing sign.
    const std::size_t blank = line.find(' ');
    const std::size_t equals = blank == std::string_view::npos ? blank : line.find('=', blank);
    if (equals == std::string_view::npos) {
        ++errors_;
        return;
    }
    const KeyName* key = FindKey(line.substr(0, blank));
    if (key == nullptr) {
        ++errors_;
        return;
    }
    std::size_t start = equals + 1;
    // start may reach the end of the line; substr then gives an empty value and ReadQuotedValue
    // finds no quote.
    while (start < line.size() && line[start] == ' ') {
        ++start;
    }
    const std::string_view value = line.substr(start);

    std::string quoted;
    // Missing quotes are not counted as an error: the text fields and the build type then keep
    // what they had, while Version sets major_ to 0.
    const bool hasQuotes = ReadQuotedValue(line, start, quoted);
    std::string* text = nullptr;
    switch (key->key) {
        case Key::Version:
            if (hasQuotes) {
                SetVersion(quoted);
            } else {
                major_ = 0;
            }
            return;
        case Key::Beta:
            if (hasQuotes) {
                // The words are compared exactly, in lower case; any other quoted text, even an
                // empty one, means a release.
                buildType_ = quoted == "beta"        ? BuildType::Beta
                             : quoted == "alpha"     ? BuildType::Alpha
                             : quoted == "prototype" ? BuildType::Prototype
                                                     : BuildType::Release;
            }
            return;
        case Key::LauncherConnectToChatServer:
            // These two switches read the bare value, not the quoted text. No number at all
            // compares unequal to 1 and so turns the switch off.
            connectToChatServer_ = core::LeadingInt32(value) == 1;
            return;
        case Key::LauncherHideAutoSpecular:
            hideAutoSpecular_ = core::LeadingInt32(value) == 1;
            return;
        case Key::SkuProductName:
            text = &skuProductName_;
            break;
        case Key::SkuPublisherName:
            text = &skuPublisherName_;
            break;
        case Key::SkuVersion:
            text = &skuVersion_;
            break;
        case Key::InstallProductName:
            text = &installProductName_;
            break;
        case Key::InstallConfigurationFile:
            text = &installConfigurationFile_;
            break;
        case Key::InstallPublisherName:
            text = &installPublisherName_;
            break;
        case Key::LauncherChatServerAddress:
            text = &chatServerAddress_;
            break;
        case Key::LauncherRegistrationLink:
            text = &registrationLink_;
            break;
        case Key::UpdateServerAddress:
            text = &updateServerAddress_;
            break;
        case Key::GameServerAddress:
            text = &gameServerAddress_;
            break;
        case Key::AccountServiceAddress:
            text = &accountServiceAddress_;
            break;
        case Key::PublisherWebLink:
            text = &publisherWebLink_;
            break;
        case Key::SkuAffiliateCode:
            text = &skuAffiliateCode_;
            break;
        case Key::SkuSubscribeLink:
            text = &skuSubscribeLink_;
            break;
        case Key::FeedbackWebAddress:
            text = &feedbackWebAddress_;
            break;
    }
    // The cases that reach this point have chosen a text field, and moving is fine because quoted
    // is not used again.
    if (hasQuotes && text != nullptr) {
        *text = std::move(quoted);
    }
}

// A release has no name and gives an empty view. The others refer to string literals, so the
// result may outlive the object.
std::string_view BuildVersionInfo::BuildTypeName() const {
    switch (buildType_) {
        case BuildType::Beta:
            return "Beta";
        case BuildType::Alpha:
            return "Alpha";
        case BuildType::Prototype:
            return "Prototype";
        case BuildType::Release:
            break;
    }
    return {};
}

// When the chat server is switched off, address is left as it was. True says only that the switch
// is on; the address may still be empty if the file gave none.
bool BuildVersionInfo::GetChatServerAddress(std::string& address) const {
    if (!connectToChatServer_) {
        return false;
    }
    address = chatServerAddress_;
    return true;
}

}  // namespace setup
