/*
 * Plays the server's part of a hunt as a small state machine: each incoming message goes through
 * Answer, which picks a reply by message type and by whether a hunt has started. OnStart sends the
 * world objects, the own agent and the packages. OnAction then changes the shot count, the rifle's
 * place and the mount's position and heading, and reports each change in records built from that
 * state. Answer, NewConnection and the getters take the mutex, while the private helpers count on
 * it being held already. The configured fault bends chosen replies along the way.
 */
#include "tests/peers/game_server/HuntingScript.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "tests/peers/game_server/ChatWire.h"
#include "tests/peers/game_server/SessionScript.h"

namespace peers {
namespace {

constexpr std::size_t kHeader = 8;
constexpr std::uint16_t kActionLength = 52;
constexpr std::uint8_t kCreate = 1;
constexpr std::uint8_t kUpdate = 0;
constexpr std::int32_t kDock = 0;
constexpr std::uint8_t kSvarBlock = 3;
constexpr std::uint8_t kConditionBlock = 1;
constexpr std::uint32_t kMobile = 0x1;
// Radians per wire unit. Headings stay below a full turn, so the scaled value fits a signed 16-bit
// angle.
constexpr float kAngleScale = 6.28318530718f / 32767.0f;
constexpr float kTwoPi = 6.28318530718f;

// Does no bounds check, so callers must have checked the size first. Widening each byte to
// unsigned before the shift keeps a top byte of 0x80 or more well defined.
std::int32_t I32At(const Bytes& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(v);
}

// Takes the bits as they came, so the result can be NaN or infinite and has to be checked before
// it enters any arithmetic.
float F32At(const Bytes& bytes, std::size_t at) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(I32At(bytes, at)));
}

Bytes Record(std::uint16_t type, const WireBytes& payload) {
    return GameMessage(type, 0, payload.bytes());
}

}  // namespace

std::optional<HuntingFault> HuntingFaultNamed(const std::string& name) {
    // Matching is exact and case-sensitive. A new fault needs a row here, or it cannot be chosen
    // by name.
    static const std::pair<const char*, HuntingFault> kNames[] = {
        {"none", HuntingFault::None},
        {"profile-failure", HuntingFault::ProfileFailure},
        {"silence", HuntingFault::Silence},
        {"unknown-agent", HuntingFault::UnknownAgent},
        {"no-file", HuntingFault::NoFile},
        {"short-record", HuntingFault::ShortRecord},
        {"over-count", HuntingFault::OverCount},
        {"past-record", HuntingFault::PastRecord},
        {"unknown-type", HuntingFault::UnknownType},
        {"early-close", HuntingFault::EarlyClose},
    };
    for (const auto& [text, fault] : kNames) {
        if (name == text) {
            return fault;
        }
    }
    return std::nullopt;
}

Bytes HuntingOwnAgent(std::int32_t rev, std::int32_t slot) {
    WireBytes payload;
    payload.i32(rev).i32(slot);
    return Record(msg::kHuntingOwnAgent, payload);
}

Bytes HuntingProfileFailure(std::int32_t code) {
    WireBytes payload;
    payload.i32(code);
    return Record(msg::kHuntingProfileFailure, payload);
}

Bytes HuntingPackage(std::int32_t rev, std::int32_t slot, std::int16_t first, std::int16_t second) {
    WireBytes payload;
    payload.i32(rev).i32(slot).u16(static_cast<std::uint16_t>(first)).u16(static_cast<std::uint16_t>(second));
    return Record(msg::kHuntingPackage, payload);
}

std::optional<HuntingActionSeen> ReadHuntingAction(const MessageSeen& message) {
    // The exact size is what makes the fixed offsets below valid; the last read ends at byte 47 of
    // 52.
    if (message.type != msg::kHuntingAction || message.bytes.size() != kActionLength ||
        !message.lengthMatches) {
        return std::nullopt;
    }
    const Bytes& b = message.bytes;
    HuntingActionSeen seen;
    seen.source = I32At(b, 8);
    seen.child = AgentSeen{I32At(b, 12), I32At(b, 16)};
    seen.sequence = static_cast<std::uint32_t>(I32At(b, 20));
    seen.action = I32At(b, 24);
    for (std::size_t i = 0; i < 3; ++i) {
        seen.direction[i] = F32At(b, 28 + 4 * i);
    }
    seen.targetSlot = F32At(b, 40);
    seen.targetCheck = F32At(b, 44);
    return seen;
}

