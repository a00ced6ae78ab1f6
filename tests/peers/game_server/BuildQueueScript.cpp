/*
 * Plays the server's part for builders with a construction queue and for ships with cargo. Orders
 * enter through Answer, which checks them, changes the queue or cargo and returns the reply with
 * the new values. Due, given the current time, takes finished items off the queues and puts new
 * objects into the world. Both rely on StartNext to keep the finishing time in readyAt_ in step
 * with the front item, and ValuesInSquare may start that time when a square is first viewed. The
 * shared state is guarded by mutex_; the private helpers do not lock it, so their callers must
 * hold it.
 */
#include "tests/peers/game_server/BuildQueueScript.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "tests/peers/game_server/OrderScript.h"
#include "tests/peers/game_server/RefusalCodes.h"

namespace peers {
namespace {

constexpr std::uint32_t kBuild = 8;
constexpr std::uint32_t kQueueEdit = 44;
constexpr std::uint32_t kClear = 10;
constexpr std::uint32_t kTransfer = 56;
constexpr std::uint8_t kResourceBlock = 0;
constexpr std::uint8_t kSvarBlock = 3;
constexpr std::size_t kPlaces = 12;
constexpr std::size_t kShortPlaces = 4;
constexpr std::uint32_t kListed = 0x2;
constexpr std::int32_t kWindmill = 50;

// The builders' option list: the upgrades and the classes they are offered
// with, and the class offered at a reduced time.
struct Upgrade {
    std::int32_t code;
    std::int32_t offeredWith;
};
// The upgrade codes sit at the top of the byte range. Due relies on this: an item below 252
// becomes a new object, the others only leave the queue. A new code has to fit both this table and
// that test.
constexpr Upgrade kUpgrades[] = {{252, 128}, {253, 95}, {254, 92}, {255, 59}};
constexpr std::int32_t kReducedClass = 29;
constexpr std::int32_t kReducedDivisor = 3;

// Levels 1, 2 and 3 give 2, 4 and 8. Any other level gives 1, so BuildTime never divides by zero
// and the shift stays in range.
std::int32_t SpeedFactor(std::int32_t gameSpeed) {
    return gameSpeed >= 1 && gameSpeed <= 3 ? 1 << gameSpeed : 1;
}

float AsFloat(std::uint32_t word) {
    return std::bit_cast<float>(word);
}

// A whole number carried as a float, or -1.
std::int32_t Whole(std::uint32_t word) {
    const float value = AsFloat(word);
    // The finite and range tests come before the cast because converting a float that does not fit
    // the integer is undefined. 2.5, -3 and NaN all give -1, which the order checks in Answer then
    // reject.
    if (!std::isfinite(value) || value < 0.0f || value > 1.0e6f || std::floor(value) != value) {
        return -1;
    }
    return static_cast<std::int32_t>(value);
}

// Only the faults that damage the message itself are passed on. NotFinite and Over24Bits map to
// None because QueueValues puts them into the values of an otherwise well-formed message.
WireFault WireFaultOf(ValuesFault fault) {
    switch (fault) {
        case ValuesFault::Short:
            return WireFault::Short;
        case ValuesFault::OverCount:
            return WireFault::OverCount;
        case ValuesFault::UnknownType:
            return WireFault::UnknownType;
        default:
            return WireFault::None;
    }
}

}  // namespace

std::optional<ValuesFault> ValuesFaultNamed(const std::string& name) {
    if (name == "values-short") {
        return ValuesFault::Short;
    }
    if (name == "values-over-count") {
        return ValuesFault::OverCount;
    }
    if (name == "values-unknown-type") {
        return ValuesFault::UnknownType;
    }
    if (name == "values-not-finite") {
        return ValuesFault::NotFinite;
    }
    if (name == "values-over-24-bits") {
        return ValuesFault::Over24Bits;
    }
    return std::nullopt;
}

BuildQueueScript::Settings BuildQueueScript::HomeRealm(std::int32_t ownPlayer) {
    Settings settings;
    settings.ownPlayer = ownPlayer;
    Builder windmill;
    windmill.slot = 22;
    windmill.squareX = 3;
    windmill.squareY = 4;
    windmill.offsets[0] = 140.0f;
    windmill.offsets[1] = -30.0f;
    windmill.items = {51, 57};  // a smelter, then a signal mast
    settings.builders.push_back(windmill);
    // The queued items wait for the first look at the windmill's square, so the constructor starts
    // no time for them.
    settings.timeFromFirstLook = true;
    Ship tug;
    tug.slot = 19;
    tug.squareX = 3;
    tug.squareY = 4;
    tug.cargo = {120000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 20000.0f};
    // Copied from the tug so that both share revision and square; only the slot and the cargo
    // differ.
    Ship launch = tug;
    launch.slot = 21;
    launch.cargo = {30000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    settings.ships = {tug, launch};
    return settings;
}

WorldObject BuildQueueScript::BuilderObject(const Builder& builder, std::int32_t ownPlayer) {
    WorldObject o;
    o.fields.rev = builder.rev;
    o.fields.slot = builder.slot;
    o.fields.owner = static_cast<std::int16_t>(ownPlayer);
    o.fields.operation = 1;
    o.fields.classId = kWindmill;
    o.fields.flags = kListed;
    o.fields.squareX = static_cast<std::uint8_t>(builder.squareX);
    o.fields.squareY = static_cast<std::uint8_t>(builder.squareY);
    for (int i = 0; i < 3; ++i) {
        o.fields.offsets[i] = builder.offsets[i];
    }
    o.name = "Harbour Windmill";
    return o;
}

// Appends to an answer that already holds the square's objects, so that a client knows an object
// before its values arrive. A dropped answer stays empty, and a request too short to hold the
// square number adds nothing.
void BuildQueueScript::AddSquareValues(const MessageSeen& message, std::int32_t gridWidth,
                                       ScriptAnswer& answer) {
    if (message.type != msg::kSquareRequest || message.bytes.size() < 12 || gridWidth <= 0 || answer.drop) {
        return;
    }
    WireCursor in(message.bytes);
    in.take(8);
    const std::int32_t square = in.i32();
    if (in.failed() || square < 0) {
        return;
    }
    // Squares are numbered row by row: with a grid width of 10, square 43 is x = 3, y = 4.
    for (Bytes& values : ValuesInSquare(square % gridWidth, square / gridWidth)) {
        answer.messages.push_back(std::move(values));
    }
}

// readyAt_ and seen_ run parallel to settings_.builders and take their sizes from it, so settings_
// must stay declared before them. Builders may not be added or removed later without changing
// both.
BuildQueueScript::BuildQueueScript(Settings settings)
    : settings_(std::move(settings)),
      readyAt_(settings_.builders.size()),
      seen_(settings_.builders.size(), false),
      nextSlot_(settings_.firstNewSlot) {
    if (settings_.timeFromFirstLook) {
        return;
    }
    const Clock::time_point now = Clock::now();
    for (Builder& builder : settings_.builders) {
        StartNext(builder, now);
    }
}

// Packs three items into each variable, one byte each, the earliest lowest: {51, 57} gives 51 + 57
// * 256 = 14643 in the first. Three bytes make at most 24 bits, which a float holds exactly; a
// fourth could lose low bits. A short queue fills variable 2 and one byte of variable 3. Items
// beyond the places are left out.
std::array<float, 4> BuildQueueScript::Pack(const std::vector<std::int32_t>& items, bool shortQueue) {
    std::array<std::uint32_t, 4> words{};
    const std::size_t first = shortQueue ? 2 : 0;
    const std::size_t places = shortQueue ? kShortPlaces : kPlaces;
    for (std::size_t i = 0; i < std::min(items.size(), places); ++i) {
        words[first + i / 3] |= static_cast<std::uint32_t>(items[i] & 0xFF) << (8 * (i % 3));
    }
    std::array<float, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(words[i]);
    }
    return values;
}

Bytes BuildQueueScript::QueueValues(const Builder& builder) const {
    std::array<float, 4> values = Pack(builder.items, builder.shortQueue);
    // The fault must hit the first variable the queue uses, which is 2 for a short queue;
    // variables 0 and 1 hold none of its items.
    const std::size_t spoiled = builder.shortQueue ? 2 : 0;
    if (settings_.fault == ValuesFault::NotFinite) {
        values[spoiled] = std::numeric_limits<float>::quiet_NaN();
    } else if (settings_.fault == ValuesFault::Over24Bits) {
        // This is 2 to the power 25: a float holds it exactly, yet it is too large for three
        // packed bytes.
        values[spoiled] = 16777216.0f * 2.0f;
    }
    std::vector<float> words{ValueHeader(kSvarBlock, 0, 4)};
    words.insert(words.end(), values.begin(), values.end());
    return ObjectValuesMessage(builder.rev, builder.slot, words, WireFaultOf(settings_.fault));
}

// The two faults that spoil single values do not show here; only those of the message form apply
// to cargo.
Bytes BuildQueueScript::CargoValues(const Ship& ship) const {
    std::vector<float> words{ValueHeader(kResourceBlock, 0, 6)};
    words.insert(words.end(), ship.cargo.begin(), ship.cargo.end());
    return ObjectValuesMessage(ship.rev, ship.slot, words, WireFaultOf(settings_.fault));
}

// Revision and slot must both match. The pointer leads into settings_.builders itself, so changes
// through it last, and StartNext can work out the index from it.
BuildQueueScript::Builder* BuildQueueScript::FindBuilder(std::int32_t rev, std::int32_t slot) {
    for (Builder& builder : settings_.builders) {
        if (builder.rev == rev && builder.slot == slot) {
            return &builder;
        }
    }
    return nullptr;
}

BuildQueueScript::Ship* BuildQueueScript::FindShip(std::int32_t rev, std::int32_t slot) {
    for (Ship& ship : settings_.ships) {
        if (ship.rev == rev && ship.slot == slot) {
            return &ship;
        }
    }
    return nullptr;
}

// Whole seconds, rounded down at each division: class 29 with 100 seconds takes 100 / 3 = 33, and
// at speed level 2 33 / 4 = 8. A class without a time, or with a negative one, takes 0 and is
// ready at once. The reduction looks at the item and not at the class looked up for an upgrade.
std::chrono::seconds BuildQueueScript::BuildTime(std::int32_t item) const {
    std::int32_t classId = item;
    for (const Upgrade& upgrade : kUpgrades) {
        if (upgrade.code == item) {
            classId = upgrade.offeredWith;
        }
    }
    const auto found = settings_.buildSeconds.find(classId);
    std::int32_t seconds = found == settings_.buildSeconds.end() ? 0 : std::max(found->second, 0);
    if (item == kReducedClass) {
        seconds /= kReducedDivisor;
    }
    return std::chrono::seconds(seconds / SpeedFactor(settings_.gameSpeed));
}

// Sets a finishing time only where none is running, so it can be called after any change without
// restarting the front item. Whoever removes the front item must reset readyAt_ first, or the next
// one inherits the old time. The index comes from the address, so builder must be an element of
// settings_.builders and not a copy.
void BuildQueueScript::StartNext(Builder& builder, Clock::time_point now) {
    const auto index = static_cast<std::size_t>(&builder - settings_.builders.data());
    if (builder.items.empty()) {
        readyAt_[index].reset();
    } else if (!readyAt_[index]) {
        readyAt_[index] = now + BuildTime(builder.items.front());
    }
}

std::optional<ScriptAnswer> BuildQueueScript::Answer(const MessageSeen& message, Clock::time_point now) {
    const std::optional<CommandSeen> command = CommandSent(message);
    if (!command) {
        // No value means that the message is not for this script, unlike a refusal, which is an
        // answer. The same holds at the end for orders to objects it does not own.
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    const AgentSeen agent = command->agent;
    const auto value = [&command](std::size_t i) { return command->values[i]; };
    ScriptAnswer answer;
    if (Builder* builder = FindBuilder(agent.rev, agent.slot);
        builder != nullptr && message.type == msg::kCommand &&
        (command->command == kBuild || command->command == kQueueEdit || command->command == kClear)) {
        const std::size_t places = builder->shortQueue ? kShortPlaces : kPlaces;
        std::vector<std::int32_t>& items = builder->items;
        std::int32_t code = 0;
        if (command->command == kBuild) {
            // An item has to fit the one byte Pack gives it, and 0 would look like an empty place,
            // hence 1 to 255. The range is tested before the queue's length, so a bad item is out
            // of range even when the queue is full.
            const std::int32_t item = Whole(value(0));
            code = !(item > 0 && item < 256) ? refusal::kOutOfRange
                   : items.size() >= places  ? refusal::kQueueFull
                                             : 0;
            if (code == 0) {
                items.push_back(item);
            }
        } else if (command->command == kQueueEdit) {
            const std::int32_t operation = Whole(value(0));
            const std::int32_t position = Whole(value(1));
            const auto size = static_cast<std::int32_t>(items.size());
            // Operation 0 moves an item forward, 1 moves it back and 2 removes it. The limits on
            // both moves keep the front item where it is, since its time is already running:
            // position 1 cannot go forward and position 0 cannot go back. A value Whole rejects is
            // -1 and fails here.
            const bool valid = position >= 0 && position < size &&
                               ((operation == 0 && position >= 2) ||
                                (operation == 1 && position >= 1 && position + 1 < size) || operation == 2);
            code = valid ? 0 : refusal::kOutOfRange;
            if (valid) {
                const auto at = static_cast<std::size_t>(position);
                if (operation == 0) {
                    std::swap(items[at], items[at - 1]);
                } else if (operation == 1) {
                    std::swap(items[at], items[at + 1]);
                } else {
                    items.erase(items.begin() + position);
                    if (position == 0) {
                        // The removed item's time must go with it, so that StartNext gives the
                        // next item its full build time.
                        readyAt_[static_cast<std::size_t>(builder - settings_.builders.data())].reset();
                    }
                }
            }
        } else {
            items.clear();
        }
        StartNext(*builder, now);
        // The reply goes first and the new queue follows only when the order was accepted; a
        // refused order left the items as they were.
        answer.messages.push_back(
            ObjectOrderReply(code == 0, agent, static_cast<std::int32_t>(command->command), code));
        if (code == 0) {
            answer.messages.push_back(QueueValues(*builder));
        }
        return answer;
    }
    if (Ship* from = FindShip(agent.rev, agent.slot);
        from != nullptr && message.type == msg::kExtendedCommand && command->command == kTransfer) {
        // The order carries the target's slot before its revision, the reverse of FindShip's
        // parameters.
        Ship* to = FindShip(Whole(value(1)), Whole(value(0)));
        const std::int32_t mask = Whole(value(2));
        const float tonnes = AsFloat(value(3));
        // The mask has one bit for each of the six cargo entries, so 1 to 63 is valid. The finite
        // test matters because an infinite amount would pass the comparison with zero.
        const bool accepted =
            to != nullptr && to != from && mask > 0 && mask < 64 && std::isfinite(tonnes) && tonnes > 0.0f;
        answer.messages.push_back(ObjectOrderReply(accepted, agent, static_cast<std::int32_t>(kTransfer),
                                                   accepted ? 0 : refusal::kOutOfRange));
        if (accepted) {
            for (std::size_t i = 0; i < from->cargo.size(); ++i) {
                if ((mask & (1 << i)) != 0) {
                    // The amount is a limit for each chosen entry, not a total, and is turned from
                    // tonnes into kilograms. With mask 33 and 50 tonnes, the home tug gives 50000
                    // of its 120000 in entry 0 and all 20000 in entry 5. The minimum keeps cargo
                    // from going below zero.
                    const float moved = std::min(from->cargo[i], tonnes * 1000.0f);
                    from->cargo[i] -= moved;
                    to->cargo[i] += moved;
                }
            }
            answer.messages.push_back(CargoValues(*from));
            answer.messages.push_back(CargoValues(*to));
        }
        return answer;
    }
    return std::nullopt;
}

std::vector<Bytes> BuildQueueScript::ValuesInSquare(std::int32_t squareX, std::int32_t squareY,
                                                    Clock::time_point now) {
    std::lock_guard lock(mutex_);
    std::vector<Bytes> messages;
    for (std::size_t b = 0; b < settings_.builders.size(); ++b) {
        Builder& builder = settings_.builders[b];
        if (builder.squareX == squareX && builder.squareY == squareY) {
            messages.push_back(QueueValues(builder));
            // Only the first look may start the time. Where the constructor or an order has
            // already started it, StartNext leaves it alone.
            if (!seen_[b]) {
                seen_[b] = true;
                StartNext(builder, now);
            }
        }
    }
    for (const Ship& ship : settings_.ships) {
        if (ship.squareX == squareX && ship.squareY == squareY) {
            messages.push_back(CargoValues(ship));
        }
    }
    return messages;
}

// Takes at most one item from each builder per call. The next item's time counts from now and not
// from when the last one was due, so a late call delays the rest of the queue, and items without a
// build time need one call each.
std::vector<Bytes> BuildQueueScript::Due(Clock::time_point now) {
    std::vector<std::pair<ObjectFields, std::string>> made;
    std::vector<Bytes> messages;
    std::unique_lock lock(mutex_);
    for (std::size_t b = 0; b < settings_.builders.size(); ++b) {
        Builder& builder = settings_.builders[b];
        if (!readyAt_[b] || now < *readyAt_[b] || builder.items.empty()) {
            continue;
        }
        const std::int32_t item = builder.items.front();
        builder.items.erase(builder.items.begin());
        readyAt_[b].reset();
        StartNext(builder, now);
        // Packed after the removal, so the client gets the shortened queue before the object that
        // came out of it.
        messages.push_back(QueueValues(builder));
        if (item < 252) {
            // Side by side in rows of four beside the builder, not one on top of another.
            const std::int32_t count = nextSlot_ - settings_.firstNewSlot;
            ObjectFields object;
            object.rev = 1;
            object.slot = nextSlot_++;
            object.owner = static_cast<std::int16_t>(settings_.ownPlayer);
            object.classId = static_cast<std::uint8_t>(item);
            object.flags = kListed;
            object.squareX = static_cast<std::uint8_t>(builder.squareX);
            object.squareY = static_cast<std::uint8_t>(builder.squareY);
            // count is the number of objects made so far by all builders together. The sixth has
            // count 5, so it stands 12 + 12 * 1 = 24 from the builder on both axes.
            object.offsets[0] = builder.offsets[0] + 12.0f + 12.0f * static_cast<float>(count % 4);
            object.offsets[1] = builder.offsets[1] + 12.0f + 12.0f * static_cast<float>(count / 4 % 4);
            object.offsets[2] = builder.offsets[2];
            if (Sails(item)) {
                StandSailing(object);
            }
            messages.push_back(ObjectMessage(object));
            made.emplace_back(object, "New build " + std::to_string(count + 1));
        }
    }
    const auto tell = settings_.made;
    // The callback runs without the lock, because one that called back into this script would
    // otherwise block on mutex_. The function and the finished objects are copied beforehand, so
    // nothing shared is read after this point.
    lock.unlock();
    if (tell) {
        for (const auto& [object, name] : made) {
            tell(object, name);
        }
    }
    return messages;
}

// Messages already built keep their form; the fault shows from the next one on.
void BuildQueueScript::SetFault(ValuesFault fault) {
    std::lock_guard lock(mutex_);
    settings_.fault = fault;
}

// Returns a copy, so the caller can read it while orders go on changing the queue. Only the slot
// is compared, and an unknown slot looks like an empty queue.
std::vector<std::int32_t> BuildQueueScript::Queue(std::int32_t slot) const {
    std::lock_guard lock(mutex_);
    for (const Builder& builder : settings_.builders) {
        if (builder.slot == slot) {
            return builder.items;
        }
    }
    return {};
}

std::array<float, 6> BuildQueueScript::Cargo(std::int32_t slot) const {
    std::lock_guard lock(mutex_);
    for (const Ship& ship : settings_.ships) {
        if (ship.slot == slot) {
            return ship.cargo;
        }
    }
    // An unknown slot gives six zeros, the same as a ship with nothing aboard.
    return {};
}

}  // namespace peers
