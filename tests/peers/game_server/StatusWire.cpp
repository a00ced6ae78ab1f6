/*
 * Builds the status, score, effect, island, delivery and notification messages byte by byte, and
 * reads the notification settings back. Each builder fills a payload in wire order and wraps it
 * with GameMessage; those that take a fault pass the finished record through Spoil, which cuts or
 * retypes it. Nothing is kept between calls, so the order of the writes is the layout, and moving
 * one shifts the fields behind it.
 */
#include "tests/peers/game_server/StatusWire.h"

#include <cstring>

namespace peers {
namespace {

// Applies a fault to a finished record: cut, or retyped.
Bytes Spoil(Bytes record, PushFault fault, std::size_t cut) {
    switch (fault) {
        case PushFault::Short:
            // The cut must be smaller than the record and leave the four bytes of type and length.
            // The length is rewritten to match, so the record agrees with itself and only its
            // content is short.
            record.resize(record.size() - cut);
            record[2] = static_cast<std::uint8_t>(record.size());
            record[3] = static_cast<std::uint8_t>(record.size() >> 8);
            break;
        case PushFault::UnknownType:
            record[0] = static_cast<std::uint8_t>(msg::kUnknownPush);
            record[1] = static_cast<std::uint8_t>(msg::kUnknownPush >> 8);
            break;
        // OverCount concerns a field's content, so DeliveryResult applies it while building; here
        // the record stays as it is.
        case PushFault::OverCount:
        case PushFault::None:
            break;
    }
    return record;
}

WireBytes& F32(WireBytes& out, float v) {
    std::uint32_t bits;
    // Copies the float's bits unchanged, where a conversion would round 1.5 to 1.
    std::memcpy(&bits, &v, 4);
    return out.u32(bits);
}

}  // namespace

Bytes ScoreBlock(const ScoreBlockFields& f) {
    WireBytes out;
    out.u32(f.won).u16(f.wonToday).u32(f.held).u16(f.heldToday);
    out.u16(static_cast<std::uint16_t>(f.balance[0])).u16(static_cast<std::uint16_t>(f.balance[1]));
    // Three 16-bit values and two zero bytes bring the block to 24 bytes, so the 32-bit fields
    // that follow start on a multiple of four. The whole block is 53 bytes.
    out.u16(f.streak).u16(static_cast<std::uint16_t>(f.lost)).u16(f.islands).zeros(2);
    out.i32(f.lastAttacker).i32(f.objects).i32(f.score).i32(f.highest).i32(f.rank).i32(f.above).i32(f.below);
    out.u8(f.blocked);
    return out.take();
}

Bytes StatusRecord(const StatusFields& f, PushFault fault) {
    WireBytes payload;
    payload.i32(f.playersOnline).u16(static_cast<std::uint16_t>(f.waiting)).zeros(2);
    payload.u16(static_cast<std::uint16_t>(f.sessionValue1))
        .u16(static_cast<std::uint16_t>(f.shutdownMinutes));
    // The allies go total first, the friends online first.
    payload.i32(f.shutdownReason).u8(f.friendsOnline).u8(f.friendsTotal).u8(f.alliesTotal).u8(f.alliesOnline);
    payload.i32(f.masks[0]).i32(f.masks[1]).i32(f.masks[2]);
    payload.u16(static_cast<std::uint16_t>(f.sessionValue2)).u8(f.watchedOnline).u8(f.watchedTotal);
    // The block starts 36 bytes into the payload and ends with a single byte, which is what the
    // one-byte cut below removes.
    payload.raw(ScoreBlock(f.score));
    return Spoil(GameMessage(msg::kStatusRecord, static_cast<std::uint32_t>(f.value), payload.bytes()), fault,
                 1);
}

Bytes ServerValues(std::int32_t first, std::int32_t second, PushFault fault) {
    WireBytes payload;
    payload.i32(first).i32(second);
    return Spoil(GameMessage(msg::kServerValues, 0, payload.bytes()), fault, 4);
}

Bytes EffectEvent(const EffectFields& f, PushFault fault) {
    WireBytes payload;
    payload.i32(f.kind);
    // The innermost call writes first, so the order on the wire is x, y, z and then the square.
    F32(F32(F32(payload, f.x), f.y), f.z).i32(f.square);
    F32(F32(payload, f.a), f.b);
    return Spoil(GameMessage(msg::kEffectEvent, 0, payload.bytes()), fault, 4);
}

Bytes HomeIsland(std::int32_t island, PushFault fault) {
    WireBytes payload;
    payload.i32(island);
    return Spoil(GameMessage(msg::kHomeIsland, 0, payload.bytes()), fault, 4);
}

Bytes DeliveryResult(std::int32_t player, const std::string& name, std::int32_t result, bool wide,
                     PushFault fault) {
    constexpr std::size_t kNameUnits = 48;
    // Over-count: the name fills its field with no terminator.
    const std::string shown = fault == PushFault::OverCount ? std::string(kNameUnits, 'N') : name;
    WireBytes payload;
    payload.zeros(4).i32(player);
    if (wide) {
        // The loop always writes 48 units: a short name is filled up with zeros and a longer one
        // is cut, so the result stays at a fixed offset.
        for (std::size_t i = 0; i < kNameUnits; ++i) {
            payload.u16(i < shown.size() ? static_cast<std::uint8_t>(shown[i]) : 0);
        }
    } else {
        payload.field(shown, kNameUnits);
    }
    payload.i32(result);
    return Spoil(GameMessage(wide ? msg::kDeliveryResultWide : msg::kDeliveryResult, 0, payload.bytes()),
                 fault, 4);
}

Bytes AttemptReply(std::int32_t result) {
    WireBytes payload;
    payload.i32(result);
    return GameMessage(msg::kAttemptReply, 0, payload.bytes());
}

Bytes NotificationSettings(const NotificationMasks& masks) {
    WireBytes payload;
    payload.i32(kNotificationMaskCount).i32(masks[0]).i32(masks[1]).i32(masks[2]);
    // Pads the message to its full length, header included, since ReadNotificationSettings accepts
    // no other size.
    payload.zeros(kNotificationSettingsLength - 8 - payload.size());
    return GameMessage(msg::kNotificationSettings, 0, payload.bytes());
}

std::optional<NotificationMasks> ReadNotificationSettings(std::span<const std::uint8_t> record) {
    if (record.size() != kNotificationSettingsLength) {
        return std::nullopt;
    }
    WireCursor cursor(record);
    const std::uint16_t type = cursor.u16();
    const std::uint16_t length = cursor.u16();
    const std::uint32_t parameter = cursor.u32();  // the client sends it as 0
    // The count is read last, and only if the header fields hold; the cursor then stands at the
    // first mask. The padding behind the masks is not examined.
    if (type != msg::kNotificationSettings || length != kNotificationSettingsLength || parameter != 0 ||
        cursor.i32() != kNotificationMaskCount) {
        return std::nullopt;
    }
    NotificationMasks masks{};
    for (std::int32_t& mask : masks) {
        mask = cursor.i32();
    }
    return cursor.failed() ? std::nullopt : std::optional<NotificationMasks>(masks);
}

}  // namespace peers
