#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace client {

// The four resources the market sells and the two it is paid in.
inline constexpr std::int32_t kMarketResources = 4;
inline constexpr std::int32_t kPaymentSecond = 5;  // paid from the window's second amount
inline constexpr std::int32_t kPaymentFirst = 4;   // paid from its first amount, at eight times

// A market quote (0x3047, 48 bytes): the resource at 16, then value1, the
// price per ton, the tons on offer, value4 and value5 (f32) and two i32 the
// page keeps.
struct MarketQuoteMsg {
    static constexpr std::uint16_t kType = 0x3047;
    static constexpr std::size_t kMinLength = 48;

    std::int32_t resource = 0;
    float value1 = 0.0f;
    float price = 0.0f;
    float tons = 0.0f;
    float value4 = 0.0f;
    float value5 = 0.0f;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;

    // Nothing for another type, fewer than 48 bytes, a resource outside 0 to
    // 3 or a number that is not finite: the quote shown stays as it is.
    static std::optional<MarketQuoteMsg> Read(std::span<const std::uint8_t> message);
};

// A purchase report (0x3048, 32 bytes): the resource at 16 (0 to 3 bought,
// 4 or 5 paid), the tons at 24, the price per ton at 28 (bought ones only).
struct MarketReportMsg {
    static constexpr std::uint16_t kType = 0x3048;
    static constexpr std::size_t kMinLength = 32;

    std::int32_t resource = 0;
    std::int32_t unused = 0;
    float tons = 0.0f;
    float price = 0.0f;

    // Nothing for another type, fewer than 32 bytes, a resource outside 0 to
    // 5, or tons (or a bought resource's price) that are not finite.
    static std::optional<MarketReportMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
