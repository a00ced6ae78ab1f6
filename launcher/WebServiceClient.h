#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/AccountRecords.h"
#include "platform/net/HttpClient.h"

namespace launcher {

class LauncherSettings;

// Where the account web service is and how to reach it.
struct WebServiceConfig {
    // The service's base address, e.g. "https://accounts.example.com"
    // (LauncherSettings::AccountServiceAddress). Plain http only to loopback.
    std::string serviceAddress;
    // SkuAffiliateCode, sent with a new account.
    std::string affiliateCode;
    platform::HttpOptions http = DefaultHttpOptions();

    static platform::HttpOptions DefaultHttpOptions();
    // The address and the affiliate code from the settings key.
    static WebServiceConfig FromSettings(const LauncherSettings& settings);
};

// Receives each entry for the launcher log (one call per entry).
using WebLogSink = std::function<void(std::string_view entry)>;

// The launcher's client of the account web service: one HTTP GET per action
// whose reply page carries "##START##" CR LF body CR LF "##END##". One action
// runs at a time, on the calling thread, and blocks until it has finished.
// Every action returns true with an empty error text, or false with
// "Network problem", "Bad syntax" or the service's own message.
class WebServiceClient {
public:
    static constexpr std::size_t kReplyBufferSize = 100000;
    static constexpr std::string_view kAgentName = "Kesk Launcher";
    static constexpr std::string_view kRequestPath = "/orvandel/request.aspx";
    static constexpr std::string_view kNetworkProblem = "Network problem";
    static constexpr std::string_view kBadSyntax = "Bad syntax";

    // One request: the action and its parameters, values already encoded.
    struct Request {
        std::string action;
        std::vector<std::pair<std::string, std::string>> parameters;
        // The reply carries personal data: logged by action and result only.
        bool privateReply = false;
    };

    explicit WebServiceClient(WebServiceConfig config, WebLogSink log = {});

    bool WebRegisterPlayer(const PlayerRecord& record, std::string& cid, std::string& error);
    // On success the ten returned fields are written into the record.
    bool WebGetPlayerDetails(PlayerRecord& record, std::string& error);
    bool WebSetPlayerDetails(const PlayerRecord& record, std::string& error);
    bool WebSetPlayerLanguage(const PlayerRecord& record, std::int32_t languageSlot, std::string& error);
    // The list is emptied first; games read before a bad one stay in it.
    bool WebGetGames(const PlayerRecord& record, std::vector<GameRecord>& games, std::string& error);
    bool WebJoinGame(const PlayerRecord& record, std::string& error);
    bool WebLeaveGame(const PlayerRecord& record, std::string& error);

    static PlayerRecord UrlEncodePlayerRecord(const PlayerRecord& record);
    // The address the request goes to.
    std::string RequestAddress(const Request& request) const;
    // The request as the log shows it: password, newPw and hpw written empty.
    std::string LoggedRequest(const Request& request) const;
    // Fetches the reply page; false (and a log line naming the failed step) on a failed exchange.
    bool HttpGetRequest(const Request& request);
    bool ParseWebReply(const Request& request, std::string& error);
    // key + "=" at the start of the current fields or right after a '|'.
    bool GetReplyField(std::string_view key, std::string& value) const;

    const std::string& ReplyPage() const { return replyPage_; }
    const std::string& ReplyFields() const { return replyFields_; }

private:
    // ParseWebReply, then the reply fields become the current fields.
    bool Exchange(const Request& request, std::string& error);
    // Looks each key up in order; false at the first missing one.
    bool ReadFields(const std::vector<std::pair<std::string_view, std::string*>>& fields);
    void LogPrivateResult(const Request& request, bool ok, const std::string& error);
    void Log(std::string_view entry) const;

    WebServiceConfig config_;
    WebLogSink log_;
    std::string replyPage_;
    std::string replyFields_;
    std::string currentFields_;
};

}  // namespace launcher
