/*
 * Plays the account web service over plain HTTP on the loopback address. Start opens the listening
 * socket and a thread running Serve, which passes one connection at a time to HandleConnection;
 * that reads the request head, lets Answer pick a fault or run the action through Act, and sends
 * the page back. Callers on other threads set up players, games and faults meanwhile, so this data
 * is guarded by mutex_, while stop_ is an atomic flag polled in short slices. Stop must finish
 * before the object's data goes away, and the destructor sees to that.
 */
#include "tests/peers/account_service/AccountServicePeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "core/Md5.h"
#include "tests/peers/account_service/AccountServiceWire.h"

namespace peers {
namespace {

// Upper bound on one wait, and so roughly how long a waiting thread takes to notice stop_.
constexpr int kPollSliceMs = 50;
// Budget of idle waiting for one request head: 5000 / 50 = 100 slices without data.
constexpr int kRequestTimeoutMs = 5000;

using Query = std::map<std::string, std::string>;

// Folds A to Z alone, whatever the locale: 'A' (65) becomes 'a' (97), and bytes above 127 pass
// unchanged. Registration compares empire names through it.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

std::string Word(bool value) {
    return value ? "True" : "False";
}

// The announced length is separate from the page so that a cut page can still claim its full size.
// A status other than 200 or 404 gets the reason text of a 500.
std::string HttpResponse(int status, const std::string& page, std::size_t announced) {
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    head += "Content-Type: text/html\r\n";
    head += "Content-Length: " + std::to_string(announced) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head + page;
}

// Null means the key is absent; a key with an empty value gives a pointer to an empty string. The
// pointer is good as long as the query lives.
const std::string* Find(const Query& query, const std::string& key) {
    const auto it = query.find(key);
    return it == query.end() ? nullptr : &it->second;
}

}  // namespace

// Body and Page have no name here. An unknown name returns false and leaves fault as it was.
bool ParseAccountFault(const std::string& name, AccountFault& fault) {
    static const std::map<std::string, AccountFault> kNames = {
        {"none", AccountFault::None},
        {"failure", AccountFault::Failure},
        {"no-markers", AccountFault::NoMarkers},
        {"half-page", AccountFault::HalfPage},
        {"slow", AccountFault::Slow},
        {"http-error", AccountFault::HttpError},
    };
    const auto it = kNames.find(name);
    if (it == kNames.end()) {
        return false;
    }
    fault = it->second;
    return true;
}

AccountServicePeer::AccountServicePeer() = default;

AccountServicePeer::~AccountServicePeer() {
    Stop();
}

// Turns 16 digest bytes into 32 digits. The zero padding matters: byte 10 must become "0a", or the
// text would be too short to match a client's hpw.
std::string AccountServicePeer::Digest(const std::string& text) {
    core::MD5State state;
    core::MD5Init(state);
    core::MD5Update(state, text.data(), text.size());
    std::uint8_t digest[16];
    core::MD5Final(digest, state);
    std::string hex;
    // Two digits and the terminating zero that snprintf writes.
    char pair[3];
    for (std::uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// Call it on a stopped peer: assigning to thread_ while it still holds a running thread would end
// the program. On failure listen_ is -1 again, so a later Stop has nothing to close.
bool AccountServicePeer::Start(std::uint16_t port) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) {
        return false;
    }
    // Lets a fixed port be bound again soon after an earlier run, while old connections still
    // linger in the kernel.
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // After listen, getsockname overwrites address with the bound one, which is how port 0 turns
    // into the real port number.
    socklen_t length = sizeof address;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_, 16) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listen_);
        listen_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    // Cleared before the thread starts; otherwise Serve would leave at once after an earlier Stop.
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// The thread is joined before the socket is closed, so Serve cannot poll a closed or reused
// descriptor. A second call finds nothing to join or close and does no harm. Must not run on the
// serving thread, which cannot join itself.
void AccountServicePeer::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listen_ >= 0) {
        ::close(listen_);
        listen_ = -1;
    }
}

