#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace setup {

// The build-version file "Assets\_build_version" as the installer reads it:
// keys compared without regard to case, unknown "$" keys are errors, and a
// file that cannot be opened leaves a valid record at its defaults.
class BuildVersionInfo {
public:
    // Lines are read in pieces of this many characters.
    static constexpr std::size_t kMaxLine = 254;
    // $Version is kept in a 63-character buffer (61 characters and the end).
    static constexpr std::int32_t kVersionBufferSize = 63;

    enum class BuildType : std::int32_t { Release = 0, Beta = 1, Alpha = 2, Prototype = 3 };

    BuildVersionInfo() = default;
    // Reads "Assets\_build_version" in the folder (empty: the current folder).
    static BuildVersionInfo Read(std::string_view folder);
    // Reads the file's text.
    static BuildVersionInfo Parse(std::string_view text);

    bool valid() const { return valid_; }
    std::int32_t errorCount() const { return errors_; }
    bool opened() const { return opened_; }

    std::int32_t versionMajor() const { return major_; }
    std::int32_t versionMinor() const { return minor_; }
    std::int32_t issue() const { return issue_; }
    BuildType buildType() const { return buildType_; }
    // "Beta", "Alpha", "Prototype", or empty for a release.
    std::string_view BuildTypeName() const;

    const std::string& versionText() const { return version_; }
    const std::string& skuProductName() const { return skuProductName_; }
    const std::string& skuPublisherName() const { return skuPublisherName_; }
    const std::string& skuVersion() const { return skuVersion_; }
    const std::string& skuAffiliateCode() const { return skuAffiliateCode_; }
    const std::string& skuSubscribeLink() const { return skuSubscribeLink_; }
    const std::string& installProductName() const { return installProductName_; }
    const std::string& installConfigurationFile() const { return installConfigurationFile_; }
    const std::string& installPublisherName() const { return installPublisherName_; }
    const std::string& launcherChatServerAddress() const { return chatServerAddress_; }
    const std::string& launcherRegistrationLink() const { return registrationLink_; }
    const std::string& updateServerAddress() const { return updateServerAddress_; }
    const std::string& gameServerAddress() const { return gameServerAddress_; }
    // The account web service; empty when the source names none.
    const std::string& accountServiceAddress() const { return accountServiceAddress_; }
    const std::string& publisherWebLink() const { return publisherWebLink_; }
    const std::string& feedbackWebAddress() const { return feedbackWebAddress_; }
    bool connectToChatServer() const { return connectToChatServer_; }
    bool hideAutoSpecular() const { return hideAutoSpecular_; }

    // False when the chat-server flag is clear; else the chat server's address.
    bool GetChatServerAddress(std::string& address) const;

private:
    void ReadLine(std::string_view line);
    void SetVersion(std::string_view quoted);

    bool valid_ = true;
    bool opened_ = false;
    std::int32_t errors_ = 0;
    std::int32_t major_ = -1;
    std::int32_t minor_ = -1;
    std::int32_t issue_ = 0;
    BuildType buildType_ = BuildType::Release;
    std::string version_;
    std::string skuProductName_;
    std::string skuPublisherName_;
    std::string skuVersion_;
    std::string skuAffiliateCode_;
    std::string skuSubscribeLink_;
    std::string installProductName_;
    std::string installConfigurationFile_;
    std::string installPublisherName_;
    std::string chatServerAddress_;
    std::string registrationLink_;
    std::string updateServerAddress_;
    std::string gameServerAddress_;
    std::string accountServiceAddress_;
    std::string publisherWebLink_;
    std::string feedbackWebAddress_;
    bool connectToChatServer_ = false;
    bool hideAutoSpecular_ = false;
};

// The text between the first and the second double quote at or after pos;
// false (out untouched) when there are not two quotes.
bool ReadQuotedValue(std::string_view line, std::size_t pos, std::string& out);

}  // namespace setup