HuntingScript::HuntingScript(Settings settings)
    : settings_(std::move(settings)), mountX_(settings_.startX), mountY_(settings_.startY) {}

std::optional<ScriptAnswer> HuntingScript::Answer(const MessageSeen& message) {
    // Held for the whole answer, so a getter never sees a half-applied action. The mutex is not
    // recursive: nothing called from here may lock it again.
    std::lock_guard lock(mutex_);
    // After an early close nothing is answered until NewConnection clears the flag.
    if (closed_) {
        return std::nullopt;
    }
    const Bytes& b = message.bytes;
    // The choice view ("/ar") is granted as the hunting view at the hunter's square.
    if (message.type == msg::kViewChange && b.size() >= 16) {
        const std::int32_t view = I32At(b, 8);
        if (view == kChoiceView) {
            ScriptAnswer answer;
            // Squares are numbered row by row: with the default settings, square (3, 4) on a grid
            // 16 wide is 4 * 16 + 3 = 67. The grant alone does not start the hunt.
            answer.messages.push_back(
                ViewChangedRecord(kHuntingView, settings_.squareY * settings_.gridWidth + settings_.squareX));
            return answer;
        }
        // Another view ends the mode; the session's script grants it.
        if (view != kHuntingView) {
            started_ = false;
        }
        return std::nullopt;
    }
    // A start is a bare header without payload. A repeated start sends everything again from the
    // current state, as only NewConnection resets shots, rifle and mount.
    if (message.type == msg::kHuntingStart && b.size() == kHeader) {
        return OnStart();
    }
    // Actions, chat and list requests count as the hunt's own only once it has started; before
    // that they are reported as not handled.
    if (!started_) {
        return std::nullopt;
    }
    if (message.type == msg::kHuntingAction) {
        if (const std::optional<HuntingActionSeen> action = ReadHuntingAction(message)) {
            return OnAction(*action);
        }
        // A malformed action is claimed with an empty answer, so it is neither acknowledged nor
        // recorded.
        return ScriptAnswer{};
    }
    if (message.type == msg::kHuntingChat) {
        const std::optional<ClientChat> chat = ReadClientChat(message);
        if (!chat || chat->wide) {
            return std::nullopt;
        }
        chats_.push_back(chat->text);
        ChatFields fields;
        fields.sender = settings_.ownPlayer;
        ScriptAnswer answer;
        answer.messages.push_back(Faulty(ChatMessage(fields, settings_.ownName, chat->text)));
        return answer;
    }
    if (message.type == msg::kListRequest) {
        std::vector<std::int32_t> players = settings_.playersOnline;
        std::optional<std::int32_t> claimed;
        if (settings_.fault == HuntingFault::OverCount) {
            // Pads with player 50 up to 33 entries, or cuts a longer list down to 33.
            players.resize(33, 50);
        } else if (settings_.fault == HuntingFault::PastRecord) {
            // With the four default players the record claims five but holds four.
            claimed = static_cast<std::int32_t>(players.size()) + 1;
        }
        ScriptAnswer answer;
        answer.messages.push_back(PlayerListRecord(0, settings_.busy, players, claimed));
        return answer;
    }
    return std::nullopt;
}

void HuntingScript::NewConnection() {
    std::lock_guard lock(mutex_);
    started_ = false;
    closed_ = false;
    shots_ = 0;
    rifleCarried_ = true;
    mountX_ = settings_.startX;
    mountY_ = settings_.startY;
    heading_ = 0.0f;
}

