/*
 * Turns a stored-message record of either form into one StoredMessageMsg, and prints a send time
 * as text. Read picks the form by record type, takes the fields in wire order from a single
 * reader, and hands back a message once the whole record has passed its checks. The 8-bit form's
 * date fields go through mktime, so both forms end in the same kind of time, which
 * StandardDateText can print.
 */
#include "client/shell/StoredMessageMsg.h"

#include <cstdio>

#include "client/ui/Widget.h"
#include "platform/base/ByteReader.h"

namespace client {
namespace {

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

}  // namespace

std::optional<StoredMessageMsg> StoredMessageMsg::Read(const GameMessage& record) {
    const bool wide = record.type() == kWideType;
    // A longer record passes; the bytes past the form's length are left unread.
    if ((!wide && record.type() != kType) || record.size() < (wide ? kWideLength : kLength)) {
        return std::nullopt;
    }
    platform::ByteReader reader(record.bytes());
    reader.seek(4);
    StoredMessageMsg message;
    message.waiting = reader.i32();
    message.kind = reader.i32();
    message.number = reader.i32();
    if (wide) {
        message.sent = static_cast<std::time_t>(reader.i32());
        message.sender = reader.i32();
        message.name = reader.fixedTextW(kNameChars);
        message.text = reader.fixedTextW(kTextChars);
    } else {
        std::tm fields{};
        // The year goes into tm_year unchanged, so it counts from 1900: 126 is 2026.
        fields.tm_year = reader.i32();
        const std::int32_t month = reader.i32();
        fields.tm_mday = reader.i32();
        fields.tm_hour = reader.i32();
        fields.tm_min = reader.i32();
        fields.tm_sec = reader.i32();
        // The record counts months from 1; the C library from 0.
        if (!InRange(fields.tm_year, 0, 1100) || !InRange(month, 1, 12) || !InRange(fields.tm_mday, 1, 31) ||
            !InRange(fields.tm_hour, 0, 23) || !InRange(fields.tm_min, 0, 59) ||
            !InRange(fields.tm_sec, 0, 60)) {
            return std::nullopt;
        }
        fields.tm_mon = month - 1;
        // Zero makes mktime take the fields as local standard time, even for a summer date.
        fields.tm_isdst = 0;
        message.sent = std::mktime(&fields);
        message.sender = reader.i32();
        message.name = WidenAnsi(reader.fixedText(kNameChars));
        message.text = WidenAnsi(reader.fixedText(kTextChars));
    }
    // A field filled to its last place had no terminator, so the longest accepted name is 47
    // characters and the longest text 255.
    if (!reader.ok() || message.name.size() >= kNameChars || message.text.size() >= kTextChars) {
        return std::nullopt;
    }
    return message;
}

std::string StandardDateText(std::time_t time) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm fields{};
    // Weekday and month index the tables below, so both are checked first.
    if (localtime_r(&time, &fields) == nullptr || !InRange(fields.tm_wday, 0, 6) ||
        !InRange(fields.tm_mon, 0, 11)) {
        return "?";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[fields.tm_wday],
                  kMonths[fields.tm_mon], fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                  fields.tm_year + 1900);
    return text;
}

}  // namespace client
