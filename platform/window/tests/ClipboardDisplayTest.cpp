#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/Clipboard.h"
#include "platform/window/SdlClipboard.h"

namespace platform {
namespace {

TEST(SdlClipboardDisplayTest, RoundTripsBothForms) {
    // ./test always gives display tests an X display: without one they fail.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
    auto board = SdlClipboard::Create();
    ASSERT_TRUE(board);

    ASSERT_TRUE(board->SetText("caf\xE9 \x80"));
    EXPECT_EQ(board->GetText().value_or("none"), "caf\xE9 \x80");
    EXPECT_EQ(board->GetTextW().value_or(u"none"), u"caf\u00E9 \u20AC");

    ASSERT_TRUE(board->SetTextW(u"\u0416\U0001F600!"));
    EXPECT_EQ(board->GetTextW().value_or(u"none"), u"\u0416\U0001F600!");
    EXPECT_EQ(board->GetText().value_or("none"),
              "?"
              "?!");
}

TEST(SdlClipboardDisplayTest, InstallSystemClipboardSwitchesTheProcess) {
    // ./test always gives display tests an X display: without one they fail.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
    ASSERT_TRUE(InstallSystemClipboard());
    ASSERT_TRUE(clipboard().SetText("shared"));
    auto other = SdlClipboard::Create();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetText().value_or("none"), "shared");
}

}  // namespace
}  // namespace platform
