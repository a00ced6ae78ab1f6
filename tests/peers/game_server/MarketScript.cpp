/*
 * Plays a market of four resources and builds the records it speaks in. Quotes tells the prices
 * held in prices_, moving them first on every call but the first, and Buy charges those same
 * prices, so a purchase is settled at the last quote. Taking the payment is left to a callback;
 * stock leaves settings_.tons only once that succeeds, and later quotes show what remains. The one
 * configured fault either cuts records short or adds bad ones behind the good.
 */
#include "tests/peers/game_server/MarketScript.h"

#include <bit>
#include <cmath>
#include <limits>

#include "tests/peers/game_server/WorldWire.h"

namespace peers {
namespace {

// Returning the writer lets calls nest: the innermost runs first, so in MarketQuoteRecord value1
// is written before price.
WireBytes& F32(WireBytes& out, float value) {
    return out.u32(std::bit_cast<std::uint32_t>(value));
}

// Whole tons out of an order's packed value: the low ten bits and the next ten.
std::array<std::uint32_t, 2> Unpack(std::uint32_t bits) {
    // The bits are a float whose numeric value holds both amounts. Twenty bits fit a float's
    // 24-bit precision, so nothing is rounded: 5 and 3 tons travel as 5 + 3 * 1024 = 3077.0, and
    // 1023 is the most either amount can state.
    const auto packed = static_cast<std::uint32_t>(std::bit_cast<float>(bits));
    return {packed & 0x3FFu, (packed >> 10) & 0x3FFu};
}

}  // namespace

std::optional<MarketFault> MarketFaultNamed(const std::string& name) {
    static const std::pair<const char*, MarketFault> kNames[] = {
        {"none", MarketFault::None},
        {"short-quote", MarketFault::ShortQuote},
        {"short-report", MarketFault::ShortReport},
        {"bad-index", MarketFault::BadIndex},
        {"non-finite-market", MarketFault::NonFinite},
    };
    for (const auto& [text, fault] : kNames) {
        if (name == text) {
            return fault;
        }
    }
    return std::nullopt;
}

Bytes MarketQuoteRecord(std::int32_t resource, float value1, float price, float tons, float value4,
                        float value5, std::int32_t extra1, std::int32_t extra2) {
    WireBytes payload;
    payload.zeros(8).i32(resource);
    F32(F32(F32(F32(F32(payload, value1), price), tons), value4), value5).i32(extra1).i32(extra2);
    return GameMessage(msg::kMarketQuote, 0, payload.bytes());
}

Bytes MarketReportRecord(std::int32_t resource, float tons, float price) {
    WireBytes payload;
    payload.zeros(8).i32(resource).zeros(4);
    F32(F32(payload, tons), price);
    return GameMessage(msg::kMarketReport, 0, payload.bytes());
}

// settings_.prices keeps the first prices as the base for the size of a step; only prices_ moves.
MarketScript::MarketScript(Settings settings) : settings_(settings), prices_(settings.prices) {}

Bytes MarketScript::Faulted(Bytes record, MarketFault when) const {
    return settings_.fault == when ? WithFault(std::move(record), WireFault::Short) : record;
}

std::vector<Bytes> MarketScript::Quotes() {
    // Each round after the first moves the prices before they are told, so that
    // an order is charged what the player was last quoted. Each resource moves
    // its own way: down, steady or up by a tenth of its first price.
    if (quoted_) {
        ++step_;
        for (std::int32_t i = 0; i < kResources; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // On the second call step_ is 1, so resources 0 to 3 get 0, +1, -1 and 0: with the
            // default prices, 2.0 becomes 2.2 and 0.8 becomes 0.72. Three steps in a row take a
            // resource each way once, so prices circle rather than drift unless the floor of 0.1
            // cuts a fall short.
            const std::int32_t way = (step_ + i) % 3 - 1;
            prices_[at] =
                std::fmax(0.1f, prices_[at] + 0.1f * settings_.prices[at] * static_cast<float>(way));
        }
    }
    quoted_ = true;
    std::vector<Bytes> quotes;
    for (std::int32_t i = 0; i < kResources; ++i) {
        const auto at = static_cast<std::size_t>(i);
        quotes.push_back(Faulted(MarketQuoteRecord(i, prices_[at] * 0.9f, prices_[at], settings_.tons[at],
                                                   prices_[at] * 0.8f, prices_[at] * 1.2f, step_, i),
                                 MarketFault::ShortQuote));
    }
    if (settings_.fault == MarketFault::BadIndex) {
        quotes.push_back(MarketQuoteRecord(7, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f));
    }
    if (settings_.fault == MarketFault::NonFinite) {
        quotes.push_back(
            MarketQuoteRecord(0, 1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 1.0f));
    }
    return quotes;
}

std::vector<Bytes> MarketScript::Buy(std::uint32_t value1, std::uint32_t value2, const Payer& pay) {
    const std::array<std::uint32_t, 2> low = Unpack(value1);
    const std::array<std::uint32_t, 2> high = Unpack(value2);
    const std::array<std::uint32_t, kResources> wanted{low[0], low[1], high[0], high[1]};
    float cost = 0.0f;
    for (std::int32_t i = 0; i < kResources; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The whole order is checked against the stock before pay is called, so one refused here
        // costs nothing and changes nothing.
        if (static_cast<float>(wanted[at]) > settings_.tons[at]) {
            return {};
        }
        cost += static_cast<float>(wanted[at]) * prices_[at];
    }
    // This is the last point where the order can fail; stock is touched only below it. At the
    // default prices 5 tons of resource 0 and 3 of resource 1 ask for 5 * 1.5 + 3 * 2.0 = 13.5.
    const std::optional<std::array<float, 2>> paid = pay(cost);
    if (!paid) {
        return {};
    }
    std::vector<Bytes> reports;
    for (std::int32_t i = 0; i < kResources; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (wanted[at] != 0) {
            settings_.tons[at] -= static_cast<float>(wanted[at]);
            reports.push_back(Faulted(MarketReportRecord(i, static_cast<float>(wanted[at]), prices_[at]),
                                      MarketFault::ShortReport));
        }
    }
    // Payments go out as reports too, with price 0: the first element of the pair under index 5,
    // the second under index 4. Both are sent even when an amount is zero.
    reports.push_back(Faulted(MarketReportRecord(5, (*paid)[0], 0.0f), MarketFault::ShortReport));
    reports.push_back(Faulted(MarketReportRecord(4, (*paid)[1], 0.0f), MarketFault::ShortReport));
    if (settings_.fault == MarketFault::BadIndex) {
        reports.push_back(MarketReportRecord(9, 1.0f, 1.0f));
    }
    if (settings_.fault == MarketFault::NonFinite) {
        reports.push_back(MarketReportRecord(1, std::numeric_limits<float>::infinity(), 1.0f));
    }
    return reports;
}

}  // namespace peers