std::string AccountServicePeer::BaseAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// A player whose number is already present replaces the stored one. Text that is not a number
// reads as 0 and leaves the counter alone.
std::string AccountServicePeer::AddPlayer(AccountPlayer player) {
    std::lock_guard guard(mutex_);
    if (player.cid.empty()) {
        player.cid = NewCid();
    } else {
        // Numbers handed out later stay above every one given.
        const std::int64_t given = std::strtoll(player.cid.c_str(), nullptr, 10);
        // Given "1000500" while nextCid_ is 1000001, the counter moves to 1000501. The largest
        // value is left out because adding 1 to it would overflow.
        if (given >= nextCid_ && given < std::numeric_limits<std::int64_t>::max()) {
            nextCid_ = given + 1;
        }
    }
    // Players joining later get numbers of their own in these games.
    for (const auto& [gid, pid] : player.pids) {
        const std::int64_t given = std::strtoll(pid.c_str(), nullptr, 10);
        // nextPid_ holds the last number handed out, not the next. A given "7" sets it to 7, so
        // the next player to join gets 8. The range tests come first, so a rejected number creates
        // no entry.
        if (given > 0 && given < std::numeric_limits<std::int32_t>::max() && given > nextPid_[gid]) {
            nextPid_[gid] = static_cast<std::int32_t>(given);
        }
    }
    // Copied before the move below, which may leave player.cid empty.
    std::string cid = player.cid;
    players_[cid] = std::move(player);
    return cid;
}

// Skips numbers already used as keys, then moves the counter past the result, so a second call
// gives another number even if the first was not stored yet. The first number from a fresh peer is
// 1000001.
std::string AccountServicePeer::NewCid() {
    while (players_.count(std::to_string(nextCid_)) != 0) {
        ++nextCid_;
    }
    return std::to_string(nextCid_++);
}

// The function is called on the serving thread with mutex_ held, so it must not call back into
// members that take the lock, or it will deadlock.
void AccountServicePeer::SetLog(std::function<void(const std::string&)> log) {
    std::lock_guard guard(mutex_);
    log_ = std::move(log);
}

void AccountServicePeer::AddGame(AccountGame game) {
    std::lock_guard guard(mutex_);
    games_.push_back(std::move(game));
}

// Hands out a copy, so the caller holds a snapshot that later requests do not change.
std::optional<AccountPlayer> AccountServicePeer::Player(const std::string& cid) const {
    std::lock_guard guard(mutex_);
    const auto it = players_.find(cid);
    return it == players_.end() ? std::nullopt : std::optional<AccountPlayer>(it->second);
}

void AccountServicePeer::QueueFault(AccountFaultSpec fault) {
    std::lock_guard guard(mutex_);
    faults_.push_back(std::move(fault));
}

// Stays in force until replaced; a spec of kind None turns it off.
void AccountServicePeer::SetStandingFault(AccountFaultSpec fault) {
    std::lock_guard guard(mutex_);
    standingFault_ = std::move(fault);
}

std::vector<std::string> AccountServicePeer::RequestTargets() const {
    std::lock_guard guard(mutex_);
    return targets_;
}

// Connections are handled in turn, so a slow reply holds up the next client, which waits in the
// listen backlog.
void AccountServicePeer::Serve() {
    while (!stop_) {
        pollfd entry{listen_, POLLIN, 0};
        // Timeouts and poll errors both lead back to the stop_ check.
        if (::poll(&entry, 1, kPollSliceMs) <= 0) {
            continue;
        }
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        HandleConnection(fd);
        ::close(fd);
    }
}

// One send may take just part of the bytes, so the loop goes on from where it stopped. False means
// the client can no longer be written to.
bool AccountServicePeer::SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Without MSG_NOSIGNAL, a client that has already closed would raise SIGPIPE and by
        // default end the whole test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Sleeps in slices so that Stop need not wait out a long delay. Returns false when stopped early;
// the last slice may overrun the delay by about 50 ms.
bool AccountServicePeer::SleepUnlessStopped(std::chrono::milliseconds delay) {
    const auto until = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < until) {
        if (stop_) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
    }
    return true;
}

