/*
 * Keeps a noticeboard in memory, lists it on request and judges new posts. Answer takes the lock
 * and sorts messages: list requests are served from settings_.posts with the ages brought up to
 * date, posts go through OnPost and Judge. An accepted post joins the front of that same list and
 * raises the serial, so the next list shows both. After the early-close fault has dropped a
 * connection, the board stays mute until NewConnection is called.
 */
#include "tests/peers/game_server/NoticeboardScript.h"

namespace peers {
namespace {

constexpr std::size_t kTextUnits = 128;
constexpr std::size_t kTextOffset = 38;
constexpr std::size_t kColourOffset = 29;

}  // namespace

Bytes NoticeboardListRecord(std::uint32_t result, std::uint32_t serial, const std::vector<BoardPost>& posts,
                            BoardFault fault) {
    WireBytes payload;
    payload.u32(result).u32(serial).zeros(16);
    // Only the stated number grows; no further post is written, so a reader trusting the count
    // runs off the end of the record.
    const std::size_t count = posts.size() + (fault == BoardFault::OverCount ? 1 : 0);
    payload.u32(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < posts.size(); ++i) {
        const BoardPost& post = posts[i];
        const bool last = i + 1 == posts.size();
        payload.i32(post.author).u8(0).u8(post.colour).i32(post.ageMinutes);
        // The length counts 16-bit units, not bytes. Under PostPastRecord the last post claims 8
        // units, or 16 bytes, beyond its text; on an empty board this fault changes nothing.
        payload.u16(static_cast<std::uint16_t>(post.text.size() +
                                               (last && fault == BoardFault::PostPastRecord ? 8 : 0)));
        for (const char16_t unit : post.text) {
            payload.u16(unit);
        }
    }
    Bytes record = GameMessage(msg::kNoticeboardListReply, 0, payload.bytes());
    switch (fault) {
        case BoardFault::Short:
            return WithFault(std::move(record), WireFault::Short);
        case BoardFault::UnknownType:
            return WithFault(std::move(record), WireFault::UnknownType);
        default:
            return record;
    }
}

Bytes NoticeboardResultRecord(std::uint16_t type, std::uint32_t code) {
    WireBytes payload;
    payload.u32(code);
    return GameMessage(type, 0, payload.bytes());
}

NoticeboardScript::NoticeboardScript(Settings settings) : settings_(std::move(settings)) {}

void NoticeboardScript::NewConnection() {
    std::lock_guard lock(mutex_);
    closed_ = false;
}

std::optional<ScriptAnswer> NoticeboardScript::Answer(const MessageSeen& message) {
    if (message.type != msg::kNoticeboardList && message.type != msg::kNoticeboardPost) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    ScriptAnswer answer;
    // An empty answer means the message was the board's but gets no reply, unlike the nullopt
    // above, which disowns it.
    if (closed_ || settings_.fault == BoardFault::Silence) {
        return answer;
    }
    if (message.type == msg::kNoticeboardPost) {
        return OnPost(message);
    }
    ++listRequests_;
    // Ages are kept as of the board's start (a later post's is negative) and told as of now.
    std::vector<BoardPost> posts = settings_.posts;
    const std::int32_t running = MinutesRunning();
    for (BoardPost& post : posts) {
        post.ageMinutes += running;
    }
    answer.messages.push_back(NoticeboardListRecord(0, settings_.serial, posts, settings_.fault));
    return answer;
}

std::int32_t NoticeboardScript::MinutesRunning() const {
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - start_).count());
}

// The board's rules: the player's own gate; no empty or shouting text; at
// most a third of the posts the player's; at most three of theirs in a row.
std::uint32_t NoticeboardScript::Judge(std::int32_t rev, std::int32_t slot,
                                       const std::u16string& text) const {
    // The checks run in order and the first to fail names the code. A gateRev of -1 switches off
    // the slot check too.
    if (settings_.gateRev != -1 && (rev != settings_.gateRev || slot != settings_.gateSlot)) {
        return kNotYourGate;
    }
    if (text.empty() || text.find(u"SPAM") != std::u16string::npos) {
        return kTextRefused;
    }
    // Starts at 1 to count the post being judged.
    std::size_t own = 1;
    for (const BoardPost& post : settings_.posts) {
        own += post.author == settings_.ownPlayer ? 1 : 0;
    }
    // Boards of fewer than three posts are exempt. With five posts, one of them the player's, own
    // is 2 and 6 > 6 fails, so the post passes; with two of theirs, 9 > 6 refuses it.
    if (settings_.posts.size() >= 3 && own * 3 > settings_.posts.size() + 1) {
        return kTooManyOwn;
    }
    std::size_t inARow = 0;
    // Posts are newest first, so the run is counted from the front. The share rule above stops
    // shorter boards: three in a row make own at least 4, which passes only with 11 posts or more.
    while (inARow < settings_.posts.size() && settings_.posts[inARow].author == settings_.ownPlayer) {
        ++inARow;
    }
    return inARow >= 3 ? kTooManyInARow : kAccepted;
}

ScriptAnswer NoticeboardScript::OnPost(const MessageSeen& message) {
    ScriptAnswer answer;
    WireCursor in(message.bytes);
    in.take(8);
    const std::int32_t rev = in.i32();
    const std::int32_t slot = in.i32();
    // The reads so far end at 16; this skips 13 bytes to the colour at 29, and the next skip 8
    // more to the text at 38.
    in.take(kColourOffset - 16);
    const std::uint8_t colour = in.u8();
    in.take(kTextOffset - kColourOffset - 1);
    std::u16string text;
    bool ended = false;
    // The whole field is read even after the terminator, so a post must carry all 128 units to
    // count; units behind the first zero are dropped, and a text without one keeps all 128.
    for (std::size_t i = 0; i < kTextUnits; ++i) {
        const auto unit = static_cast<char16_t>(in.u16());
        ended = ended || unit == 0;
        if (!ended) {
            text.push_back(unit);
        }
    }
    if (in.failed()) {
        return answer;
    }
    // Comes before judging, so the dropped post leaves no code and no entry on the board.
    if (settings_.fault == BoardFault::EarlyClose) {
        closed_ = true;
        answer.drop = true;
        return answer;
    }
    const std::uint32_t code = Judge(rev, slot, text);
    codes_.push_back(code);
    answer.messages.push_back(NoticeboardResultRecord(msg::kNoticePostReply, code));
    if (code == kAccepted) {
        // The negative age cancels the time already run: a post made at minute 10 is stored as -10
        // and listed at minute 25 as 15.
        settings_.posts.insert(settings_.posts.begin(),
                               BoardPost{settings_.ownPlayer, colour, -MinutesRunning(), text});
        ++settings_.serial;
        answer.messages.push_back(GameMessage(msg::kNoticeboardChanged, 0, {}));
    }
    return answer;
}

std::vector<BoardPost> NoticeboardScript::Posts() const {
    std::lock_guard lock(mutex_);
    // The ages in this copy are the stored ones, relative to the board's start, and not those a
    // list would tell.
    return settings_.posts;
}

std::int32_t NoticeboardScript::ListRequests() const {
    std::lock_guard lock(mutex_);
    return listRequests_;
}

std::vector<std::uint32_t> NoticeboardScript::Codes() const {
    std::lock_guard lock(mutex_);
    return codes_;
}

}  // namespace peers
