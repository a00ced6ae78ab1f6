#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace peers {

// A player account as the service keeps it.
struct AccountPlayer {
    std::string cid;  // given by AddPlayer when empty
    std::string password;
    std::string name;
    std::string email;
    std::string address1;
    std::string address2;
    std::string address3;
    std::string postcode;
    std::string empirename;
    std::string nickname;
    std::string profile;
    std::string sku = "Standard";
    std::string aid;                          // the affiliate code it registered with
    std::int32_t language = 1;                // the last setPlayerLanguage
    std::map<std::string, std::string> pids;  // joined games: gid → the player's number there
};

struct AccountGame {
    std::string gid;
    std::string serverId;
    std::string starts;  // "DD.MM.YYYY"
    std::string duration;
    std::string ends;
    std::string pointsAwarded;  // comma-separated
    std::string description;
    std::string difficulty;
    bool visible = true;
    bool open = true;  // players may join
    // Sent as canJoin instead of "True"/"False" when set.
    std::optional<std::string> canJoinWord;
};

enum class AccountFault {
    None,
    Failure,    // "result=failure" with the fault's text as message
    NoMarkers,  // a 200 page without the reply markers
    HalfPage,   // announces the whole page, sends half of it and closes
    Slow,       // answers after the fault's delay
    HttpError,  // a 500 error page
    Body,       // the fault's text as the body between the markers
    Page,       // the fault's text as the whole page
};

// Parses the standalone program's names ("none", "failure", "no-markers",
// "half-page", "slow", "http-error").
bool ParseAccountFault(const std::string& name, AccountFault& fault);

struct AccountFaultSpec {
    AccountFaultSpec() = default;
    AccountFaultSpec(AccountFault faultKind, std::string faultText = {},
                     std::chrono::milliseconds faultDelay = std::chrono::milliseconds(3000))
        : kind(faultKind), text(std::move(faultText)), delay(faultDelay) {}

    AccountFault kind = AccountFault::None;
    std::string text;
    std::chrono::milliseconds delay{3000};
};

// The account web service on 127.0.0.1: one GET per action on
// "/orvandel/request.aspx", players and games in memory, hpw checked against
// the MD5 of the stored password. One connection at a time on its own thread.
class AccountServicePeer {
public:
    static constexpr std::string_view kPath = "/orvandel/request.aspx";
    static constexpr std::size_t kMaxRequestBytes = 16384;

    AccountServicePeer();
    ~AccountServicePeer();
    AccountServicePeer(const AccountServicePeer&) = delete;
    AccountServicePeer& operator=(const AccountServicePeer&) = delete;

    // Listens on the port (0: ephemeral). False when it cannot be bound.
    bool Start(std::uint16_t port = 0);
    void Stop();
    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string BaseAddress() const;

    // Returns the customer number (the given one, or the next free one).
    // Numbers given out later, here or to registrations, lie above every
    // number given to it.
    std::string AddPlayer(AccountPlayer player);
    // Hears one line for every account the service registers.
    void SetLog(std::function<void(const std::string&)> log);
    void AddGame(AccountGame game);
    std::optional<AccountPlayer> Player(const std::string& cid) const;

    // Faults for the next requests, one each, in order.
    void QueueFault(AccountFaultSpec fault);
    // A fault for every request without a queued one.
    void SetStandingFault(AccountFaultSpec fault);

    // The request targets ("/orvandel/request.aspx?action=...") in arrival order.
    std::vector<std::string> RequestTargets() const;

    // MD5 of a text as 32 lower-case hexadecimal digits.
    static std::string Digest(const std::string& text);

private:
    struct Reply {
        int status = 200;
        std::string page;
        bool half = false;
    };

    void Serve();
    void HandleConnection(int fd);
    Reply Answer(const std::string& target);
    std::string NewCid();                                              // mutex_ held
    std::string Act(const std::map<std::string, std::string>& query);  // mutex_ held
    std::string Authenticated(const std::map<std::string, std::string>& query, AccountPlayer*& player);
    bool SendAll(int fd, const std::string& bytes);
    bool SleepUnlessStopped(std::chrono::milliseconds delay);

    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    std::map<std::string, AccountPlayer> players_;
    std::vector<AccountGame> games_;
    std::map<std::string, std::int32_t> nextPid_;
    std::int64_t nextCid_ = 1000001;
    std::function<void(const std::string&)> log_;
    std::deque<AccountFaultSpec> faults_;
    AccountFaultSpec standingFault_;
    std::vector<std::string> targets_;
};

}  // namespace peers
