/*
 * Serves external applications that reach the game over a message bus. Requests enter at
 * OnRequest, which sorts them by message number; data goes back through manager_ as records or
 * blocks, while the returned number gives the outcome or a queried value. In the other direction,
 * chat lines and events are broadcast through the same manager_. What is answered depends on three
 * shared conditions: a session is attached, it is in the run state, and the player's option allows
 * external applications.
 */
#include "client/shell/ExternalAppLink.h"

#include <cctype>
#include <cstdio>

#include "client/shell/ExternalAppMessages.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NoticeQueue.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/SessionStates.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/MotionController.h"
#include "core/ClientMessageLog.h"
#include "platform/base/ByteReader.h"
#include "platform/ipc/BusConnection.h"

namespace client {

using core::ClientMessageLog;
using core::TheLog;

namespace {

inline constexpr std::uint32_t kLogExternalBadRequest = 0x4A2;
inline constexpr std::uint32_t kLogExternalBadName = 0x4A3;

// "The external application tried to connect" before the game: one notice of its kind at a time.
constexpr std::int32_t kEarlyNoticeFlags = NoticeQueue::kUniqueKind | NoticeQueue::KindFlags(1);
// Conversation tab of the applications' chat texts, and the kind word's shift.
constexpr std::int32_t kExternalChannel = 14;
constexpr std::int32_t kChannelShift = 20;
constexpr std::int32_t kWarningKind = 2;
// 0x802E and 0x802F: the revision in the low 12 bits, the slot above.
constexpr std::uint64_t kRevisionBits = 12;
constexpr std::uint64_t kRevisionMask = (1u << kRevisionBits) - 1;

// The registration's name: the title in its data block up to the first NUL.
std::string_view TitleOf(const platform::ipc::BusRequest& request) {
    // The data block need not end in a NUL, so its size bounds the view. A block that starts with
    // a NUL gives an empty name, which OnExternalRegister turns down.
    std::string_view title(reinterpret_cast<const char*>(request.data.data()), request.data.size());
    const std::size_t end = title.find('\0');
    return end == std::string_view::npos ? title : title.substr(0, end);
}

// When the agent has no known position the result is a default one, whatever the call may have
// left in the local; `known` tells the two cases apart.
TheatrePosition PositionOf(const Agent& agent, bool& known) {
    TheatrePosition position;
    known = agent.GetTheatrePosition(&position);
    return known ? position : TheatrePosition{};
}

}  // namespace

// The callback holds `this`, so the link must stay at its address as long as manager_ can print.
// Lines printed while no session is attached are dropped in Print.
ExternalAppLink::ExternalAppLink()
    : manager_([this](std::string_view text, std::int32_t kind) { Print(text, kind); }) {}

// Takes the link off the bus so that the bus keeps no pointer to a destroyed object. The bus must
// therefore outlive the link, or be detached before with AttachBus(nullptr).
ExternalAppLink::~ExternalAppLink() {
    if (bus_ != nullptr) {
        bus_->AttachLink(nullptr);
    }
}

// Link and manager must hold the same bus: the link uses it for detaching, the manager gets it for
// its own work.
void ExternalAppLink::AttachBus(ExternalAppBus* bus) {
    bus_ = bus;
    manager_.AttachBus(bus);
}

void ExternalAppLink::Stop() {
    manager_.Shutdown();
}

bool ExternalAppLink::IsLinkMessage(std::uint32_t message) {
    return IsExternalAppMessage(message) || message == kCopyDataMessage;
}

// A registration is also an ExternalQueryMsg, so without a session it gets kUnknown, not kRefused.
std::int32_t ExternalAppLink::AnswerWithoutSession(std::uint32_t message) {
    return message == ExternalQueryMsg::kType ? kUnknown : kRefused;
}

std::int32_t ExternalAppLink::OnRequest(platform::ipc::BusConnection& from,
                                        const platform::ipc::BusRequest& request) {
    // The handlers below use session_ without a test of their own, so this one has to come first.
    if (session_ == nullptr) {
        return AnswerWithoutSession(request.message);
    }
    // The connection is the registrant, requester and sender; lParam's window is never trusted.
    const std::uint64_t connection = from.id();
    switch (request.message) {
        // Queries are let through before the registration test because registering is itself a
        // query; the other messages need a registered connection.
        case ExternalQueryMsg::kType:
            return OnQuery(connection, request);
        case ExternalIslandInfoMsg::kType:
        case ExternalObjectInfoMsg::kType:
        case ExternalOwnObjectInfoMsg::kType:
        case ExternalPlayerNameMsg::kType:
            if (!IsExternalRegistered(connection)) {
                return kNotListed;
            }
            return AnswerExternalInfo(connection, request.message, request.wParam) ? kDone : kRefused;
        case kCopyDataMessage:
            if (!IsExternalRegistered(connection)) {
                return kNotListed;
            }
            return ForwardExternalText(connection, request) ? kDone : kRefused;
        default:
            return kRefused;
    }
}

// wParam picks the action: register, unregister and test have fixed numbers, and any other number
// is passed to the session as the value to look up.
std::int32_t ExternalAppLink::OnQuery(std::uint64_t connection, const platform::ipc::BusRequest& request) {
    switch (request.wParam) {
        case kRegister:
            return OnExternalRegister(connection, TitleOf(request)) ? kDone : kRefused;
        case kUnregister:
            return SwitchOn() && manager_.UnregisterConnection(connection) ? kDone : kRefused;
        case kTest:
            return IsExternalRegistered(connection) ? kRegistered : kNotRegistered;
        default:
            break;
    }
    std::int32_t value = 0;
    // The range is tested before the cast, since 2147483648 would otherwise turn into a negative
    // value number.
    if (request.wParam > static_cast<std::uint64_t>(INT32_MAX) ||
        !session_->QueryValue(static_cast<std::int32_t>(request.wParam), value)) {
        return kUnknown;
    }
    return value;
}

// Three cases: in the run state with the option on the name is checked and registered; in the run
// state with it off the player is told how to turn it on; outside the run state a notice is
// posted, whatever the option says.
bool ExternalAppLink::OnExternalRegister(std::uint64_t connection, std::string_view name) {
    if (InRun() && SwitchOn()) {
        // A name of exactly kNameLength characters is still accepted.
        if (name.empty() || name.size() > ExternalAppManager::kNameLength) {
            return ClientMessageLog::Log(TheLog(), kLogExternalBadName,
                                         static_cast<std::uint32_t>(name.size()),
                                         "registration without a usable name");
        }
        return manager_.Register(connection, name, Now());
    }
    if (InRun()) {
        Print(
            "An external application tried to connect to Ovl. This is disabled by default. Type "
            "'/external on' to allow such applications to connect.",
            kWarningKind);
        return false;
    }
    MirelUI* application = session_->Application();
    if (application != nullptr && application->Notices() != nullptr) {
        application->Notices()->PostAnsi(
            kEarlyNoticeFlags, "External app. tried to connect: Not possible until you've logged in.");
    }
    return false;
}

// Turning the option off makes a connection count as unregistered at once, without removing it
// from manager_ here. The index is only there because the lookup wants a place for it.
bool ExternalAppLink::IsExternalRegistered(std::uint64_t connection) const {
    std::int32_t index = -1;
    return SwitchOn() && manager_.FindByConnection(connection, index);
}

// Fills one record according to the message and sends it to the requester. An object, island or
// player that can't be found gives false, and nothing is sent. valueB holds the owner for objects
// and islands, and the player's own number for a name request.
bool ExternalAppLink::AnswerExternalInfo(std::uint64_t requester, std::uint32_t message,
                                         std::uint64_t value) {
    const ClientTheatre* theatre = session_->Theatre();
    if (!InRun() || theatre == nullptr) {
        return false;
    }
    ExternalInfoRecord record;
    bool known = false;
    if (message == ExternalObjectInfoMsg::kType || message == ExternalOwnObjectInfoMsg::kType) {
        // The slot must fit a signed 32-bit number before the cast below. A value of 2^43 would
        // give slot 2^31, one too many, and is refused.
        if ((value >> kRevisionBits) > static_cast<std::uint64_t>(INT32_MAX)) {
            return false;
        }
        // A value of 0x5003 splits into revision 3 and slot 5.
        const AgentId id{static_cast<std::int32_t>(value & kRevisionMask),
                         static_cast<std::int32_t>(value >> kRevisionBits)};
        Agent* agent = theatre->FindAgent(id);
        if (agent == nullptr) {
            return false;
        }
        if (message == ExternalOwnObjectInfoMsg::kType) {
            // This form answers for the player's own objects and for those with owner 0; an object
            // of another player is refused.
            if (agent->Owner() != theatre->OwnPlayer() && agent->Owner() != 0) {
                return false;
            }
            const char* className = theatre->ClassTable().GetClassName(agent->ClassId());
            // A std::string can't be assigned from a null pointer, so a class without a name gives
            // an empty text.
            record.text = className != nullptr ? className : "";
            record.kind = ExternalInfoRecord::kOwnObject;
        } else {
            // Asking for the display name also asks the server for a name not yet known.
            const char* name = agent->GetName();
            // A name that is not there yet doesn't fail the request: the record goes out with
            // "Unknown" and the other fields filled.
            const bool named = agent->NameState() == 2 && name != nullptr && name[0] != '\0';
            record.text = named ? name : "Unknown";
            record.kind = ExternalInfoRecord::kObject;
        }
        record.object = id;
        record.position = PositionOf(*agent, known);
        // The position flag is added only for a known position, so the receiver can tell a real
        // one from the default.
        record.flags = 0x13 | (known ? ExternalInfoRecord::kFlagPosition : 0);
        record.valueB = agent->Owner();
    } else if (message == ExternalIslandInfoMsg::kType) {
        // A number beyond the signed range is treated like an island that doesn't exist.
        const Island* island = value <= static_cast<std::uint64_t>(INT32_MAX)
                                   ? theatre->GetIsland(static_cast<std::int32_t>(value))
                                   : nullptr;
        if (island == nullptr) {
            return false;
        }
        record.kind = ExternalInfoRecord::kIsland;
        record.text = island->Name();
        record.valueA = static_cast<std::int32_t>(value);
        known = island->GetTheatrePosition(&record.position);
        record.flags = 0x15 | (known ? ExternalInfoRecord::kFlagPosition : 0);
        record.valueB = island->Owner();
    } else {
        // Only the player name request is left here, as OnRequest passes on just four messages.
        // The buffer is not initialised and may be read only after GetPlayerName has succeeded.
        char name[256];
        if (value > static_cast<std::uint64_t>(INT32_MAX) ||
            !theatre->GetPlayerName(static_cast<std::int32_t>(value), name, sizeof name)) {
            return false;
        }
        record.kind = ExternalInfoRecord::kPlayerName;
        record.text = name;
        record.valueB = static_cast<std::int32_t>(value);
        record.flags = 0x11;
    }
    return manager_.SendRecord(requester, record);
}

// Handles more than texts: the block's kind decides between three value requests, each answered
// with a block to the requester, and a chat text, which is shown to the player and gets no block
// back.
bool ExternalAppLink::ForwardExternalText(std::uint64_t requester, const platform::ipc::BusRequest& request) {
    if (!InRun()) {
        return false;
    }
    const std::optional<ExternalRequestBlock> block = ExternalRequestBlock::Read(request.data);
    if (!block) {
        return ClientMessageLog::Log(TheLog(), kLogExternalBadRequest,
                                     static_cast<std::uint32_t>(request.data.size()), "bad request block");
    }
    switch (block->kind) {
        case ExternalRequestBlock::Kind::IslandValue:
            return AnswerIslandValue(requester, *block);
        case ExternalRequestBlock::Kind::ObjectValue:
            return AnswerObjectValue(requester, *block);
        case ExternalRequestBlock::Kind::Relation:
            return AnswerRelation(requester, *block);
        case ExternalRequestBlock::Kind::ChatText:
            break;
    }
    // The notice comes in addition to the printed line below, not instead of it.
    if ((block->flags & ExternalRequestBlock::kNotice) != 0) {
        MirelUI* application = session_->Application();
        if (application != nullptr && application->Notices() != nullptr) {
            application->Notices()->PostAnsi(0, block->text);
        }
    }
    const bool warning =
        (block->flags & (ExternalRequestBlock::kWarning | ExternalRequestBlock::kWarningToo)) != 0;
    // The masked flag bit itself is added to the tab number, so a change to the value of kSpeak
    // also changes the tab.
    const std::int32_t channel =
        kExternalChannel + static_cast<std::int32_t>(block->flags & ExternalRequestBlock::kSpeak);
    // The tab goes above bit 20 and the warning kind below it: a warning on tab 14 gives 0xE00002.
    const auto kind = static_cast<std::uint32_t>((channel << kChannelShift) | (warning ? kWarningKind : 0));
    session_->PrintLine(block->text, -1, kind, &block->object, block->value);
    return true;
}

// Codes up to 5 read a resource into `real`; 6, 7 and the rest put the owner, the owner's relation
// or the island type into `whole`. Both go into the answer together with the code, and the one not
// used stays 0.
bool ExternalAppLink::AnswerIslandValue(std::uint64_t requester, const ExternalRequestBlock& block) {
    const ClientTheatre* theatre = session_->Theatre();
    const Island* island = theatre != nullptr ? theatre->GetIsland(block.number) : nullptr;
    if (island == nullptr) {
        return false;
    }
    float real = 0.0f;
    std::int32_t whole = 0;
    if (block.code <= 5) {
        if (!island->GetResource(static_cast<std::int32_t>(block.code), real)) {
            return false;  // not known
        }
    } else if (block.code == 6) {
        whole = island->Owner();
    } else if (block.code == 7) {
        whole = theatre->OwnerRelation(island->Owner());
    } else {
        whole = island->IslandType();
    }
    TheatrePosition position;
    island->GetTheatrePosition(&position);
    const std::uint8_t requested = theatre->SquareFlag(position.squareX, position.squareY);
    return manager_.SendBlock(requester,
                              IslandValueAnswer(block.code, real, whole, block.number, position, requested),
                              kAnswerDwData);
}

// Looks up one value of an object by its code and puts it into `real`, `whole` or `small`, leaving
// the others at 0. The answer carries all three, and the code says which one counts.
bool ExternalAppLink::AnswerObjectValue(std::uint64_t requester, const ExternalRequestBlock& block) {
    const ClientTheatre* theatre = session_->Theatre();
    Agent* agent = theatre != nullptr ? theatre->FindAgent(block.object) : nullptr;
    if (agent == nullptr) {
        return false;
    }
    const bool own = agent->Owner() == theatre->OwnPlayer();
    const std::uint32_t code = block.code;
    const auto ownOnly = [&] {
        // Condition, GetSVAR values, resource amounts and capacities, and status bits are answered
        // only for the player's own objects. A new private code has to be added to these ranges
        // too, or it is answered for every object.
        return (code >= 257 && code <= 262) || (code >= 265 && code <= 276) || code == 283;
    };
    if (ownOnly() && !own) {
        return false;
    }
    float real = 0.0f;
    std::int32_t whole = 0;
    std::uint8_t small = 0;
    bool answered = true;
    float maximum = 0.0f;
    float capacity = 0.0f;
    if (code == 256) {
        whole = agent->Owner();
    } else if (code == 257 || code == 258) {
        answered = agent->GetCondition(real, maximum);
        // One call delivers both numbers; code 258 wants the maximum instead of the current value.
        real = code == 258 ? maximum : real;
    } else if (code >= 259 && code <= 262) {
        // Codes 259 to 262 become indexes 0 to 3.
        answered = agent->GetSVAR(static_cast<std::int32_t>(code - 259), real);
    } else if (code == 263) {
        whole = static_cast<std::int32_t>(agent->Flags());
    } else if (code == 264) {
        // An object without a motion controller answers 0, the same as one whose flag is not set.
        small = agent->Motion() != nullptr && agent->Motion()->GetStateFlag(0) ? 1 : 0;
    } else if (code >= 265 && code <= 276) {
        // Two runs of six codes share the resource numbers 0 to 5: 268 asks for the amount of
        // resource 3 and 274 for its capacity.
        const std::int32_t resource = static_cast<std::int32_t>(code >= 271 ? code - 271 : code - 265);
        float amount = 0.0f;
        answered = agent->GetResource(resource, amount, capacity);
        real = code >= 271 ? capacity : amount;
    } else if (code == 277) {
        whole = theatre->OwnerRelation(agent->Owner());
    } else if (code == 278) {
        whole = agent->ClassId();
    } else if (code == 279) {
        whole = agent->Kind();
    } else if (code == 280) {
        // Gives 1 for an object with a motion controller, 2 for one that has only a body and 0 for
        // one with neither.
        whole = agent->Motion() != nullptr ? 1 : agent->Body() != nullptr ? 2 : 0;
    } else if (code == 281) {
        real = agent->GetHeading();
    } else if (code == 282) {
        whole = agent->FuelResource();
    } else if (code == 283) {
        whole = agent->GetStatusBits();
    } else {
        // The remaining codes count from 284, so 284 is index 0 and 290 is index 6.
        answered = agent->GetGSVAR(static_cast<std::int32_t>(code - 284), real);
    }
    // Only the condition, GetSVAR, resource and GetGSVAR lookups can fail; for them nothing is
    // sent.
    if (!answered) {
        return false;
    }
    bool known = false;
    // `known` is not passed on here, so an unknown position goes out as the default one.
    const TheatrePosition position = PositionOf(*agent, known);
    const std::uint8_t requested = theatre->SquareFlag(agent->SquareX(), agent->SquareY());
    return manager_.SendBlock(requester,
                              ObjectValueAnswer(code, real, whole, small, block.object, position, requested),
                              kAnswerDwData);
}

// A "no" is sent as an answer like a "yes"; false comes back only without a theatre or when the
// sending fails. Codes other than 512 to 514 ask whether the player is ignored.
bool ExternalAppLink::AnswerRelation(std::uint64_t requester, const ExternalRequestBlock& block) {
    const ClientTheatre* theatre = session_->Theatre();
    if (theatre == nullptr) {
        return false;
    }
    bool yes = false;
    switch (block.code) {
        case 512:
            yes = theatre->IsAlly(block.number);
            break;
        case 513:
            yes = theatre->IsFriend(block.number);
            break;
        case 514:
            yes = theatre->IsWatched(block.number);
            break;
        default:
            yes = theatre->IsIgnored(block.number);
            break;
    }
    return manager_.SendBlock(requester, RelationAnswer(block.code, yes, block.number), kAnswerDwData);
}

// Turns a chat line into a record for the registered applications. Each optional part sets its own
// flag when present, so the receiver knows which fields to read. The unnamed parameter, the line's
// kind, is not used.
void ExternalAppLink::ForwardChatToExternal(std::string_view text, std::int32_t player, std::int32_t,
                                            AgentId sender, std::int32_t value, std::int32_t destination) {
    if (manager_.Count() == 0) {
        return;
    }
    ExternalInfoRecord record;
    record.kind = ExternalInfoRecord::kChatLine;
    record.flags = ExternalInfoRecord::kFlagText;
    // Here 0 is a real value and only a negative one means none, while for player and destination
    // below 0 already means none.
    if (value >= 0) {
        record.flags |= ExternalInfoRecord::kFlagValueA;
        record.valueA = value;
    }
    if (!sender.IsNone()) {
        record.object = sender;
        record.flags |= ExternalInfoRecord::kFlagObject;
        const ClientTheatre* theatre = session_ != nullptr ? session_->Theatre() : nullptr;
        // The sender's id is sent even if the object can't be found; only its position is then
        // left out.
        const Agent* agent = theatre != nullptr ? theatre->FindAgent(sender) : nullptr;
        bool known = false;
        if (agent != nullptr) {
            record.position = PositionOf(*agent, known);
            record.flags |= known ? ExternalInfoRecord::kFlagPosition : 0;
        }
    }
    // The text is cut to one character less than its field.
    record.text = std::string(text.substr(0, ExternalInfoRecord::kTextSize - 1));
    if (player >= 1) {
        record.valueB = player;
        record.flags |= ExternalInfoRecord::kFlagPlayer;
    }
    // Player and destination share valueB, and the destination wins. With player 3 and destination
    // 7 the record holds 7 and only the destination flag, since leaving the player flag set would
    // make 7 look like the speaker.
    if (destination >= 1) {
        record.valueB = destination;
        record.flags =
            (record.flags & ~ExternalInfoRecord::kFlagPlayer) | ExternalInfoRecord::kFlagDestination;
    }
    manager_.Broadcast(record);
}

bool ExternalAppLink::BroadcastToExternalApps(const ExternalInfoRecord& record) {
    return manager_.Broadcast(record);
}

// The flags are copied as they are, so the caller has to set those that match the fields it
// filled.
void ExternalAppLink::BroadcastToExternalApps(const ExternalEventInfo& info) {
    ExternalInfoRecord record;
    record.kind = info.kind;
    record.flags = info.flags;
    record.text = info.text;
    record.position = info.position;
    record.object = info.agent;
    record.valueA = info.subject;
    record.valueB = info.player;
    manager_.Broadcast(record);
}

// --- What the console asks

bool ExternalAppLink::ForwardChatToExternal(std::string_view text, std::int32_t player, std::uint32_t kind,
                                            const AgentId* sender, std::int32_t value,
                                            std::int32_t destination) {
    // A null sender is passed on as the id {-1, -1}. The result is true even when no application
    // is registered to get the line.
    ForwardChatToExternal(text, player, static_cast<std::int32_t>(kind),
                          sender != nullptr ? *sender : AgentId{-1, -1}, value, destination);
    return true;
}

std::vector<std::string> ExternalAppLink::List() const {
    return manager_.ListLines(Now());
}

std::optional<std::string> ExternalAppLink::GetName(std::int32_t index) const {
    std::string name;
    if (!manager_.GetName(index, name)) {
        return std::nullopt;
    }
    return name;
}

// --- Helpers

bool ExternalAppLink::InRun() const {
    // A missing session counts as not running, so this can be asked at any time; the same holds
    // for SwitchOn.
    return session_ != nullptr && session_->CurrentState() == kStateRun;
}

bool ExternalAppLink::SwitchOn() const {
    return session_ != nullptr && session_->Options().externalAllowed;
}

void ExternalAppLink::Print(std::string_view text, std::int32_t kind) {
    if (session_ != nullptr) {
        session_->PrintLine(text, kind);
    }
}

// Time here is the session's step count, not a clock. Register and ListLines both get it, so the
// numbers they work with can be compared.
std::uint64_t ExternalAppLink::Now() const {
    return session_ != nullptr ? session_->StepCount() : 0;
}

}  // namespace client
