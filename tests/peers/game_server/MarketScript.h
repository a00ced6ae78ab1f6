#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerWire.h"

namespace peers {

namespace msg {
inline constexpr std::uint16_t kMarketQuote = 0x3047;
inline constexpr std::uint16_t kMarketReport = 0x3048;
}  // namespace msg

// Ways the market's records go wrong on purpose.
enum class MarketFault {
    None,
    ShortQuote,   // every quote loses its last byte
    ShortReport,  // every purchase report loses its last byte
    BadIndex,     // a quote for resource 7 and a report for resource 9 come with the good ones
    NonFinite,    // a quote with a price and a report with tons that are not numbers come too
};

// Name as used on the standalone program's command line; nothing when unknown.
std::optional<MarketFault> MarketFaultNamed(const std::string& name);

// 0x3047, 48 bytes: the resource at 16, five numbers, two whole numbers.
Bytes MarketQuoteRecord(std::int32_t resource, float value1, float price, float tons, float value4,
                        float value5, std::int32_t extra1 = 0, std::int32_t extra2 = 0);
// 0x3048, 32 bytes: the resource at 16, the tons at 24, the price per ton at 28.
Bytes MarketReportRecord(std::int32_t resource, float tons, float price);

// The market behind the gate: quotes of four resources whose prices move a
// step each time they are asked for, and order 55 bought out of what is on
// offer. Not thread-safe: the gate's script holds its lock around it.
class MarketScript {
public:
    static constexpr std::uint32_t kBuyOrder = 55;
    static constexpr std::int32_t kResources = 4;

    struct Settings {
        std::array<float, kResources> prices{1.5f, 2.0f, 0.8f, 3.0f};
        std::array<float, kResources> tons{400.0f, 120.0f, 60.0f, 25.0f};
        MarketFault fault = MarketFault::None;
    };
    // What the player pays with: (second, first) taken, or nothing when neither covers the cost.
    using Payer = std::function<std::optional<std::array<float, 2>>(float cost)>;

    explicit MarketScript(Settings settings);

    // The four quotes, then a step of the prices.
    std::vector<Bytes> Quotes();
    // Order 55's packed values: a report per resource bought and one per
    // payment; empty when the amounts cannot be bought or paid.
    std::vector<Bytes> Buy(std::uint32_t value1, std::uint32_t value2, const Payer& pay);

    float Price(std::int32_t resource) const { return prices_[static_cast<std::size_t>(resource)]; }
    float Tons(std::int32_t resource) const { return settings_.tons[static_cast<std::size_t>(resource)]; }

private:
    Bytes Faulted(Bytes record, MarketFault when) const;

    Settings settings_;
    std::array<float, kResources> prices_;
    std::int32_t step_ = 0;
    bool quoted_ = false;
};

}  // namespace peers