ScriptAnswer HuntingScript::OnStart() {
    ScriptAnswer answer;
    switch (settings_.fault) {
        case HuntingFault::Silence:
            // The hunt still counts as started, so later actions are acknowledged although the
            // start was not.
            started_ = true;
            return answer;
        case HuntingFault::EarlyClose:
            closed_ = true;
            answer.drop = true;
            return answer;
        default:
            break;
    }
    started_ = true;
    // The objects go first because the own agent and package records that follow refer to agents
    // created here.
    answer.messages = Objects();
    if (settings_.fault == HuntingFault::ProfileFailure) {
        answer.messages.push_back(HuntingProfileFailure(settings_.profileError));
        return answer;
    }
    const Settings& s = settings_;
    Bytes own = Faulty(HuntingOwnAgent(s.hunter.rev, s.hunter.slot));
    if (s.fault == HuntingFault::UnknownType) {
        // The type is the record's first two bytes, low byte first, so 0x30F7 is written as F7 30.
        // Length and payload stay as they were.
        own[0] = static_cast<std::uint8_t>(msg::kHuntingStray);
        own[1] = static_cast<std::uint8_t>(msg::kHuntingStray >> 8);
    }
    answer.messages.push_back(std::move(own));
    AgentSeen rifle = s.rifle;
    std::array<std::int16_t, 2> riflePackage = s.riflePackage;
    if (s.fault == HuntingFault::UnknownAgent) {
        // Only this local copy changes: the rifle object keeps slot 91, while its package names
        // slot 141.
        rifle.slot += 50;
    } else if (s.fault == HuntingFault::NoFile) {
        riflePackage = {99, 99};
    }
    answer.messages.push_back(
        Faulty(HuntingPackage(s.hunter.rev, s.hunter.slot, s.hunterPackage[0], s.hunterPackage[1])));
    answer.messages.push_back(
        Faulty(HuntingPackage(rifle.rev, rifle.slot, riflePackage[0], riflePackage[1])));
    answer.messages.push_back(
        Faulty(HuntingPackage(s.mount.rev, s.mount.slot, s.mountPackage[0], s.mountPackage[1])));
    return answer;
}

ScriptAnswer HuntingScript::OnAction(const HuntingActionSeen& action) {
    // Every well-formed action is recorded and acknowledged, including codes the switch below does
    // not act on.
    actions_.push_back(action);
    ScriptAnswer answer;
    answer.messages.push_back(GameMessage(msg::kHuntingAck, 0, {}));
    const Settings& s = settings_;
    // Walking moves the mount that carries the hunter, along its heading.
    const auto walk = [&](float ahead, float aside) {
        // Heading 0 faces +y and grows towards +x. From y = 86 a step forwards gives y = 88; after
        // a quarter turn the same step adds 2 to x, and a step right takes 2 from y.
        const float sinH = std::sin(heading_);
        const float cosH = std::cos(heading_);
        mountX_ += ahead * sinH + aside * cosH;
        mountY_ += ahead * cosH - aside * sinH;
        answer.messages.push_back(Mount());
    };
    switch (action.action) {
        case kForwards:
            walk(kStep, 0.0f);
            break;
        case kBackwards:
            walk(-kStep, 0.0f);
            break;
        case kLeft:
            walk(0.0f, -kStep);
            break;
        case kRight:
            walk(0.0f, kStep);
            break;
        case kYaw:
            // The limit of one turn, plus the full turn added below, keeps the sum from going
            // negative, so fmod yields a heading from 0 up to a full turn. From 0, a turn of -1.57
            // gives about 4.71. A refused turn gets only the acknowledgement.
            if (std::isfinite(action.direction[0]) && std::fabs(action.direction[0]) < kTwoPi) {
                heading_ = std::fmod(heading_ + action.direction[0] + kTwoPi, kTwoPi);
                answer.messages.push_back(Mount());
            }
            break;
        case kFire:
            // With the rifle on the mount, firing is acknowledged but changes nothing.
            if (rifleCarried_) {
                ++shots_;
                answer.messages.push_back(RifleValues());
            }
            break;
        case kReload:
            shots_ = 0;
            answer.messages.push_back(RifleValues());
            break;
        case kInventory: {
            // The rifle goes onto the mount and back into the hunter's hands,
            // whose package comes again with it.
            rifleCarried_ = !rifleCarried_;
            // The flag has been flipped by now, so it tells where the rifle is going: the first
            // use docks it to the mount, the next one to the hunter.
            const AgentSeen host = rifleCarried_ ? s.hunter : s.mount;
            answer.messages.push_back(
                DockMessage(DockFields{kDock, s.rifle.rev, s.rifle.slot, host.rev, host.slot}));
            if (rifleCarried_) {
                answer.messages.push_back(
                    HuntingPackage(s.rifle.rev, s.rifle.slot, s.riflePackage[0], s.riflePackage[1]));
            }
            break;
        }
        default:
            break;
    }
    return answer;
}

