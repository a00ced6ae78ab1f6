// The Eighth House's inbound records (the order replies it is offered are
// run_records' to fuzz).
// The first byte picks the record type; the rest is the record.
#include <cmath>
#include <cstdint>

#include "client/eighthhouse/ChatRoomRecords.h"
#include "client/eighthhouse/EighthHouseRecords.h"
#include "client/eighthhouse/MarketRecords.h"
#include "client/eighthhouse/NoticeboardRecords.h"
#include "fuzz/support/RecordFuzz.h"

// Builds one typed record from the input and offers it to the readers of the House's chat, market,
// news and noticeboard messages. The record types with a plain layout only go through the shared
// probe. Those with texts, lists or numbers are read again here, so that their decoded fields can
// be held against the record's size and the allowed ranges.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr std::uint16_t kTypes[] = {
        client::EighthHouseAmountsMsg::kType, client::NewsItemsMsg::kType,
        client::RoomChatMsg::kType,           client::RoomChatMsg::kWideType,
        client::RoomTableMsg::kType,          client::RoomStateMsg::kType,
        client::RoomErrorMsg::kType,          client::NoticeboardListReplyMsg::kType,
        client::NoticeboardResultMsg::kType,  client::NoticeboardResultMsg::kPostReplyType,
        client::NoticeboardChangedMsg::kType, client::MarketQuoteMsg::kType,
        client::MarketReportMsg::kType};
    const client::GameMessage record = fuzz::TypedRecord(data, size, kTypes);
    if (!record) {
        return 0;
    }
    fuzz::ProbeRecord<client::EighthHouseAmountsMsg>(record);
    fuzz::ProbeRecord<client::NewsItemsMsg>(record);
    fuzz::ProbeRecord<client::RoomTableMsg>(record);
    fuzz::ProbeRecord<client::RoomStateMsg>(record);
    fuzz::ProbeRecord<client::RoomErrorMsg>(record);
    fuzz::ProbeRecord<client::NoticeboardResultMsg>(record);
    fuzz::ProbeRecord<client::NoticeboardChangedMsg>(record);
    fuzz::ProbeRecord<client::MarketQuoteMsg>(record);
    fuzz::ProbeRecord<client::MarketReportMsg>(record);
    if (const auto line = client::RoomChatMsg::Read(record.bytes())) {
        // The first byte is the low half of the type, which is enough to tell the wide form as
        // long as the two chat types differ in that byte.
        const bool wide = record.bytes()[0] == (client::RoomChatMsg::kWideType & 0xFF);
        fuzz::Check(record.size() >= (wide ? client::RoomChatMsg::kWideLength : client::RoomChatMsg::kLength),
                    "a chat line read past its end");
        fuzz::Check(line->name.size() <= client::RoomChatMsg::kNameChars &&
                        line->text.size() <= client::RoomChatMsg::kTextChars,
                    "a chat field past its size");
    }
    // Fails for infinities and for NaN alike.
    if (const auto amounts = client::EighthHouseAmountsMsg::Read(record.bytes())) {
        fuzz::Check(std::isfinite(amounts->first) && std::isfinite(amounts->second), "an amount not finite");
    }
    // Items have a fixed size, so the count alone gives the end of the last one.
    if (const auto news = client::NewsItemsMsg::Read(record.bytes())) {
        fuzz::Check(client::NewsItemsMsg::kItemsOffset + news->items.size() * client::NewsItemRecord::kSize <=
                        record.size(),
                    "news items past the record's end");
    }
    if (const auto list = client::NoticeboardListReplyMsg::Read(record.bytes())) {
        // Posts vary in length, so the end is summed up: each adds its head and two bytes per
        // character, and a text of 10 characters adds 20 to its head.
        std::size_t end = client::NoticeboardListReplyMsg::kPostsOffset;
        for (const client::NoticeboardPostRecord& post : list->posts) {
            fuzz::Check(post.text.size() < client::NoticeboardListReplyMsg::kTextLimit,
                        "a post text too long");
            end += client::NoticeboardPostRecord::kHeadSize + 2 * post.text.size();
        }
        fuzz::Check(end <= record.size(), "noticeboard posts past the record's end");
        // Read whole, it holds every post it announced; cut, fewer.
        const std::uint8_t* at = record.bytes().data() + 32;
        // Little-endian, so 03 00 00 00 gives 3 and four FF bytes give -1. The top byte is made
        // unsigned before its shift, as a value of 0x80 or more would not fit a signed int.
        const auto count = static_cast<std::int32_t>(at[0] | (at[1] << 8) | (at[2] << 16) |
                                                     (static_cast<std::uint32_t>(at[3]) << 24));
        // A negative count announces nothing, so -1 becomes 0. Such a list must be empty and not
        // marked as cut, since no list holds fewer than 0 posts.
        const std::size_t announced = count > 0 ? static_cast<std::size_t>(count) : 0;
        fuzz::Check(list->cut ? list->posts.size() < announced : list->posts.size() == announced,
                    "a noticeboard list's posts and its count disagree");
    }
    if (const auto quote = client::MarketQuoteMsg::Read(record.bytes())) {
        // The upper bound is exclusive here, while a report below may also name kPaymentSecond
        // itself.
        fuzz::Check(quote->resource >= 0 && quote->resource < client::kMarketResources,
                    "a quote for no resource");
        fuzz::Check(std::isfinite(quote->price) && std::isfinite(quote->tons), "a quote not finite");
    }
    if (const auto report = client::MarketReportMsg::Read(record.bytes())) {
        fuzz::Check(report->resource >= 0 && report->resource <= client::kPaymentSecond,
                    "a report for no resource");
        fuzz::Check(std::isfinite(report->tons), "reported tons not finite");
    }
    return 0;
}
