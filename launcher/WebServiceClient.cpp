/*
 * Performs the account service's actions as blocking HTTP GETs and reads the answers out of marked
 * reply pages. An action encodes its record, builds a request and passes it to Exchange, which
 * fetches the page, cuts out the body and keeps the fields after the success word. Lookups then
 * read the current fields, which the games action sets to one game after another. The page and
 * both field strings belong to the client and are shared by its actions, so a new request
 * overwrites the last page, and two threads must not use one client at the same time.
 */
#include "launcher/WebServiceClient.h"

#include <array>

#include "launcher/LauncherSettings.h"
#include "launcher/UrlCoding.h"

namespace launcher {
namespace {

constexpr std::string_view kStartMarker = "##START##";
constexpr std::string_view kEndMarker = "##END##";
// The marker and the CR LF after it.
constexpr std::size_t kBodyOffset = kStartMarker.size() + 2;
constexpr std::string_view kFailurePrefix = "result=failure|msg=";
constexpr std::string_view kSuccessPrefix = "result=success";
constexpr std::string_view kGameStart = "##GAME_START##";
constexpr std::string_view kGameEnd = "##GAME_END##";

// Parameters whose values never reach the log.
constexpr std::array<std::string_view, 3> kSecretParameters = {"password", "newPw", "hpw"};

bool IsSecretParameter(std::string_view key) {
    for (std::string_view secret : kSecretParameters) {
        if (key == secret) {
            return true;
        }
    }
    return false;
}

WebServiceClient::Request MakeRequest(std::string action,
                                      std::vector<std::pair<std::string, std::string>> parameters,
                                      bool privateReply = false) {
    return WebServiceClient::Request{std::move(action), std::move(parameters), privateReply};
}

}  // namespace

platform::HttpOptions WebServiceConfig::DefaultHttpOptions() {
    platform::HttpOptions options;
    options.agent = std::string(WebServiceClient::kAgentName);
    options.maxBytes = WebServiceClient::kReplyBufferSize;
    return options;
}

// Only the address and the affiliate code come from the settings; the HTTP options keep the
// defaults of their member initialiser.
WebServiceConfig WebServiceConfig::FromSettings(const LauncherSettings& settings) {
    WebServiceConfig config;
    config.serviceAddress = settings.AccountServiceAddress();
    config.affiliateCode = settings.SkuAffiliateCode();
    return config;
}

WebServiceClient::WebServiceClient(WebServiceConfig config, WebLogSink log)
    : config_(std::move(config)), log_(std::move(log)) {}

void WebServiceClient::Log(std::string_view entry) const {
    // A client made without a sink holds an empty function, and calling that would throw
    // std::bad_function_call.
    if (log_) {
        log_(entry);
    }
}

// Returns a copy and leaves the record itself in plain text. A field not listed here keeps its
// default in the copy, so a new one must be added before a request can send it. Encoding a copy
// again would spoil it, as '%' would become "%25".
PlayerRecord WebServiceClient::UrlEncodePlayerRecord(const PlayerRecord& record) {
    PlayerRecord encoded;
    encoded.cid = UrlEncode(record.cid);
    encoded.password = UrlEncode(record.password);
    encoded.hpw = UrlEncode(record.hpw);
    encoded.name = UrlEncode(record.name);
    encoded.email = UrlEncode(record.email);
    encoded.address1 = UrlEncode(record.address1);
    encoded.address2 = UrlEncode(record.address2);
    encoded.address3 = UrlEncode(record.address3);
    encoded.postcode = UrlEncode(record.postcode);
    encoded.empirename = UrlEncode(record.empirename);
    encoded.nickname = UrlEncode(record.nickname);
    encoded.profile = UrlEncode(record.profile);
    encoded.sku = UrlEncode(record.sku);
    encoded.gid = UrlEncode(record.gid);
    return encoded;
}

// Joins the parts exactly as given, so the values must already be encoded: a raw '&' in one would
// begin another parameter. Action "joinGame" with cid 7 and gid 3 ends in
// "?action=joinGame&cid=7&gid=3".
std::string WebServiceClient::RequestAddress(const Request& request) const {
    std::string_view base = config_.serviceAddress;
    // kRequestPath brings its own leading slash, so trailing ones are dropped first. A base made
    // only of slashes becomes empty, which also ends the loop.
    while (base.ends_with('/')) {
        base.remove_suffix(1);
    }
    std::string address(base);
    address += kRequestPath;
    address += "?action=";
    address += request.action;
    for (const auto& [key, value] : request.parameters) {
        address += '&';
        address += key;
        address += '=';
        address += value;
    }
    return address;
}

std::string WebServiceClient::LoggedRequest(const Request& request) const {
    // Blanking happens on a copy because the real request is still to be sent. The key stays
    // visible with nothing after it, as in "&hpw=&gid=3".
    Request shown = request;
    for (auto& [key, value] : shown.parameters) {
        if (IsSecretParameter(key)) {
            value.clear();
        }
    }
    return RequestAddress(shown);
}

bool WebServiceClient::HttpGetRequest(const Request& request) {
    Log("Command:\n'" + LoggedRequest(request) + "'\n");
    // Cleared before the fetch, so that after a failure ReplyPage is empty and does not show the
    // page of an earlier request.
    replyPage_.clear();
    platform::HttpResult result = platform::HttpClient::Get(RequestAddress(request), config_.http);
    switch (result.failedStep) {
        case platform::HttpStep::Open:
            Log("InternetOpen() failed");
            return false;
        case platform::HttpStep::OpenUrl:
            Log("InternetOpenUrl() failed");
            return false;
        case platform::HttpStep::Read:
            Log("InternetReadFile() failed");
            return false;
        case platform::HttpStep::None:
            break;
    }
    replyPage_ = std::move(result.body);
    // A private page is held back here; the actions that ask for one log their outcome through
    // LogPrivateResult instead.
    if (!request.privateReply) {
        Log("Reply:\n'" + replyPage_ + "'\n");
    }
    return true;
}

// Leaves the text after the success word in replyFields_. On failure that string is empty and
// error says why, but currentFields_ is not touched, so GetReplyField would still see the fields
// of an earlier request.
bool WebServiceClient::ParseWebReply(const Request& request, std::string& error) {
    replyFields_.clear();
    if (!HttpGetRequest(request)) {
        error = kNetworkProblem;
        return false;
    }
    // Set ahead of the checks, so the early returns below report bad syntax without naming it;
    // only the service's own message or a success replaces it.
    error = kBadSyntax;
    const std::size_t start = replyPage_.find(kStartMarker);
    if (start == std::string::npos) {
        Log("Unable to find start marker");
        return false;
    }
    const std::size_t bodyStart = start + kBodyOffset;
    const std::size_t end = replyPage_.find(kEndMarker);
    // The CR LF before the end marker takes two bytes. With the start marker at 0, bodyStart is 9
    // + 2 = 11 and an empty body puts the end marker at 13; at 12 the length computed below would
    // wrap around to a huge number. An end marker ahead of the start marker is refused by the same
    // test.
    if (end == std::string::npos || end < bodyStart + 2) {
        Log("Unable to find end marker");
        return false;
    }
    const std::string_view body = std::string_view(replyPage_).substr(bodyStart, end - 2 - bodyStart);
    if (body.starts_with(kFailurePrefix)) {
        error = UrlDecode(body.substr(kFailurePrefix.size()));
        return false;
    }
    if (!body.starts_with(kSuccessPrefix)) {
        return false;
    }
    std::string_view fields = body.substr(kSuccessPrefix.size());
    // A success without fields has no bar to remove; "result=success|cid=42" leaves "cid=42".
    if (fields.starts_with('|')) {
        fields.remove_prefix(1);
    }
    replyFields_ = fields;
    error.clear();
    return true;
}

// An absent key gives false and leaves value as it was, while an empty one such as "pid=|" is
// found and gives an empty string. If a key occurs twice, the first one counts.
bool WebServiceClient::GetReplyField(std::string_view key, std::string& value) const {
    const std::string needle = std::string(key) + "=";
    const std::string_view fields = currentFields_;
    // Only whole keys: "name=" must not match inside "empirename=".
    std::size_t at = 0;
    while (true) {
        if (fields.substr(at).starts_with(needle)) {
            break;
        }
        // Looking for "name" in "empirename=X|name=Y" fails at 0, goes on to the bar at 12 and
        // matches at 13. After a trailing bar the position equals the size, which substr still
        // accepts, and the next search ends the loop.
        at = fields.find('|', at);
        if (at == std::string_view::npos) {
            return false;
        }
        ++at;
    }
    const std::size_t valueStart = at + needle.size();
    std::size_t valueEnd = fields.find('|', valueStart);
    if (valueEnd == std::string_view::npos) {
        valueEnd = fields.size();
    }
    // Decoding comes after the split, so a "%7C" inside a value becomes a bar without ending the
    // field early.
    value = UrlDecode(fields.substr(valueStart, valueEnd - valueStart));
    return true;
}

bool WebServiceClient::Exchange(const Request& request, std::string& error) {
    if (!ParseWebReply(request, error)) {
        return false;
    }
    // A copy, because WebGetGames narrows currentFields_ to a single game while replyFields_ keeps
    // the whole reply.
    currentFields_ = replyFields_;
    return true;
}

// Values found before the missing key have already been stored, so after false the outputs may be
// partly filled.
bool WebServiceClient::ReadFields(const std::vector<std::pair<std::string_view, std::string*>>& fields) {
    for (const auto& [key, out] : fields) {
        if (!GetReplyField(key, *out)) {
            return false;
        }
    }
    return true;
}

void WebServiceClient::LogPrivateResult(const Request& request, bool ok, const std::string& error) {
    Log("Reply to " + request.action + ": " + (ok ? std::string("success") : "failure (" + error + ")") +
        "\n");
}

bool WebServiceClient::WebRegisterPlayer(const PlayerRecord& record, std::string& cid, std::string& error) {
    const PlayerRecord e = UrlEncodePlayerRecord(record);
    // The affiliate code is encoded too, so a setting cannot add parameters.
    const Request request = MakeRequest("registerPlayer",
                                        {{"name", e.name},
                                         {"email", e.email},
                                         {"empirename", e.empirename},
                                         {"nickname", e.nickname},
                                         {"address1", e.address1},
                                         {"address2", e.address2},
                                         {"address3", e.address3},
                                         {"postcode", e.postcode},
                                         {"password", e.password},
                                         {"aid", UrlEncode(config_.affiliateCode)}},
                                        true);
    bool ok = Exchange(request, error);
    if (ok) {
        std::string value;
        ok = GetReplyField("cid", value);
        if (ok) {
            // Written only once the field has been found, so a failed registration leaves the
            // caller's cid unchanged.
            cid = value;
            error.clear();
        } else {
            error = kBadSyntax;
        }
    }
    LogPrivateResult(request, ok, error);
    return ok;
}

bool WebServiceClient::WebGetPlayerDetails(PlayerRecord& record, std::string& error) {
    const PlayerRecord e = UrlEncodePlayerRecord(record);
    const Request request = MakeRequest("getPlayerDetails", {{"cid", e.cid}, {"hpw", e.hpw}}, true);
    bool ok = Exchange(request, error);
    if (ok) {
        // A reply that reports success may still lack a field, so the syntax error stands until
        // all ten have been read.
        error = kBadSyntax;
        ok = ReadFields({{"name", &record.name},
                         {"email", &record.email},
                         {"address1", &record.address1},
                         {"address2", &record.address2},
                         {"address3", &record.address3},
                         {"postcode", &record.postcode},
                         {"empirename", &record.empirename},
                         {"nickname", &record.nickname},
                         {"sku", &record.sku},
                         {"profile", &record.profile}});
        if (ok) {
            error.clear();
        }
    }
    LogPrivateResult(request, ok, error);
    return ok;
}

// The record's password travels as "newPw", one of the names in kSecretParameters; renaming the
// key here without changing that list would put the password in the log.
bool WebServiceClient::WebSetPlayerDetails(const PlayerRecord& record, std::string& error) {
    const PlayerRecord e = UrlEncodePlayerRecord(record);
    return Exchange(MakeRequest("setPlayerDetails", {{"cid", e.cid},
                                                     {"hpw", e.hpw},
                                                     {"name", e.name},
                                                     {"email", e.email},
                                                     {"address1", e.address1},
                                                     {"address2", e.address2},
                                                     {"address3", e.address3},
                                                     {"postcode", e.postcode},
                                                     {"newPw", e.password},
                                                     {"nickname", e.nickname},
                                                     {"profile", e.profile}}),
                    error);
}

bool WebServiceClient::WebSetPlayerLanguage(const PlayerRecord& record, std::int32_t languageSlot,
                                            std::string& error) {
    const PlayerRecord e = UrlEncodePlayerRecord(record);
    // The slot needs no encoding, since to_string gives only digits and perhaps a leading minus.
    return Exchange(
        MakeRequest("setPlayerLanguage",
                    {{"cid", e.cid}, {"hpw", e.hpw}, {"languageid", std::to_string(languageSlot)}}),
        error);
}

// Walks from one game marker to the next and makes the text between each pair the current fields,
// so the ordinary lookups see one game at a time. A reply with no games is a success with an empty
// list.
bool WebServiceClient::WebGetGames(const PlayerRecord& record, std::vector<GameRecord>& games,
                                   std::string& error) {
    const PlayerRecord e = UrlEncodePlayerRecord(record);
    games.clear();
    if (!Exchange(MakeRequest("getGames", {{"cid", e.cid}, {"hpw", e.hpw}}), error)) {
        return false;
    }
    const std::string fields = replyFields_;
    std::size_t from = 0;
    while (true) {
        const std::size_t start = fields.find(kGameStart, from);
        if (start == std::string::npos) {
            error.clear();
            return true;
        }
        const std::size_t recordStart = start + kGameStart.size();
        const std::size_t end = fields.find(kGameEnd, recordStart);
        // Stands for any failure within this game; the pass that finds no further start marker
        // clears it again.
        error = kBadSyntax;
        if (end == std::string::npos) {
            return false;
        }
        from = end;
        currentFields_ = fields.substr(recordStart, end - recordStart);

        GameRecord game;
        std::string points;
        std::string isJoined;
        std::string canJoin;
        std::string visible;
        // All twelve keys must be present, though their values may be empty. One missing key ends
        // the whole call with false, not just this game.
        if (!ReadFields({{"gid", &game.gid},
                         {"serverId", &game.serverId},
                         {"starts", &game.starts},
                         {"duration", &game.duration},
                         {"ends", &game.ends},
                         {"pointsAwarded", &points},
                         {"description", &game.description},
                         {"pid", &game.pid},
                         {"isJoined", &isJoined},
                         {"canJoin", &canJoin},
                         {"difficulty", &game.difficulty},
                         {"visible", &visible}})) {
            return false;
        }
        // At most ten pieces; text after a tenth comma stays in the last place.
        std::size_t place = 0;
        std::size_t pieceStart = 0;
        // For "5,3,1" the loop stores "5" and "3" in places 0 and 1, finds no further comma and
        // leaves "1" for the line after it, which fills place 2. The loop stops at kPointsPlaces -
        // 1 at the latest, which keeps a place for that last piece.
        while (place + 1 < GameRecord::kPointsPlaces) {
            const std::size_t comma = points.find(',', pieceStart);
            if (comma == std::string::npos) {
                break;
            }
            game.pointsAwarded[place++] = points.substr(pieceStart, comma - pieceStart);
            pieceStart = comma + 1;
        }
        game.pointsAwarded[place] = points.substr(pieceStart);
        // Only the exact word "True" counts; "true" or an empty value gives false.
        game.visible = visible == "True";
        game.isJoined = isJoined == "True";
        game.isDefault = false;
        const bool joinedWord = isJoined == "True";
        // Skips a game that is neither joined nor open to join, and one reported as both joined
        // and joinable. A joined game with "False" and an unjoined one with "True" are kept, as is
        // a game whose canJoin is some other word.
        if ((canJoin == "False" && !joinedWord) || (canJoin == "True" && joinedWord)) {
            continue;
        }
        games.push_back(std::move(game));
    }
}

// The record's gid selects the game. True means that the service answered with its success word;
// fields after it are not looked at.
bool WebServiceClient::WebJoinGame(const PlayerRecord& record, std::string& error) {
    const PlayerRecord e = UrlEncodePlayerRecord(record);
    return Exchange(MakeRequest("joinGame", {{"cid", e.cid}, {"hpw", e.hpw}, {"gid", e.gid}}), error);
}

// Needs the same three record values as joining. Lists filled by WebGetGames are not updated, so
// the caller has to fetch them again to see the change.
bool WebServiceClient::WebLeaveGame(const PlayerRecord& record, std::string& error) {
    const PlayerRecord e = UrlEncodePlayerRecord(record);
    return Exchange(MakeRequest("leaveGame", {{"cid", e.cid}, {"hpw", e.hpw}, {"gid", e.gid}}), error);
}

}  // namespace launcher
