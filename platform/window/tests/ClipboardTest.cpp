/*
 * Checks the in-memory clipboard's conversion between byte and UTF-16 text, its end at a NUL and
 * its unavailable state, and that ScopedClipboard swaps the process's clipboard only for its own
 * lifetime.
 */
#include <gtest/gtest.h>

#include "platform/window/Clipboard.h"
#include "platform/window/HeadlessClipboard.h"

namespace platform {
namespace {

TEST(HeadlessClipboardTest, HoldsOneTextReadableInBothForms) {
    HeadlessClipboard board;
    EXPECT_FALSE(board.GetText());
    EXPECT_FALSE(board.GetTextW());

    // Byte 0x80 must read as U+20AC, as in Windows-1252.
    ASSERT_TRUE(board.SetText("caf\xE9 \x80"));
    EXPECT_EQ(board.GetTextW().value(), u"caf\u00E9 \u20AC");
    EXPECT_EQ(board.GetText().value(), "caf\xE9 \x80");

    // U+0416 has no byte form and reads as "?", yet the wide text keeps it.
    ASSERT_TRUE(board.SetTextW(u"\u0416x"));
    EXPECT_EQ(board.GetText().value(), "?x");
    EXPECT_EQ(board.GetTextW().value(), u"\u0416x");
}

TEST(HeadlessClipboardTest, TextEndsAtNulAndUnavailableFails) {
    HeadlessClipboard board;
    // The explicit length 5 carries the NUL into the string.
    ASSERT_TRUE(board.SetText(std::string("ab\0cd", 5)));
    EXPECT_EQ(board.GetText().value(), "ab");
    board.SetUnavailable(true);
    EXPECT_FALSE(board.SetText("x"));
    EXPECT_FALSE(board.GetText());
    board.SetUnavailable(false);
    // The refused "x" left the earlier text in place.
    EXPECT_EQ(board.GetText().value(), "ab");
}

TEST(ClipboardTest, ScopedClipboardIsInstalledAndRestored) {
    Clipboard* before = &clipboard();
    {
        HeadlessClipboard mine;
        ScopedClipboard scope(mine);
        EXPECT_EQ(&clipboard(), &mine);
    }
    EXPECT_EQ(&clipboard(), before);
}

}  // namespace
}  // namespace platform
