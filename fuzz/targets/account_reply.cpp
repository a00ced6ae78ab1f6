// Replies of the account web service, fetched over loopback HTTP: the first
// input byte picks the action, the rest is the reply page. Whatever the page
// says, no password or digest reaches the launcher log.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/ScriptedServer.h"
#include "launcher/WebServiceClient.h"

namespace {

// This text and the next are planted in the record and later searched for verbatim in the log, so
// they must be unusual enough not to turn up there by chance.
constexpr const char* kPassword = "FUZZPASSWORDsecret";
constexpr const char* kDigest = "FUZZHPW5f4dcc3b5aa765d61d8327deb882";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string_view page = fuzz::AsText(data + 1, size - 1);
    // The length header matches the page exactly, so the HTTP framing stays well formed and the
    // fuzzed bytes arrive as the body. A one-byte input gives an empty page with length 0.
    std::string reply =
        "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(page.size()) +
        "\r\nConnection: close\r\n\r\n" + std::string(page);
    // Serves one connection, so each input performs a single action. Being declared before the
    // client, it is also destroyed after it.
    fuzz::ScriptedServer server(reply, fuzz::ScriptedServer::Start::AfterHttpRequest);

    launcher::WebServiceConfig config;
    config.serviceAddress = "http://127.0.0.1:" + std::to_string(server.port());
    config.affiliateCode = "AFF";
    config.http.connectTimeout = std::chrono::milliseconds(2000);
    config.http.totalTimeout = std::chrono::milliseconds(3000);
    // The client's log callback holds a reference to this vector, so it must be declared first to
    // outlive the client. Entries are copied because the callback receives only a view.
    std::vector<std::string> logged;
    launcher::WebServiceClient client(config,
                                      [&logged](std::string_view entry) { logged.emplace_back(entry); });

    launcher::PlayerRecord record;
    record.cid = "1234";
    record.password = kPassword;
    record.hpw = kDigest;
    record.sku = "SKU1";
    record.gid = "7";
    std::string error;
    std::string cid;
    std::vector<launcher::GameRecord> games;
    // A first byte of 7 gives 2 and registers a player; 4 or 9 falls to the default and joins a
    // game.
    switch (data[0] % 5) {
        case 0:
            (void)client.WebGetPlayerDetails(record, error);
            break;
        case 1:
            (void)client.WebGetGames(record, games, error);
            break;
        case 2:
            (void)client.WebRegisterPlayer(record, cid, error);
            break;
        case 3:
            (void)client.WebSetPlayerDetails(record, error);
            break;
        default:
            (void)client.WebJoinGame(record, error);
            break;
    }
    // The field is asked for whatever the action returned, so the lookup also runs after a failed
    // or odd reply.
    std::string field;
    (void)client.GetReplyField("cid", field);
    // If the page itself contains either text, a log entry quoting the reply would hold it without
    // the client having leaked the record. The loop then runs over an empty list and checks
    // nothing.
    bool echoed =
        page.find(kPassword) != std::string_view::npos || page.find(kDigest) != std::string_view::npos;
    for (const std::string& entry : echoed ? std::vector<std::string>{} : logged) {
        fuzz::Check(entry.find(kPassword) == std::string::npos && entry.find(kDigest) == std::string::npos,
                    "no password or digest in the launcher log");
    }
    return 0;
}
