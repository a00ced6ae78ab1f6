/*
 * Checks the text side of the companion without a client: figures are stored by code and read back
 * as rows and a status line, and chat blocks are built byte by byte and parsed into lines. Answer
 * imitates a successful pass, so a test names just the codes it cares about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion/ChatBlock.h"
#include "companion/LunetraFigures.h"
#include "platform/base/ByteWriter.h"

namespace {

using companion::LunetraFigures;

// Figures as a pass that reached the client stores them.
void Answer(LunetraFigures& figures, std::vector<std::pair<std::int32_t, std::int32_t>> answers) {
    // Every queried code gets a zero first, so a figure the test leaves out reads 0 instead of
    // counting as never stored.
    for (const std::int32_t code : LunetraFigures::kQueryOrder) {
        figures.Store(code, 0);
    }
    // Applied in order, so a later pair for the same code replaces an earlier one. The session
    // state test relies on this.
    for (const auto& [code, value] : answers) {
        figures.Store(code, value);
    }
    figures.SetConnected(true);
}

std::vector<std::string> Rows(const LunetraFigures& figures) {
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < LunetraFigures::kRowCount; ++row) {
        rows.push_back(figures.RowText(row));
    }
    return rows;
}

TEST(LunetraFiguresTest, RowsShowFiguresInTheGame) {
    LunetraFigures figures;
    // Codes 2 and 3 join into "3 of 9", and 8, 7 and 6 into score, rank and highest. 3725 seconds
    // are 1 hour, 2 minutes and 5 seconds. The -1 under code 4 shows "n/a" although the client is
    // connected, and 11 and 12 form the version 1.7.
    Answer(figures, {{0, 12},
                     {2, 3},
                     {3, 9},
                     {9, 3725},
                     {8, 5400},
                     {7, 2},
                     {6, 8000},
                     {4, -1},
                     {5, 31},
                     {10, 4},
                     {11, 1},
                     {12, 7}});
    EXPECT_EQ(Rows(figures), (std::vector<std::string>{"12", "3 of 9", "1h:02m.05s",
                                                       "5400, rank 2 (Highest is 8000)", "n/a", "31"}));
    EXPECT_EQ(figures.StatusText(), "Connected to client v1.7");
}

TEST(LunetraFiguresTest, FiguresTheClientHasNotShowTheSessionState) {
    struct Case {
        std::int32_t state;
        const char* text;
    };
    const Case cases[] = {{1, "Waiting for logon..."},  {2, "Connecting to game..."},
                          {3, "Connecting to game..."}, {4, "Connected"},
                          {5, "Disconnecting..."},      {6, "Please wait..."}};
    for (const Case& c : cases) {
        std::vector<std::pair<std::int32_t, std::int32_t>> answers;
        for (const std::int32_t code : LunetraFigures::kQueryOrder) {
            // With -2 a row shows the text for the session state in code 10, unlike -1, which
            // gives "n/a". Codes 10 to 12 are then overwritten with real values.
            answers.push_back({code, -2});
        }
        answers.push_back({10, c.state});
        answers.push_back({11, 1});
        answers.push_back({12, 3});
        LunetraFigures figures;
        Answer(figures, answers);
        EXPECT_EQ(Rows(figures), std::vector<std::string>(LunetraFigures::kRowCount, c.text)) << c.state;
        EXPECT_EQ(figures.StatusText(), "Connected to client v1.3") << c.state;
    }
}

TEST(LunetraFiguresTest, WithoutTheClientEveryRowIsNotAvailable) {
    LunetraFigures figures;
    Answer(figures, {{0, 12}});
    // The stored 12 is still there, but being disconnected outranks it in every row.
    figures.SetConnected(false);
    EXPECT_EQ(Rows(figures), std::vector<std::string>(LunetraFigures::kRowCount, "n/a"));
    EXPECT_EQ(figures.StatusText(), "Searching for Orvandel...");
}

// Lays out 4 bytes of flags, a 4-byte number and a 256-byte text field, then cuts or pads to the
// size. At 300 the tail is filled with 'z', so reading past the field would show. At 11 just 3
// bytes of text remain, which turns "hello there" into "hel".
std::vector<std::uint8_t> ChatBlockOf(std::uint32_t flags, const std::string& text, std::size_t size) {
    platform::ByteWriter writer;
    writer.u32(flags);
    writer.i32(0);
    writer.fixedText(text, 256);
    std::vector<std::uint8_t> bytes = writer.take();
    bytes.resize(size, 'z');
    return bytes;
}

TEST(ChatBlockTest, OnlyBlocksWithTheChatBitAreLinesAndTextStaysInsideBlockAndField) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;
        std::optional<std::string> line;
    };
    // The first four bytes are the flags with value 1, low byte first. The text field has no zero
    // byte, so the line stops at 255 characters, one short of the field.
    std::vector<std::uint8_t> unterminated(300, 'a');
    unterminated[0] = 1;
    unterminated[1] = unterminated[2] = unterminated[3] = 0;
    const Case cases[] = {
        {"chat line", ChatBlockOf(1, "hello", 300), "hello"},
        {"session notice", ChatBlockOf(8, "notice", 300), std::nullopt},
        {"cut inside the text", ChatBlockOf(1, "hello there", 11), "hel"},
        {"only the flags", ChatBlockOf(1, "", 4), std::nullopt},
        {"shorter than the flags", {1, 0}, std::nullopt},
        {"empty", {}, std::nullopt},
        {"no terminator", unterminated, std::string(255, 'a')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(companion::ChatBlock::LineOf(c.block), c.line) << c.what;
    }
}

TEST(ChatBlockTest, LinesAreStampedWithLocalDateAndTime) {
    std::tm local{};
    // Years count from 1900 and months from 0, so month 2 prints as 03.
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    // Lets mktime work out daylight saving; going from local time and back keeps the expected text
    // the same in any time zone.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(companion::StampedChatLine("hi", when), "[03/04/26 05:06:07] hi");
}

}  // namespace
