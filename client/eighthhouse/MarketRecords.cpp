/*
 * Turns the raw bytes of a market quote or a purchase report into a checked record. Both readers
 * take the fields in wire order first and judge them at the end, so a caller gets a complete
 * record or nothing.
 */
#include "client/eighthhouse/MarketRecords.h"

#include <cmath>

#include "platform/base/ByteReader.h"

namespace client {

std::optional<MarketQuoteMsg> MarketQuoteMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    // The type took bytes 0 and 1; 14 more put the reader at byte 16, where the resource starts.
    in.skip(14);
    MarketQuoteMsg out;
    out.resource = in.i32();
    out.value1 = in.f32();
    out.price = in.f32();
    out.tons = in.f32();
    out.value4 = in.f32();
    out.value5 = in.f32();
    out.extra1 = in.i32();
    out.extra2 = in.i32();
    // A message that ends early shows only here, through ok(), so no field may be used before this
    // test.
    if (!in.ok() || type != kType || out.resource < 0 || out.resource >= kMarketResources) {
        return std::nullopt;
    }
    for (const float value : {out.value1, out.price, out.tons, out.value4, out.value5}) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<MarketReportMsg> MarketReportMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(14);
    MarketReportMsg out;
    out.resource = in.i32();
    out.unused = in.i32();
    out.tons = in.f32();
    out.price = in.f32();
    if (!in.ok() || type != kType || out.resource < 0 || out.resource > kPaymentSecond ||
        !std::isfinite(out.tons)) {
        return std::nullopt;
    }
    // A payment's price is not read, so it may be anything.
    if (out.resource < kMarketResources && !std::isfinite(out.price)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace client