void AccountServicePeer::HandleConnection(int fd) {
    // The request head, bounded in size and time.
    std::string head;
    // Adds up idle slices over the whole head and is not reset when bytes arrive.
    int waitedMs = 0;
    while (head.find("\r\n\r\n") == std::string::npos) {
        // Giving up closes the connection without a reply. The size is tested before each read, so
        // head can reach 16384 + 4096 bytes before this stops it.
        if (stop_ || waitedMs >= kRequestTimeoutMs || head.size() > kMaxRequestBytes) {
            return;
        }
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, kPollSliceMs) <= 0) {
            waitedMs += kPollSliceMs;
            continue;
        }
        char buffer[4096];
        // Zero means the client closed before its head was complete.
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    // For "GET /orvandel/request.aspx?action=getGames HTTP/1.1" the blanks are at 3 and 42, so the
    // target is the 38 characters from position 4.
    const std::size_t firstBlank = line.find(' ');
    const std::size_t secondBlank = line.find(' ', firstBlank + 1);
    if (firstBlank == std::string::npos || secondBlank == std::string::npos ||
        line.substr(0, firstBlank) != "GET") {
        const std::string page = "<html><body>Bad request</body></html>\r\n";
        SendAll(fd, HttpResponse(404, page, page.size()));
        return;
    }
    // Bytes after the request line have no effect on the answer.
    const Reply reply = Answer(line.substr(firstBlank + 1, secondBlank - firstBlank - 1));
    if (reply.half) {
        // A 200-byte page is announced as 200 but sent as 100 bytes; the close that follows leaves
        // the client short.
        SendAll(fd,
                HttpResponse(reply.status, reply.page.substr(0, reply.page.size() / 2), reply.page.size()));
        return;
    }
    SendAll(fd, HttpResponse(reply.status, reply.page, reply.page.size()));
}

// Picks the fault first and looks at the target second. Failure, NoMarkers, HttpError, Body and
// Page return before the action runs, so they change no player. Slow and HalfPage let it run, so a
// join behind a half page has taken effect although the client cannot read the full answer.
AccountServicePeer::Reply AccountServicePeer::Answer(const std::string& target) {
    AccountFaultSpec fault;
    {
        std::lock_guard guard(mutex_);
        // Recorded before the fault is chosen, so failed requests and unknown paths show up in
        // RequestTargets too.
        targets_.push_back(target);
        // A queued fault is used up by whichever request comes next and takes precedence over the
        // standing one.
        if (!faults_.empty()) {
            fault = faults_.front();
            faults_.pop_front();
        } else {
            fault = standingFault_;
        }
    }
    switch (fault.kind) {
        case AccountFault::Failure:
            return {200, ReplyPage(FailureBody(fault.text))};
        case AccountFault::NoMarkers:
            return {200, "<html><body>The service is down for maintenance.</body></html>\r\n"};
        case AccountFault::HttpError:
            return {500, "<html><body><h1>500 Internal Server Error</h1></body></html>\r\n"};
        case AccountFault::Body:
            return {200, ReplyPage(fault.text)};
        case AccountFault::Page:
            return {200, fault.text};
        case AccountFault::Slow:
            // The lock is not held during the wait, so other threads can still add players or read
            // state.
            if (!SleepUnlessStopped(fault.delay)) {
                return {500, {}};
            }
            break;
        case AccountFault::HalfPage:
        case AccountFault::None:
            break;
    }
    const std::size_t question = target.find('?');
    // Without a question mark the position is npos and substr yields the whole target.
    if (target.substr(0, question) != kPath) {
        return {404, "<html><body><h1>404 Not Found</h1></body></html>\r\n"};
    }
    const Query query =
        ParseQuery(question == std::string::npos ? std::string_view() : target.substr(question + 1));
    std::string body;
    {
        // Held for the whole action: Act works with pointers into players_ and reads games_.
        std::lock_guard guard(mutex_);
        body = Act(query);
    }
    return {200, ReplyPage(body), fault.kind == AccountFault::HalfPage};
}