Bytes HuntingScript::Mount() const {
    const Settings& s = settings_;
    ObjectFields f;
    f.rev = s.mount.rev;
    f.slot = s.mount.slot;
    f.owner = static_cast<std::int16_t>(s.ownPlayer);
    f.operation = kUpdate;
    f.classId = s.mountClass;
    f.flags = kMobile;
    f.squareX = s.squareX;
    f.squareY = s.squareY;
    f.offsets[0] = mountX_;
    f.offsets[1] = mountY_;
    // Sailing classes take their heading through StandSailing; the others get it as a scaled
    // angle, where a quarter turn becomes 8192.
    if (Sails(f.classId)) {
        StandSailing(f, heading_);
    } else {
        f.angle = static_cast<std::int16_t>(std::lround(heading_ / kAngleScale));
    }
    return ObjectMessage(f);
}

Bytes HuntingScript::RifleValues() const {
    // The shot count travels as a float behind a one-value block header, so three shots arrive as
    // 3.0.
    return ObjectValuesMessage(settings_.rifle.rev, settings_.rifle.slot,
                               {ValueHeader(kSvarBlock, 0, 1), static_cast<float>(shots_)});
}

std::vector<Bytes> HuntingScript::Objects() const {
    const Settings& s = settings_;
    std::vector<Bytes> objects;
    // All three objects are created at the mount's current position, so a start after some walking
    // places them where the mount now stands.
    const auto place = [&](AgentSeen id, std::uint8_t classId, std::uint32_t flags) {
        ObjectFields f;
        f.rev = id.rev;
        f.slot = id.slot;
        f.owner = static_cast<std::int16_t>(s.ownPlayer);
        f.operation = kCreate;
        f.classId = classId;
        f.flags = flags;
        f.squareX = s.squareX;
        f.squareY = s.squareY;
        f.offsets[0] = mountX_;
        f.offsets[1] = mountY_;
        if (Sails(classId)) {
            StandSailing(f, heading_);
        }
        objects.push_back(ObjectMessage(f));
    };
    // The mount moves and turns as the server walks it.
    place(s.mount, s.mountClass, kMobile);
    place(s.hunter, s.hunterClass, 0);
    place(s.rifle, s.rifleClass, 0);
    // The hunter rides the mount and holds the rifle, and is in good health.
    objects.push_back(DockMessage(DockFields{kDock, s.hunter.rev, s.hunter.slot, s.mount.rev, s.mount.slot}));
    objects.push_back(DockMessage(DockFields{kDock, s.rifle.rev, s.rifle.slot, s.hunter.rev, s.hunter.slot}));
    objects.push_back(
        ObjectValuesMessage(s.hunter.rev, s.hunter.slot, {ValueHeader(kConditionBlock, 0, 1), 80.0f}));
    objects.push_back(RifleValues());
    return objects;
}

Bytes HuntingScript::Faulty(Bytes record) const {
    // Handles the short-record fault alone and passes the record through otherwise; the other
    // faults are applied where their records are built.
    return settings_.fault == HuntingFault::ShortRecord ? WithFault(std::move(record), WireFault::Short)
                                                        : record;
}

std::int32_t HuntingScript::Shots() const {
    std::lock_guard lock(mutex_);
    return shots_;
}

bool HuntingScript::RifleCarried() const {
    std::lock_guard lock(mutex_);
    return rifleCarried_;
}

std::array<float, 2> HuntingScript::MountPlace() const {
    std::lock_guard lock(mutex_);
    // Both coordinates are read under one lock, so they belong to the same step.
    return {mountX_, mountY_};
}

std::vector<HuntingActionSeen> HuntingScript::Actions() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, which the caller can go through while further actions arrive.
    return actions_;
}

std::vector<std::string> HuntingScript::Chats() const {
    std::lock_guard lock(mutex_);
    return chats_;
}

bool HuntingScript::Started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

}  // namespace peers
