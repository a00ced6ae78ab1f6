/*
 * Answers the client's requests about the world from one set of islands, objects, players and
 * landscapes, which SmallWorld can fill. Answer filters by message type, notes the request for
 * Seen, then builds the reply itself or through OnSquare and OnCommand. Replies pass through
 * Finish, which applies the fault that is set; OnSquare handles the over-count fault on its own.
 * mutex_ guards the settings, the list of requests and closed_: Answer holds it while it calls
 * FindObject, Finish, OnSquare and OnCommand, which do not lock.
 */
#include "tests/peers/game_server/WorldScript.h"

#include <algorithm>
#include <cstring>

#include "tests/peers/game_server/ChatWire.h"

namespace peers {
namespace {

constexpr std::uint16_t kOrderAccepted = 0x3041;
constexpr std::uint16_t kIslandFlagAccepted = 0x3082;
constexpr std::uint32_t kSurveyCommand = 11;
// A server line of kind 1 (bits 20-23 of the flags): a survey result.
constexpr std::uint32_t kSurveyLineFlags = 1u << 20;

// Silence and EarlyClose fall to None because they change no bytes; Finish passes them on as
// separate flags.
WireFault WireFaultOf(WorldFault fault) {
    switch (fault) {
        case WorldFault::Short:
            return WireFault::Short;
        case WorldFault::OverCount:
            return WireFault::OverCount;
        case WorldFault::UnknownType:
            return WireFault::UnknownType;
        default:
            return WireFault::None;
    }
}

// Each call starts a new cursor at the front, so offsets count from the start of the message and
// reads do not affect one another.
std::int32_t NumberAt(const Bytes& bytes, std::size_t offset) {
    WireCursor in(bytes);
    in.take(offset);
    return in.i32();
}

}  // namespace

// An unlisted name gives nothing, so a caller can tell it from a fault.
std::optional<WorldFault> WorldFaultNamed(const std::string& name) {
    static const std::map<std::string, WorldFault> kNames = {
        {"world-short", WorldFault::Short},
        {"world-over-count", WorldFault::OverCount},
        {"world-unknown-type", WorldFault::UnknownType},
        {"world-silence", WorldFault::Silence},
        {"world-close", WorldFault::EarlyClose},
    };
    const auto found = kNames.find(name);
    return found == kNames.end() ? std::nullopt : std::optional<WorldFault>(found->second);
}

WorldScript::WorldScript(Settings settings) : settings_(std::move(settings)) {}

WorldScript::Settings WorldScript::SmallWorld(std::int32_t ownPlayer) {
    Settings world;
    const auto island = [](std::int32_t index, std::int32_t owner, const char* name, std::int32_t type,
                           std::int32_t furniture, float x, float y, std::int32_t sx, std::int32_t sy) {
        IslandFields i;
        i.index = index;
        i.owner = owner;
        i.name = name;
        i.islandType = type;
        // Varies the size by island: indexes 5, 6, 7 and 8 get 3, 4, 5 and 2.
        i.sizeValue = 2 + index % 4;
        i.furniture[0] = furniture;
        i.offsets[0] = x;
        i.offsets[1] = y;
        i.squareX = sx;
        i.squareY = sy;
        return i;
    };
    // Furniture words hold five six-bit codes each.
    const std::int32_t hamlet = 1 | (2 << 6) | (3 << 12);
    // The first code sits in the lowest six bits: hamlet is 1 + 2 * 64 + 3 * 4096 = 12417, tower
    // is 4 + 64 = 68.
    const std::int32_t tower = 4 | (1 << 6);
    // Type -2 is the green island the shipped meshes draw.
    constexpr std::int32_t kGreen = -2;
    world.islands = {
        island(5, ownPlayer, "Home Reach", kGreen, hamlet, 120.0f, -80.0f, 3, 4),
        island(6, -1, "Saltmarsh", kGreen, tower, -260.0f, 210.0f, 3, 4),
        island(7, 12, "Cinder Holm", kGreen, hamlet, 50.0f, 300.0f, 4, 4),
        island(8, -1, "Gull Skerry", kGreen, 0, 0.0f, 0.0f, 2, 4),
    };
    const auto object = [](std::int32_t slot, std::int16_t owner, std::uint8_t classId, std::uint32_t flags,
                           std::uint8_t sx, std::uint8_t sy, float x, float y, float z, const char* name) {
        WorldObject o;
        o.fields.rev = 1;
        o.fields.slot = slot;
        o.fields.owner = owner;
        o.fields.operation = 1;
        o.fields.classId = classId;
        o.fields.flags = flags;
        o.fields.squareX = sx;
        o.fields.squareY = sy;
        o.fields.offsets[0] = x;
        o.fields.offsets[1] = y;
        o.fields.offsets[2] = z;
        // Comes after the assignments above, so that they cannot overwrite what StandSailing puts
        // into the fields.
        if (Sails(classId)) {
            StandSailing(o.fields);
        }
        o.name = name;
        return o;
    };
    // Objects carry their owner in 16 bits, islands in 32, so ownPlayer has to fit the smaller
    // type to match on both.
    const auto own = static_cast<std::int16_t>(ownPlayer);
    constexpr std::uint32_t kMobile = 0x1;
    constexpr std::uint32_t kListed = 0x2;
    // Armed: counted by the combat manager's status bars in the square's census.
    constexpr std::uint32_t kCounted = 0x4;
    constexpr std::uint32_t kPhysics = 0x8;
    constexpr std::uint32_t kHolds = 0x80;
    constexpr std::uint32_t kAppearance = 0x400000;
    // The hall and the runner stand on their island.
    WorldObject hall = object(10, own, 3, kListed | kCounted, 3, 4, 126.0f, -74.0f, 0.0f, "Harbour Hall");
    // A mail packet: a class of the class file whose menu has the ships' orders.
    // Like the other ships it takes its holds, and so its range, from the class.
    WorldObject runner =
        object(11, own, 29, kMobile | kListed | kCounted | kHolds, 3, 4, 112.0f, -88.0f, 0.0f, "Swift");
    // The goal repeats the object's own rev 1 and slot 11, since OnSquare builds the goal message
    // from this record and replaces only its online count.
    runner.goal = MoveGoalFields{1, 11, {300.0f, 200.0f, 0.0f}, 3, 4, 20.0f, 1};
    WorldObject crate =
        object(12, 0, 2, kMobile | kPhysics, 3, 4, -200.0f, 150.0f, -400.0f, "Drifting crate");
    WorldObject keeper = object(13, 12, 3, kAppearance, 4, 4, 40.0f, 280.0f, 0.0f, "Cinder Keeper");
    // No other object here has an appearance, so a request for any other slot gets
    // AppearanceMissingMessage.
    keeper.appearance = std::vector<std::uint8_t>(44, 0);
    keeper.appearance->at(0) = 1;
    WorldObject mast = object(14, own, 3, 0, 3, 4, 0.0f, 0.0f, 0.0f, "Mast");
    // The record names slot 14, the mast itself, and slot 10, the hall. Both stand in square 3, 4,
    // so one square answer brings both objects and the dock message.
    mast.dock = DockFields{0, 1, 14, 1, 10, 0x4, {0.0f, 0.0f, -30.0f}};
    // For the world views: an ally's, an unclaimed and a foreign moving object,
    // and own objects the class list's display options pick out.
    WorldObject friendly = object(15, 21, 50, kListed, 2, 4, 30.0f, 40.0f, 0.0f, "Friendly Windmill");
    WorldObject drifter = object(16, -1, 27, kMobile | kListed, 2, 4, -150.0f, -90.0f, 0.0f, "Lost Tug");
    WorldObject raider = object(17, 12, 11, kMobile | kListed, 4, 4, 200.0f, 100.0f, 0.0f, "Cinder Cutter");
    raider.goal = MoveGoalFields{1, 17, {-200.0f, 150.0f, 0.0f}, 4, 4, 25.0f, 1};
    WorldObject foundry = object(18, own, 63, kListed, 3, 4, 150.0f, -50.0f, 0.0f, "Harbour Foundry");
    // Two own ships lie off the home island, in view together, for picking
    // one and adding the other. They hold cargo: the client takes their
    // holds (and so their range) from the class, and either can take the
    // other's cargo. Both are of classes whose menu offers the transfer
    // entries, so either can give as well as take.
    WorldObject tug =
        object(19, own, 27, kMobile | kListed | kCounted | kHolds, 3, 4, 95.0f, -115.0f, 0.0f, "Busy Tug");
    WorldObject coaster =
        object(21, own, 28, kMobile | kListed | kHolds, 3, 4, 80.0f, -100.0f, 0.0f, "Harbour Coaster");
    // The map draws class 56 as its own tower shape.
    WorldObject watchtower = object(20, own, 56, kListed, 3, 4, 134.0f, -92.0f, 0.0f, "Reach Watchtower");
    // The order of this list is the order in which OnSquare sends the objects of a square.
    world.objects = {hall,    runner, crate,   keeper, mast,       friendly,
                     drifter, raider, foundry, tug,    watchtower, coaster};
    world.players = {{ownPlayer, "Local Empire"}, {12, "Cinder League"}, {21, "Harbour Friends"}};
    // Keyed by the surveying object's slot: 20 is the watchtower, and its report is about island
    // 5, Home Reach.
    world.surveyors = {
        {20, SurveyReport{5, "420 t wood, 310 t metal, 75 t coal, 0 t stone, 1200 t water, 60 t moss."}}};
    // A square's number is x + y * gridWidth, which OnSquare takes apart again; with a width of
    // 100, square 3, 4 would be 403.
    world.landscapes = {{3 + 4 * world.gridWidth, "green_isle.land"},
                        {4 + 4 * world.gridWidth, "snow_ridge.land"}};
    return world;
}

// Holds from the next answer on. It does not reopen a connection that EarlyClose has closed;
// NewConnection does that.
void WorldScript::SetFault(WorldFault fault) {
    std::lock_guard lock(mutex_);
    settings_.fault = fault;
}

// An object with the same rev and slot is replaced, which keeps the pair unique for FindObject.
// The new one starts without goal, dock or appearance and goes to the end of the list.
void WorldScript::AddObject(const ObjectFields& fields, const std::string& name) {
    std::lock_guard lock(mutex_);
    std::erase_if(settings_.objects, [&fields](const WorldObject& o) {
        return o.fields.rev == fields.rev && o.fields.slot == fields.slot;
    });
    WorldObject object;
    object.fields = fields;
    object.name = name;
    settings_.objects.push_back(std::move(object));
}

// Squares are kept in one byte, so they must lie within 0 to 255. An empty goal clears the old
// one, and OnSquare then sends no steering for the object. An unknown rev and slot changes
// nothing.
void WorldScript::MoveObject(std::int32_t rev, std::int32_t slot, std::int32_t squareX, std::int32_t squareY,
                             const float offsets[3], const std::optional<MoveGoalFields>& goal) {
    std::lock_guard lock(mutex_);
    for (WorldObject& o : settings_.objects) {
        if (o.fields.rev == rev && o.fields.slot == slot) {
            o.fields.squareX = static_cast<std::uint8_t>(squareX);
            o.fields.squareY = static_cast<std::uint8_t>(squareY);
            std::copy(offsets, offsets + 3, o.fields.offsets);
            o.goal = goal;
        }
    }
}

std::vector<std::pair<std::uint16_t, std::int32_t>> WorldScript::Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

// The pointer leads into settings_.objects and holds only until that list changes, so use it while
// mutex_ is still held.
const WorldObject* WorldScript::FindObject(std::int32_t rev, std::int32_t slot) const {
    for (const WorldObject& o : settings_.objects) {
        if (o.fields.rev == rev && o.fields.slot == slot) {
            return &o;
        }
    }
    return nullptr;
}

// Closing and silence both discard the messages; only closing sets drop. Otherwise the fault is
// put on each message, not just the first.
ScriptAnswer FaultedAnswer(std::vector<Bytes> messages, WireFault fault, bool silent, bool close) {
    ScriptAnswer answer;
    if (close) {
        answer.drop = true;
    }
    if (silent || close) {
        return answer;
    }
    for (Bytes& message : messages) {
        answer.messages.push_back(WithFault(std::move(message), fault));
    }
    return answer;
}

ScriptAnswer WorldScript::Finish(std::vector<Bytes> messages) {
    return FaultedAnswer(std::move(messages), WireFaultOf(settings_.fault),
                         settings_.fault == WorldFault::Silence, settings_.fault == WorldFault::EarlyClose);
}

// Sends the landscape, the islands, the objects and then their goals and docks. A square with
// nothing in it still gives an answer, one without messages.
ScriptAnswer WorldScript::OnSquare(std::int32_t square) {
    const std::int32_t x = square % settings_.gridWidth;
    const std::int32_t y = square / settings_.gridWidth;
    std::vector<IslandFields> islands;
    for (const IslandFields& i : settings_.islands) {
        if (i.squareX == x && i.squareY == y) {
            islands.push_back(i);
        }
    }
    std::vector<Bytes> messages;
    if (const auto landscape = settings_.landscapes.find(square); landscape != settings_.landscapes.end()) {
        messages.push_back(LandscapeRequestMessage(square, landscape->second));
    }
    if (!islands.empty()) {
        // Only counted answers take the over-count fault.
        messages.push_back(IslandListMessage(
            islands, settings_.fault == WorldFault::OverCount ? WireFault::OverCount : WireFault::None));
    }
    for (const WorldObject& o : settings_.objects) {
        if (o.fields.squareX == x && o.fields.squareY == y) {
            messages.push_back(ObjectMessage(o.fields));
        }
    }
    // A second pass, so that all objects of the square are announced before a goal or dock message
    // refers to one: the mast's dock names the hall.
    for (const WorldObject& o : settings_.objects) {
        if (o.fields.squareX != x || o.fields.squareY != y) {
            continue;
        }
        if (o.goal) {
            // Works on a copy, so the stored goal keeps its own count while the message carries
            // the current one.
            MoveGoalFields goal = *o.goal;
            goal.online = settings_.playersOnline;
            messages.push_back(MoveGoalMessage(goal));
            messages.push_back(MoveRequestMessage(o.fields.rev, o.fields.slot, 0x11));
        }
        if (o.dock) {
            messages.push_back(DockMessage(*o.dock));
        }
    }
    // The island list has taken its fault already, and Finish would put it on every message, so
    // this answer goes around it. On a square without islands nothing is spoiled.
    if (settings_.fault == WorldFault::OverCount) {
        ScriptAnswer answer;
        answer.messages = std::move(messages);
        return answer;
    }
    return Finish(std::move(messages));
}

// Only the closed state is reset; the world, the fault and the requests seen carry over to the
// next connection.
void WorldScript::NewConnection() {
    std::lock_guard lock(mutex_);
    closed_ = false;
}

// No value means the message is not for this script; an empty ScriptAnswer means it was taken and
// gets no reply. Once closed_ is set, messages of every type get the empty answer.
std::optional<ScriptAnswer> WorldScript::Answer(const MessageSeen& message) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return ScriptAnswer{};
    }
    // Sorting out other types first keeps them out of seen_ and means their bytes are not read as
    // numbers.
    switch (message.type) {
        case msg::kSquareRequest:
        case msg::kIslandRequest:
        case msg::kPlayerNameRequest:
        case msg::kAgentNameRequest:
        case msg::kAppearanceRequest:
        case msg::kRename:
        case msg::kIslandFlag:
        case msg::kCommand:
        case msg::kExtendedCommand:
            break;
        default:
            return std::nullopt;
    }
    const std::int32_t first = NumberAt(message.bytes, 8);
    const std::int32_t second = NumberAt(message.bytes, 12);
    // Types that address an object by rev and slot are noted by the slot, the second number; the
    // others by the first. An agent name request for rev 1, slot 11 is kept as 11, an island
    // request for 5 as 5.
    seen_.emplace_back(message.type, message.type == msg::kRename || message.type == msg::kAgentNameRequest ||
                                             message.type == msg::kAppearanceRequest ||
                                             message.type == msg::kCommand ||
                                             message.type == msg::kExtendedCommand
                                         ? second
                                         : first);
    // Set before the reply is built: this message is still handled below, where Finish sets drop,
    // and later ones stop at the check at the top.
    if (settings_.fault == WorldFault::EarlyClose) {
        closed_ = true;
    }
    switch (message.type) {
        case msg::kSquareRequest:
            if (NumberRequested(message)) {
                return OnSquare(first);
            }
            return ScriptAnswer{};
        case msg::kIslandRequest:
            for (const IslandFields& i : settings_.islands) {
                if (i.index == first) {
                    return Finish({IslandListMessage({i})});
                }
            }
            return ScriptAnswer{};
        case msg::kPlayerNameRequest: {
            const auto found = settings_.players.find(first);
            // An unknown player gets a reply that says so, unlike an unknown island or agent,
            // which gets no message.
            if (found == settings_.players.end()) {
                return Finish({PlayerNameMessage(1, first, false, "")});
            }
            return Finish({PlayerNameMessage(0, first, true, found->second)});
        }
        case msg::kAgentNameRequest: {
            const WorldObject* o = FindObject(first, second);
            return o == nullptr ? ScriptAnswer{} : Finish({AgentNameMessage(first, second, o->name)});
        }
        case msg::kAppearanceRequest: {
            const WorldObject* o = FindObject(first, second);
            if (o == nullptr || !o->appearance) {
                return Finish({AppearanceMissingMessage(first, second)});
            }
            return Finish({AppearanceProfileMessage(first, second, *o->appearance)});
        }
        case msg::kRename: {
            const std::optional<RenameSeen> rename = RenameRequested(message);
            if (!rename) {
                return ScriptAnswer{};
            }
            // The new name is stored so that later agent name requests return it. The reply goes
            // out even if no object matches.
            for (WorldObject& o : settings_.objects) {
                if (o.fields.rev == rename->agent.rev && o.fields.slot == rename->agent.slot) {
                    o.name = rename->name;
                }
            }
            return Finish({AgentNameMessage(rename->agent.rev, rename->agent.slot, rename->name)});
        }
        case msg::kIslandFlag: {
            WireBytes p;
            p.i32(first);
            // Returns the request's own parameter along with the number.
            return Finish({GameMessage(kIslandFlagAccepted, message.parameter, p.bytes())});
        }
        // Only kCommand and kExtendedCommand get here, as the first switch has turned away the
        // types without a case of their own.
        default: {
            const std::optional<CommandSeen> command = CommandSent(message);
            if (!command) {
                return ScriptAnswer{};
            }
            return OnCommand(*command);
        }
    }
}