// An empty result means success and sets player; otherwise the result is the finished refusal body
// and player stays untouched. The pointer leads into players_, so the caller must hold mutex_
// while using it.
std::string AccountServicePeer::Authenticated(const Query& query, AccountPlayer*& player) {
    const std::string* cid = Find(query, "cid");
    const std::string* hpw = Find(query, "hpw");
    if (cid == nullptr || hpw == nullptr) {
        return FailureBody("Missing parameter: cid or hpw");
    }
    const auto it = players_.find(*cid);
    if (it == players_.end()) {
        return FailureBody("Unknown player");
    }
    // The client sends the digest, not the password, and the comparison is exact, so upper-case
    // digits are refused.
    if (*hpw != Digest(it->second.password)) {
        return FailureBody("Wrong password");
    }
    player = &it->second;
    return {};
}

// Looks the action up in a table, then checks in order: known action, required parameters, player
// and password. A joinGame without gid is thus told about the missing gid even if its password is
// wrong too.
std::string AccountServicePeer::Act(const Query& query) {
    struct Action {
        // Presence is all that is checked; an empty value passes and is left to the action.
        std::vector<std::string> required;
        bool authenticated;
        std::function<std::string(const Query&, AccountPlayer*)> run;
    };
    // at() throws on a missing key, so a key read through this must be listed in the action's
    // required names.
    auto field = [&](const Query& q, const char* key) { return q.at(key); };
    const std::map<std::string, Action> actions = {
        {"registerPlayer",
         {{"name", "email", "empirename", "nickname", "address1", "address2", "address3", "postcode",
           "password", "aid"},
          false,
          [&](const Query& q, AccountPlayer*) {
              const std::string empire = field(q, "empirename");
              if (empire.empty()) {
                  return FailureBody("An empire name is required");
              }
              // Compares without regard to case, so "Nova" is refused while "NOVA" exists.
              for (const auto& [cid, other] : players_) {
                  if (Lower(other.empirename) == Lower(empire)) {
                      return FailureBody("That empire name is taken");
                  }
              }
              if (field(q, "password").size() < 4) {
                  return FailureBody("The password is too short");
              }
              AccountPlayer player;
              // Taken after the checks, so a refused registration uses up no number.
              player.cid = NewCid();
              player.password = field(q, "password");
              player.name = field(q, "name");
              player.email = field(q, "email");
              player.address1 = field(q, "address1");
              player.address2 = field(q, "address2");
              player.address3 = field(q, "address3");
              player.postcode = field(q, "postcode");
              player.empirename = empire;
              player.nickname = field(q, "nickname");
              player.aid = field(q, "aid");
              const std::string cid = player.cid;
              if (log_) {
                  log_("registered customer number " + cid + " (" + empire + ")");
              }
              players_[cid] = std::move(player);
              return SuccessBody({ReplyItem("cid", cid)});
          }}},
        {"getPlayerDetails",
         {{},
          true,
          [](const Query&, AccountPlayer* p) {
              return SuccessBody({ReplyItem("name", p->name), ReplyItem("email", p->email),
                                  ReplyItem("address1", p->address1), ReplyItem("address2", p->address2),
                                  ReplyItem("address3", p->address3), ReplyItem("postcode", p->postcode),
                                  ReplyItem("empirename", p->empirename), ReplyItem("nickname", p->nickname),
                                  ReplyItem("sku", p->sku), ReplyItem("profile", p->profile)});
          }}},
        {"setPlayerDetails",
         {{"name", "email", "address1", "address2", "address3", "postcode", "newPw", "nickname", "profile"},
          true,
          [&](const Query& q, AccountPlayer* p) {
              const std::string newPassword = field(q, "newPw");
              // Checked before the first assignment, so a refusal leaves the account wholly
              // unchanged. An empty newPw means keep the old password.
              if (!newPassword.empty() && newPassword.size() < 4) {
                  return FailureBody("The password is too short");
              }
              p->name = field(q, "name");
              p->email = field(q, "email");
              p->address1 = field(q, "address1");
              p->address2 = field(q, "address2");
              p->address3 = field(q, "address3");
              p->postcode = field(q, "postcode");
              p->nickname = field(q, "nickname");
              p->profile = field(q, "profile");
              if (!newPassword.empty()) {
                  p->password = newPassword;
              }
              return SuccessBody({});
          }}},
        {"setPlayerLanguage",
         {{"languageid"},
          true,
          [&](const Query& q, AccountPlayer* p) {
              const std::string id = field(q, "languageid");
              // Exactly one digit from 0 to 7: "3" is stored as 3, while "10" and "8" are refused.
              if (id.size() != 1 || id[0] < '0' || id[0] > '7') {
                  return FailureBody("Unknown language");
              }
              p->language = id[0] - '0';
              return SuccessBody({});
          }}},
        {"getGames",
         {{},
          true,
          [&](const Query&, AccountPlayer* p) {
              std::vector<std::string> items;
              for (const AccountGame& game : games_) {
                  const auto joined = p->pids.find(game.gid);
                  const bool isJoined = joined != p->pids.end();
                  // A set canJoinWord is sent as it stands. Otherwise the answer is True for an
                  // open game the player has not joined yet.
                  const std::string canJoin = game.canJoinWord.value_or(Word(game.open && !isJoined));
                  std::string text = "##GAME_START##";
                  // Games with visible off are listed as well, marked False. A player who has not
                  // joined gets pid 0, which fits because joinGame numbers from 1.
                  text += ReplyItem("gid", game.gid) + "|" + ReplyItem("serverId", game.serverId) + "|" +
                          ReplyItem("starts", game.starts) + "|" + ReplyItem("duration", game.duration) +
                          "|" + ReplyItem("ends", game.ends) + "|" +
                          ReplyItem("pointsAwarded", game.pointsAwarded) + "|" +
                          ReplyItem("description", game.description) + "|" +
                          ReplyItem("pid", isJoined ? joined->second : "0") + "|" +
                          ReplyItem("isJoined", Word(isJoined)) + "|" + ReplyItem("canJoin", canJoin) + "|" +
                          ReplyItem("difficulty", game.difficulty) + "|" +
                          ReplyItem("visible", Word(game.visible));
                  text += "##GAME_END##";
                  items.push_back(std::move(text));
              }
              return SuccessBody(items);
          }}},
        {"joinGame",
         {{"gid"},
          true,
          [&](const Query& q, AccountPlayer* p) {
              const std::string gid = field(q, "gid");
              const auto game = std::find_if(games_.begin(), games_.end(),
                                             [&](const AccountGame& g) { return g.gid == gid; });
              if (game == games_.end()) {
                  return FailureBody("Unknown game");
              }
              // Tested before open, so a member of a closed game hears that they have joined
              // already.
              if (p->pids.count(gid) != 0) {
                  return FailureBody("You have already joined this game");
              }
              if (!game->open) {
                  return FailureBody("This game is closed");
              }
              // The first player in a game gets 1, as a new counter starts at 0 and is raised
              // before use.
              p->pids[gid] = std::to_string(++nextPid_[gid]);
              return SuccessBody({});
          }}},
        {"leaveGame",
         {{"gid"},
          true,
          [&](const Query& q, AccountPlayer* p) {
              // The counter in nextPid_ is not lowered, so someone who leaves and joins again gets
              // a fresh number.
              if (p->pids.erase(field(q, "gid")) == 0) {
                  return FailureBody("You are not in this game");
              }
              return SuccessBody({});
          }}},
    };

    const std::string* name = Find(query, "action");
    const auto action = name == nullptr ? actions.end() : actions.find(*name);
    if (action == actions.end()) {
        return FailureBody("Unknown action");
    }
    for (const std::string& key : action->second.required) {
        if (Find(query, key) == nullptr) {
            return FailureBody("Missing parameter: " + key);
        }
    }
    // Stays null for registerPlayer, the one action without authentication, which ignores it.
    AccountPlayer* player = nullptr;
    if (action->second.authenticated) {
        if (std::string refusal = Authenticated(query, player); !refusal.empty()) {
            return refusal;
        }
    }
    return action->second.run(query, player);
}

}  // namespace peers
