// The market's quotes and purchase reports, read from bytes written here.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "client/eighthhouse/MarketRecords.h"

namespace client {
namespace {

// Builds market quote and purchase report records as raw bytes and checks what
// MarketQuoteMsg::Read and MarketReportMsg::Read make of them. Record writes the four-byte header
// into a zeroed buffer, Quote and Report add their fields through Put, and the tests pass the
// result to a reader whose return value tests false when the record is refused. The offsets are
// spelled out by hand, so a reader that looks for a field elsewhere fails here.
std::vector<std::uint8_t> Record(std::uint16_t type, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    // The type fills the low 16 bits and the size the high 16, so type 7 with size 48 gives
    // 0x00300007. A size above 65535 would lose its upper bits, and one below 4 leaves no room for
    // the copy.
    const std::uint32_t head = type | static_cast<std::uint32_t>(size) << 16;
    std::memcpy(bytes.data(), &head, 4);
    return bytes;
}

// Copies four bytes whatever T is, so a value must be exactly four bytes wide. A bare 3.0 (a
// double) would compile and store half of itself. Nothing checks the range: `at` + 4 must not pass
// the end of the buffer.
template <typename T>
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

std::vector<std::uint8_t> Quote(std::int32_t resource, float price, float tons) {
    // The last field ends at byte 48, so the minimum length has to be at least that for the writes
    // below to stay inside the buffer.
    std::vector<std::uint8_t> bytes = Record(MarketQuoteMsg::kType, MarketQuoteMsg::kMinLength);
    Put(bytes, 16, resource);
    // The fields without a parameter get values that differ from one another, so a reader that
    // swaps two of them is caught.
    Put(bytes, 20, 1.5f);
    Put(bytes, 24, price);
    Put(bytes, 28, tons);
    Put(bytes, 32, 4.25f);
    Put(bytes, 36, 5.75f);
    Put(bytes, 40, std::int32_t{-3});
    Put(bytes, 44, std::int32_t{99});
    return bytes;
}

std::vector<std::uint8_t> Report(std::int32_t resource, float tons, float price) {
    std::vector<std::uint8_t> bytes = Record(MarketReportMsg::kType, MarketReportMsg::kMinLength);
    Put(bytes, 16, resource);
    Put(bytes, 20, std::int32_t{8});
    // Tons come before price here, the reverse of a quote, where price sits at 24 and tons at 28.
    Put(bytes, 24, tons);
    Put(bytes, 28, price);
    return bytes;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(MarketRecords, AQuoteReadsEveryField) {
    // Resource 3 is the highest index a quote accepts; 4 is refused further down.
    const auto quote = MarketQuoteMsg::Read(Quote(3, 2.5f, 400.0f));
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->resource, 3);
    EXPECT_FLOAT_EQ(quote->value1, 1.5f);
    EXPECT_FLOAT_EQ(quote->price, 2.5f);
    EXPECT_FLOAT_EQ(quote->tons, 400.0f);
    EXPECT_FLOAT_EQ(quote->value4, 4.25f);
    EXPECT_FLOAT_EQ(quote->value5, 5.75f);
    EXPECT_EQ(quote->extra1, -3);
    EXPECT_EQ(quote->extra2, 99);
}

TEST(MarketRecords, AReportReadsResourceTonsAndPrice) {
    const auto bought = MarketReportMsg::Read(Report(1, 10.0f, 2.0f));
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->resource, 1);
    EXPECT_FLOAT_EQ(bought->tons, 10.0f);
    EXPECT_FLOAT_EQ(bought->price, 2.0f);
    // A payment's price is never read, so whatever it holds does not matter.
    const auto paid = MarketReportMsg::Read(Report(5, 12.5f, kNaN));
    ASSERT_TRUE(paid);
    EXPECT_FLOAT_EQ(paid->tons, 12.5f);
}

TEST(MarketRecords, ShortBadIndexAndNonFiniteRecordsAreRefused) {
    std::vector<std::uint8_t> shortQuote = Quote(0, 1.0f, 1.0f);
    // Only the buffer loses a byte; the size in its header still states the full length.
    shortQuote.pop_back();
    std::vector<std::uint8_t> shortReport = Report(0, 1.0f, 1.0f);
    shortReport.pop_back();
    std::vector<std::uint8_t> badValue4 = Quote(0, 1.0f, 1.0f);
    // Quote has no parameter for this field, so it is overwritten afterwards at its offset, 32.
    Put(badValue4, 32, -kInfinity);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } quotes[] = {{"short", shortQuote},
                  {"index -1", Quote(-1, 1.0f, 1.0f)},
                  {"index 4", Quote(4, 1.0f, 1.0f)},
                  {"price NaN", Quote(2, kNaN, 1.0f)},
                  {"tons infinite", Quote(2, 1.0f, kInfinity)},
                  {"value4 infinite", badValue4},
                  {"report type", Report(0, 1.0f, 1.0f)}};
    for (const auto& c : quotes) {
        EXPECT_FALSE(MarketQuoteMsg::Read(c.bytes)) << c.what;
    }
    // The report's index range is wider than the quote's: 5 is read above as a payment, and 6 is
    // the first one refused at the top.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } reports[] = {{"short", shortReport},
                   {"index -1", Report(-1, 1.0f, 1.0f)},
                   {"index 6", Report(6, 1.0f, 1.0f)},
                   {"tons NaN", Report(4, kNaN, 1.0f)},
                   {"bought price infinite", Report(0, 1.0f, kInfinity)},
                   {"quote type", Quote(0, 1.0f, 1.0f)}};
    for (const auto& c : reports) {
        EXPECT_FALSE(MarketReportMsg::Read(c.bytes)) << c.what;
    }
}

}  // namespace
}  // namespace client