// Every command is accepted, with its agent and number sent back, and the world stays as it was.
// Only a survey adds a second message.
ScriptAnswer WorldScript::OnCommand(const CommandSeen& command) {
    WireBytes p;
    p.i32(command.agent.rev).i32(command.agent.slot).u32(command.command);
    std::vector<Bytes> messages{GameMessage(kOrderAccepted, 0, p.bytes())};
    const auto surveyor = settings_.surveyors.find(command.agent.slot);
    // The lookup goes by slot alone, so the command number and a listed slot are both needed;
    // command 11 from another slot is just accepted.
    if (command.command == kSurveyCommand && surveyor != settings_.surveyors.end()) {
        const SurveyReport& report = surveyor->second;
        // Stands in the text when the report's island is not in the list.
        std::string name = "an island";
        for (const IslandFields& i : settings_.islands) {
            if (i.index == report.island) {
                name = i.name;
            }
        }
        ChatFields line;
        line.flags = kSurveyLineFlags;
        line.sender = 0;
        line.value = report.island;
        // For slot 20 in the small world the text begins "Survey: Home Reach: 420 t wood". The
        // line also carries the island's number as its value.
        messages.push_back(ChatMessage(line, "", "Survey: " + name + ": " + report.amounts));
    }
    return Finish(std::move(messages));
}

}  // namespace peers
